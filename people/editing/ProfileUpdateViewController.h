#pragma once

#include "core/server/QXUserRequestHandler.h"
#include "platform/base/WeakDelegate.h"
#include "shell/base/QXTableViewController.h"

#include <QDate>
#include <QJsonObject>
#include <QLatin1String>
#include <memory>

class QXReloadable;
class QXTableCaptionItem;

// "修改资料": the member's nickname, signature, gender, birthday and tags, one row each
// in the section "基本资料". A tap on a row opens that field's editor, which writes its
// value back here and closes. "确认" sends only the fields that differ from the account
// in one profile update ({"user":{changed keys}}) (a second "确认" while it travels
// sends nothing); on success the opening screen reloads and the form closes; with
// nothing changed the form simply closes. A refused update says why and keeps the
// values typed so far.
//
// A gender that is neither 1 (man) nor 0 (woman) counts as not given: its row is
// empty and it is sent only once the member confirmed the gender editor.
class ProfileUpdateViewController final : public QXTableViewController, public QXUserRequestDelegate
{
    Q_OBJECT

public:
    static constexpr QLatin1String kClassName { "ProfileUpdateViewController" };
    static inline const QString kTitle = QStringLiteral("修改资料");
    static inline const QString kSectionTitle = QStringLiteral("基本资料");
    static inline const QString kMaintenanceMessage = QStringLiteral("服务器正在维护，请稍后重试!");
    static inline const QString kNicknameTakenMessage
        = QStringLiteral("这个昵称已经有人用啦，换一个吧！");
    static inline const QString kFailedMessage = QStringLiteral("资料更新失败，请重试！");
    static inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

    // The rows' tags, in row order.
    enum Row : int { NicknameRow = 1, SignatureRow, GenderRow, BirthdayRow, TagsRow };

    // QXUser's genders.
    static constexpr int kMan = 1;
    static constexpr int kWoman = 0;

    /// `delegate` (not owned; watched when it is a screen) reloads after a save; null:
    /// nobody is told.
    explicit ProfileUpdateViewController(QXReloadable* delegate, QWidget* parent = nullptr);
    ~ProfileUpdateViewController() override;

    // The working values, copied from the account at creation; the editors write them.
    [[nodiscard]] const QString& nickname() const { return m_nickname; }
    void setNickname(const QString& nickname) { m_nickname = nickname; }
    [[nodiscard]] const QString& signature() const { return m_signature; }
    void setSignature(const QString& signature) { m_signature = signature; }
    [[nodiscard]] int gender() const { return m_gender; }
    void setGender(int gender) { m_gender = gender; }
    [[nodiscard]] static bool isKnownGender(int gender)
    {
        return gender == kMan || gender == kWoman;
    }
    /// Invalid when none is set.
    [[nodiscard]] QDate birthday() const { return m_birthday; }
    void setBirthday(const QDate& birthday) { m_birthday = birthday; }
    /// Comma-separated.
    [[nodiscard]] const QString& tags() const { return m_tags; }
    void setTags(const QString& tags) { m_tags = tags; }

    /// "帅哥", "美女", or nothing for a gender not given.
    [[nodiscard]] static QString genderText(int gender);
    /// "yyyy-MM-dd", or nothing without a date.
    [[nodiscard]] static QString birthdayText(const QDate& birthday);

    /// Writes the working values into the rows and shows them.
    void updateItems();
    /// An editor stored its value: updateItems(), and the editor closes (when it is on
    /// top, so a second tap closes nothing else).
    void editorDidFinish(Screen* editor);
    /// Opens the editor of the row's field.
    void onItemSelected(const TableItemPtr& item);
    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    /// The fields that differ from the account, as sent under "user".
    [[nodiscard]] QJsonObject changedFields() const;
    /// "确认".
    void commitChanges();
    [[nodiscard]] QXUserRequestHandler* requestHandler() const { return m_requestHandler; }

    /// What a refused update says.
    [[nodiscard]] static QString messageForError(const QXError& error);

    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

protected:
    void createModel() override;

private:
    [[nodiscard]] std::unique_ptr<Screen> createEditor(int row);
    [[nodiscard]] std::shared_ptr<QXTableCaptionItem> makeRow(const QString& caption, Row row);

    WeakDelegate<QXReloadable> m_delegate;
    QString m_nickname;
    QString m_signature;
    int m_gender;
    QDate m_birthday;
    QString m_tags;
    QList<std::shared_ptr<QXTableCaptionItem>> m_rows;
    QXUserRequestHandler* m_requestHandler = nullptr;
};
