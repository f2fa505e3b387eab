#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QXError;
class QXSettingsRequestHandler;

// Changes the member's password on the server, then in the account: the new password
// (kept in the secret store) and the reply's "sessionToken" (the token in hand stays
// when the reply has none), saved at once. The server ends the old sessions as it takes
// a change, so the account must follow whether or not anyone still waits for the
// answer: the change lives on its own under the application, not with the screen that
// asked for it, and deletes itself once answered. A failure changes nothing; nor does
// an answer that finds another member (or a guest) signed in by then.
//
// The asker's part of the answer (`finished`, `failed`) runs after the account's, and
// only while `anchor` lives.
class QXPasswordChange final : public QObject
{
    Q_OBJECT

public:
    using Finished = std::function<void()>;
    using Failed = std::function<void(const QXError& error)>;

    /// Sends the change from `oldPassword` (as given) to `newPassword` (as given, and
    /// kept so); false, and nothing sent, while one is under way.
    static bool start(const QString& oldPassword, const QString& newPassword, QObject* anchor,
        Finished finished, Failed failed);
    [[nodiscard]] static bool isRunning();

    ~QXPasswordChange() override;

private:
    QXPasswordChange(const QString& newPassword, QObject* anchor, Finished finished, Failed failed);
    void changeFinished(const QJsonValue& reply);
    void changeFailed(const QXError& error);

    QXSettingsRequestHandler* m_request = nullptr;
    QString m_newPassword;
    // The member who asked; the answer is theirs only.
    qint64 m_memberId = 0;
    QPointer<QObject> m_anchor;
    Finished m_finished;
    Failed m_failed;
    static QPointer<QXPasswordChange> s_running;
};
