#pragma once

#include "ProsodyServer.h"

#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QString>
#include <functional>
#include <vector>

// An independent chat client for integration tests: a Node.js script on xmpp.js,
// driven over its standard input and output, one JSON object a line each way.
// Its npm packages are installed once into a work folder (serialised between test
// processes by a lock file). The process is stopped, killed if need be, on destruction.
class XmppPeerProcess final : public QObject
{
    Q_OBJECT

public:
    struct Login
    {
        QString service; // "xmpp://127.0.0.1:PORT"
        QString domain;
        QString user;
        QString password;
        QString caFile; // trusted in addition to the system's roots
        QString resource; // empty: "iPhoneClient", as our app's

        // An account on the test server (its loopback port, its domain, its CA).
        [[nodiscard]] static Login to(const ProsodyServer& server, const QString& user,
            const QString& password, const QString& resource = {});
    };

    XmppPeerProcess();
    ~XmppPeerProcess() override;

    // Copies the scripts from `sourceDir` to `workDir` and installs their packages there
    // unless they already match the lock file. False (with `error`) when node or npm
    // is missing or the install fails.
    [[nodiscard]] static bool prepare(
        const QString& sourceDir, const QString& workDir, QString* error);

    [[nodiscard]] bool start(const QString& workDir, const Login& login, QString* error);
    void command(const QJsonObject& command);
    void stop();

    // Waits (bounded) for an event that satisfies `match` and was not taken before.
    [[nodiscard]] QJsonObject waitForEvent(
        const std::function<bool(const QJsonObject&)>& match, int timeoutMs = 10000);
    [[nodiscard]] const std::vector<QJsonObject>& events() const { return m_events; }
    [[nodiscard]] QString errorOutput() const { return m_stderr; }

private:
    void readLines();

    QProcess m_process;
    QByteArray m_buffer;
    QString m_stderr;
    std::vector<QJsonObject> m_events;
    std::vector<bool> m_taken;
};
