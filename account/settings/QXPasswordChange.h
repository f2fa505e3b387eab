#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QXError;
class QXSettingsRequestHandler;
class Screen;

// Changes the member's password on the server, then in the account: the new password
// (kept in the secret store) and the reply's "sessionToken" (the token in hand stays
// when the reply has none), saved at once. The server ends the old sessions as it takes
// a change, so the account must follow whether or not anyone still waits for the
// answer: the change lives on its own under the application, not with the screen that
// asked for it, and deletes itself once answered. A failure changes nothing; nor does
// an answer that finds another member (or a guest) signed in by then.
//
// One change travels at a time. A change asked while another waits for its answer goes
// out after that answer, from the password and session the account holds then: the
// member who asked twice ends with the later password, whatever the first answer was.
//
// The asker's part of the answer (`finished`, `failed`) runs after the account's, and
// only while the asking screen is shown and not leaving (its back slide included). A
// failure it cannot take is said here, once, over whatever screen is shown, as long as
// the member who asked is still the one signed in.
class QXPasswordChange final : public QObject
{
    Q_OBJECT

public:
    using Finished = std::function<void()>;
    using Failed = std::function<void(const QXError& error)>;

    static inline const QString kFailedMessage = QStringLiteral("修改密码失败");

    /// Asks for the change to `newPassword` (as given, and kept so), sent at once or
    /// after the answer to the change before it; false, and nothing asked, while a change
    /// `asker` asked for still waits.
    static bool start(const QString& newPassword, Screen* asker, Finished finished, Failed failed);
    /// A change waits for its answer, or for its turn.
    [[nodiscard]] static bool isRunning();
    [[nodiscard]] static bool isWaitingFor(const Screen* asker);

    ~QXPasswordChange() override;

private:
    QXPasswordChange(const QString& newPassword, Screen* asker, Finished finished, Failed failed);
    [[nodiscard]] bool send();
    [[nodiscard]] bool askerTakesTheAnswer() const;
    void changeFinished(const QJsonValue& reply);
    void changeFailed(const QXError& error);
    void answered();
    static void sendNext();

    QXSettingsRequestHandler* m_request = nullptr;
    QString m_newPassword;
    // The member who asked; the answer is theirs only.
    qint64 m_memberId = 0;
    QPointer<Screen> m_asker;
    Finished m_finished;
    Failed m_failed;
    // The one sent first, then those waiting for their turn.
    static QList<QPointer<QXPasswordChange>> s_waiting;
};
