#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "core/session/QXLoginManager.h"

#include <QPointer>
#include <QString>

// Ends the member's session. DELETE "sessions.cn.json?session=<token>" goes to the
// server; when it is confirmed, everything of the member on this device goes
// (cleanUpMember()), the reply's "anonymitySessionToken" becomes the session token (in
// memory only; none when the reply has none) and the guest's "qx://welcome" opens.
//
// A sign-out the server does not confirm (offline, an expired session, maintenance)
// still signs the member out here: nobody may be left signed in after choosing to leave.
// The same clean-up runs behind a loading indicator, a guest session is asked for so
// the welcome can show its photos, the welcome opens and an alert says that the server
// was not reached (kLocalMessage, or kMaintenanceMessage for status 304).
//
// One sign-out at a time. It lives on its own, not with the screen that started it,
// since the clean-up closes every screen; it deletes itself when done.
class QXSignOut final : public QXBaseRequestHandler, public QXLoginDelegate
{
    Q_OBJECT

public:
    static inline const QString kAlertTitle = QStringLiteral("注意!");
    static inline const QString kLocalMessage
        = QStringLiteral("服务器或网络异常，已在本机退出当前帐号");
    static inline const QString kMaintenanceMessage
        = QStringLiteral("服务器正在维护，已在本机退出当前帐号");
    static inline const QString kLoadingMessage = QStringLiteral("正在退出...");

    /// Sends the sign-out; false (and nothing sent) while one is under way.
    static bool start();
    [[nodiscard]] static bool isRunning();

    /// Everything of the signed-in member this device holds, in this order: the account
    /// (type 0, credentials and secrets gone), the saved traffic level and server choice
    /// (the values of this run go back to their defaults too), the chat's listeners, its
    /// connection and its store, the user cache, the location listeners, the
    /// notification counts, the reply and image caches; then every screen closes.
    static void cleanUpMember();

    ~QXSignOut() override;

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

    void loginDidFinish(AppContext& context) override;
    void loginDidFailWithError(const QXError& error) override;

private:
    QXSignOut();
    void send();
    void finishLocally();
    void done();

    QXLoginManager* m_guestLogin = nullptr;
    QString m_failureMessage;
    static QPointer<QXSignOut> s_running;
};
