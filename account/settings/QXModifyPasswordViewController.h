#pragma once

#include "account/settings/QXPasswordChange.h"
#include "shell/base/QXTableViewController.h"

#include <QLatin1String>

class QLineEdit;
class QXError;

// "修改密码": the current password, the new one and its confirmation, in hidden fields
// chained by the return key (the last one saves). The checks, in order, stop at the
// first failure, say why and put the cursor in the field at fault:
//   current empty "请输入密码", not 4-20 long "请输入4-20位密码", not the saved password
//   "当前密码错误"; new empty "请输入密码", not 4-20 long "请输入4-20位密码";
//   confirmation empty "确认密码不能为空", not the new one "确认密码与新密码不一致".
//
// Passwords are taken exactly as typed, blanks included: the checks, what is sent and
// what is saved are the same text, as at sign-in, so the new password signs in as typed.
// While the change travels no loading indicator is shown; a second "确认" sends nothing.
// The change itself is a QXPasswordChange, which outlives this screen: on success the
// saved password (the secret store) becomes the new one and the account takes the
// reply's "sessionToken" (keeping its own when the reply has none), whether or not the
// member has left meanwhile. Then this screen, if still shown and not leaving, closes; a
// failure says "修改密码失败" and changes nothing: here, or, once the member has left,
// on the screen they are on. A change asked here while one asked before still waits goes
// out after that one's answer, from the password the account holds then.
class QXModifyPasswordViewController final : public QXTableViewController
{
    Q_OBJECT

public:
    static constexpr QLatin1String kClassName { "QXModifyPasswordViewController" };
    static inline const QString kFailedMessage = QXPasswordChange::kFailedMessage;

    explicit QXModifyPasswordViewController(QWidget* parent = nullptr);
    ~QXModifyPasswordViewController() override;

    [[nodiscard]] QLineEdit* curPassword() const { return m_curPassword; }
    [[nodiscard]] QLineEdit* newPassword() const { return m_newPassword; }
    [[nodiscard]] QLineEdit* encurePassword() const { return m_encurePassword; }

    /// Null when `text` is a usable password, else the message.
    [[nodiscard]] static QString messageForPasswordValidWithString(const QString& text);
    /// Null when `confirmation` confirms `newPassword`, else the message.
    [[nodiscard]] static QString messageForValidPassword(
        const QString& confirmation, const QString& newPassword);
    /// Null, or the first failed check's message with the cursor put in its field.
    [[nodiscard]] QString errorForPasswordCheck();

    void saveChanges();

protected:
    void createModel() override;

private:
    [[nodiscard]] QLineEdit* makeField(const QString& placeholder);
    void textFieldShouldReturn(QLineEdit* field);
    void saveFinished();
    void saveFailed(const QXError& error);

    QLineEdit* m_curPassword = nullptr;
    QLineEdit* m_newPassword = nullptr;
    QLineEdit* m_encurePassword = nullptr;
};
