#pragma once

#include "account/authent/WorkType.h"
#include "platform/kit/Label.h"
#include "platform/base/WeakDelegate.h"
#include "shell/base/QXTableViewController.h"

#include <QPointer>
#include <memory>

class QXAuthenticateDelegate;
class QXRealInformationRequestHandler;
class TableSettingsItem;

// After an authentication: says so, and lists the member's optional real information
// (home city, work type, real name), each row opening its editing screen; an empty
// value reads "未填写" until an edit reloads the rows. Saving sends
// the values when one differs from the account's and keeps them in the account once
// the server has them; a failed save is told and the edited values stay. When done (or
// left) the screen tells its delegate, the phone screen, or else pops itself.
class QXAuthentFinishViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static inline const QString kMailTitle = QStringLiteral("邮箱认证");
    static inline const QString kPhoneTitle = QStringLiteral("手机认证");
    static inline const QString kNotFilled = QStringLiteral("未填写");

    explicit QXAuthentFinishViewController(
        QXAuthenticateDelegate* delegate = nullptr, QWidget* parent = nullptr);
    ~QXAuthentFinishViewController() override;

    /// The title; "邮箱认证" also shows the account's e-mail in the header, "手机认证" its
    /// phone number.
    void setFinishViewTitle(const QString& title);

    [[nodiscard]] const QString& homeAddress() const { return m_homeAddress; }
    void setHomeAddress(const QString& value) { m_homeAddress = value; }
    [[nodiscard]] const QString& workName() const { return m_work.work; }
    /// The work type's row, WorkType::kNone until one is picked.
    [[nodiscard]] int workType() const { return m_work.index; }
    void setWork(const WorkType& work) { m_work = work; }
    [[nodiscard]] const QString& realName() const { return m_realName; }
    void setRealName(const QString& value) { m_realName = value; }

    [[nodiscard]] Label* userInfoLabel() const { return m_userInfoLabel; }
    [[nodiscard]] const std::shared_ptr<TableSettingsItem>& itemAddress() const
    {
        return m_itemAddress;
    }
    [[nodiscard]] const std::shared_ptr<TableSettingsItem>& itemWork() const { return m_itemWork; }
    [[nodiscard]] const std::shared_ptr<TableSettingsItem>& itemRealName() const
    {
        return m_itemRealName;
    }

    /// Push the editing screens.
    void onAddress();
    void onWork();
    void onName();
    /// The rows show the values being edited.
    void reloadData();
    /// Leaves without saving.
    void cancel();
    /// Sends what changed, then leaves.
    void saveChanges();
    [[nodiscard]] bool isSaving() const;

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    void viewDidLoad() override;

private:
    void setupHeader();
    void applyUserInfo();
    void finish(bool saved);
    [[nodiscard]] bool hasChanges() const;

    WeakDelegate<QXAuthenticateDelegate> m_delegate;
    QString m_finishTitle;
    QPointer<Label> m_userInfoLabel;
    std::shared_ptr<TableSettingsItem> m_itemAddress;
    std::shared_ptr<TableSettingsItem> m_itemWork;
    std::shared_ptr<TableSettingsItem> m_itemRealName;
    QString m_homeAddress;
    WorkType m_work;
    QString m_realName;
    QXRealInformationRequestHandler* m_requestHandler = nullptr;
};
