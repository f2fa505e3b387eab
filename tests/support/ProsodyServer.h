#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private Prosody chat server for integration tests: its own configuration, data,
// log and freshly made certificates (a test CA and a "localhost" server certificate
// it signed) in a temporary folder, listening on a free port of 127.0.0.1 only.
// Encryption is required before authentication, accounts use SCRAM, offline storage
// is on, and so are stream management (smacks) and ping unless the module list says
// otherwise. The server is stopped, killed if it will not stop, when this object goes.
class ProsodyServer final
{
public:
    ProsodyServer();
    ~ProsodyServer();
    ProsodyServer(const ProsodyServer&) = delete;
    ProsodyServer& operator=(const ProsodyServer&) = delete;

    // The modules a test server loads; set before start().
    [[nodiscard]] static QStringList defaultModules();
    void setModules(const QStringList& modules) { m_modules = modules; }

    // Starts and waits (bounded) until the server answers. On failure `error` says
    // why, including missing programs.
    [[nodiscard]] bool start(QString* error);
    void stop();
    [[nodiscard]] bool isRunning() const;

    [[nodiscard]] bool registerUser(const QString& user, const QString& password);
    // Ends the sessions of `jid` at once with a stream error of `condition`.
    [[nodiscard]] bool kick(const QString& jid, const QString& condition, const QString& text);
    // Runs one admin-shell line; answers its output, or a null string on failure.
    [[nodiscard]] QString shell(const QString& line);

    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QString domain() const { return QStringLiteral("localhost"); }
    [[nodiscard]] QString caFile() const;
    // How many messages the server holds for `user` (a plain local part) until it comes
    // back, read from the server's own offline store.
    [[nodiscard]] int offlineMessageCount(const QString& user) const;
    [[nodiscard]] QString directory() const { return m_dir.path(); }
    // The server's log files, each cut to its last `maxBytes` (-1: whole).
    [[nodiscard]] QString logText(qsizetype maxBytes = 8000) const;

    // The programs the fixture needs that are not on PATH (empty when all are there).
    [[nodiscard]] static QStringList missingPrograms();

private:
    bool makeCertificates(QString* error);
    bool writeConfig();
    bool launch(QString* error);
    bool runTool(const QString& program, const QStringList& arguments, QString* output,
        int timeoutMs = 20000);
    [[nodiscard]] QString configFile() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QStringList m_modules = defaultModules();
};
