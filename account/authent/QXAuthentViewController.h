#pragma once

#include "shell/base/QXTableViewController.h"

#include <memory>

class TableSettingsItem;

// "咕认证": the member's two authentications, e-mail and phone, each "已认证" or "未认证"
// as the account says whenever the screen appears. A row leads to its authentication,
// or, once done, to the real information that follows it.
class QXAuthentViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("咕认证");
    static inline const QString kAuthenticated = QStringLiteral("已认证");
    static inline const QString kNotAuthenticated = QStringLiteral("未认证");

    explicit QXAuthentViewController(QWidget* parent = nullptr);
    ~QXAuthentViewController() override;

    [[nodiscard]] const std::shared_ptr<TableSettingsItem>& itemEmail() const
    {
        return m_itemEmail;
    }
    [[nodiscard]] const std::shared_ptr<TableSettingsItem>& itemPhone() const
    {
        return m_itemPhone;
    }

    void onMailAuthent();
    void onPhoneAuthent();

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

protected:
    void createModel() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshRows();

    std::shared_ptr<TableSettingsItem> m_itemEmail;
    std::shared_ptr<TableSettingsItem> m_itemPhone;
};
