#pragma once

#include "people/addfriends/MSNInvitationDelegate.h"
#include "platform/framework/table/TableScreen.h"

#include <QLineEdit>
#include <QPointer>

// "邀请MSN好友": signs in with an MSN account ("登录") and, once the server has read the
// account's contacts, opens the list of them. The user name is sent without blanks
// around it; the password exactly as typed, and the field is emptied once it is sent.
class MSNViewController final : public TableScreen, public MSNInvitationDelegate::Listener
{
    Q_OBJECT

public:
    static inline const QString kCheckingMessage = QStringLiteral("正在检查好友列表...");
    static inline const QString kMissingMessage = QStringLiteral("请输入用户名和密码!");
    static inline const QString kRefusedTitle = QStringLiteral("MSN账户不正确");
    static inline const QString kRefusedMessage = QStringLiteral("请检查后重新登录!");
    static inline const QString kNetworkTitle = QStringLiteral("注意");
    static inline const QString kNetworkMessage = QStringLiteral("服务器或网络异常,请稍侯重试");
    static inline const QString kFooter
        = QStringLiteral("duv不会以任何形式存储或者分发您的MSN账户信息，请放心登录。");

    explicit MSNViewController(QWidget* parent = nullptr);
    ~MSNViewController() override;

    /// The bar's "登录" and the password field's return key.
    void loginMSN();

    [[nodiscard]] QLineEdit* usernameField() const { return m_username; }
    [[nodiscard]] QLineEdit* passwordField() const { return m_password; }
    [[nodiscard]] MSNInvitationDelegate* invitationDelegate() const { return m_invitationDelegate; }

    void didFinishLoginMSN() override;
    void didFailLoginMSN(const QXError& error) override;

protected:
    void createModel() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    QPointer<QLineEdit> m_username;
    QPointer<QLineEdit> m_password;
    MSNInvitationDelegate* m_invitationDelegate = nullptr;
};
