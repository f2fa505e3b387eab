/*
 * Runs a throwaway Prosody server from a temporary folder by driving the prosody, prosodyctl and
 * openssl programs as child processes. start() checks that the programs exist and makes the
 * certificates once. It then tries up to three times to pick a free loopback port, write the
 * configuration for that port and launch the server, polling the admin shell until it answers.
 * shell, registerUser and kick all run prosodyctl against that same configuration file, so they
 * only work after start() has written it. writeConfig reads m_port and m_modules, which is why
 * setModules must come before start().
 */
#include "ProsodyServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <unistd.h>

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr int kPortAttempts = 3;

// Lets the system pick a free port by listening on port 0, then frees it again when the probe is
// destroyed on return; 0 means no port could be had, and start() treats that as a failed attempt.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString luaString(const QString& text)
{
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped, or the backslash added in front of each
    // quote would be doubled too: say "hi" C:\x becomes "say \"hi\" C:\\x".
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace

ProsodyServer::ProsodyServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/duv-prosody-XXXXXX"))
{
    // With DUV_KEEP_PROSODY_DIR set, the folder with its logs and data stays on disk after the
    // object goes, so it can be inspected.
    if (qEnvironmentVariableIsSet("DUV_KEEP_PROSODY_DIR"))
        m_dir.setAutoRemove(false);
}

ProsodyServer::~ProsodyServer()
{
    stop();
}

QStringList ProsodyServer::missingPrograms()
{
    QStringList missing;
    for (const char* program : { "prosody", "prosodyctl", "openssl" }) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            missing.append(QLatin1String(program));
    }
    return missing;
}

QStringList ProsodyServer::defaultModules()
{
    return { QStringLiteral("roster"), QStringLiteral("saslauth"), QStringLiteral("tls"),
        QStringLiteral("disco"), QStringLiteral("ping"), QStringLiteral("smacks"),
        QStringLiteral("offline"), QStringLiteral("admin_shell") };
}

QString ProsodyServer::caFile() const
{
    return m_dir.filePath(QStringLiteral("certs/ca.crt"));
}

int ProsodyServer::offlineMessageCount(const QString& user) const
{
    // The internal storage appends one "item(...);" line per message kept.
    QFile list(m_dir.filePath(QStringLiteral("data/%1/offline/%2.list").arg(domain(), user)));
    // A missing file means the server has stored nothing for that user, so the count is 0.
    if (!list.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    while (!list.atEnd()) {
        if (list.readLine().startsWith("item("))
            ++count;
    }
    return count;
}

QString ProsodyServer::configFile() const
{
    return m_dir.filePath(QStringLiteral("prosody.cfg.lua"));
}

QString ProsodyServer::logText(qsizetype maxBytes) const
{
    QString text;
    // Files that do not exist yet are skipped, and each file that exists gets a "== name" heading.
    // With the default of 8000, a 20000-byte log contributes only its last 8000 bytes.
    for (const char* name : { "prosody.log", "prosody.err", "prosody.stdout" }) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        if (file.open(QIODevice::ReadOnly))
            text += QStringLiteral("== %1\n").arg(QLatin1String(name))
                + QString::fromUtf8(maxBytes < 0 ? file.readAll() : file.readAll().right(maxBytes));
    }
    return text;
}

bool ProsodyServer::runTool(
    const QString& program, const QStringList& arguments, QString* output, int timeoutMs)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // On time-out the process is killed and given one more second to exit; the output then names
    // the program instead of holding partial text.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        if (output)
            *output = QStringLiteral("%1 did not finish").arg(program);
        return false;
    }
    if (output)
        *output = QString::fromUtf8(process.readAll());
    // Success needs both a normal exit and exit code 0, so a crash or a nonzero code counts as
    // failure even when output was produced.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool ProsodyServer::makeCertificates(QString* error)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("certs"));
    const QString certs = m_dir.filePath(QStringLiteral("certs"));
    QFile extensions(certs + QStringLiteral("/server.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                     "basicConstraints=CA:FALSE\n"
                     "keyUsage=digitalSignature,keyAgreement\n"
                     "extendedKeyUsage=serverAuth\n");
    extensions.close();

    const QStringList ecKey
        = { QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
              QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes") };
    const QList<QStringList> steps = {
        QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + ecKey
            + QStringList { QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=duv test CA"), QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign"), QStringLiteral("-keyout"),
                certs + QStringLiteral("/ca.key"), QStringLiteral("-out"),
                certs + QStringLiteral("/ca.crt") },
        QStringList { QStringLiteral("req") } + ecKey
            + QStringList { QStringLiteral("-subj"), QStringLiteral("/CN=localhost"),
                QStringLiteral("-keyout"), certs + QStringLiteral("/server.key"),
                QStringLiteral("-out"), certs + QStringLiteral("/server.csr") },
        QStringList { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
            certs + QStringLiteral("/server.csr"), QStringLiteral("-CA"),
            certs + QStringLiteral("/ca.crt"), QStringLiteral("-CAkey"),
            certs + QStringLiteral("/ca.key"), QStringLiteral("-CAcreateserial"),
            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
            certs + QStringLiteral("/server.ext"), QStringLiteral("-out"),
            certs + QStringLiteral("/server.crt") },
    };
    // The steps run in order and stop at the first failure, because the signing step reads the CA
    // files made by the first step and the request made by the second. error must be non-null
    // here; start() makes sure it is.
    for (const QStringList& step : steps) {
        QString output;
        if (!runTool(QStringLiteral("openssl"), step, &output)) {
            *error = QStringLiteral("openssl %1 failed: %2").arg(step.first(), output);
            return false;
        }
    }
    return true;
}

bool ProsodyServer::writeConfig()
{
    const QString base = m_dir.path();
    const QString certificate = luaString(base + QStringLiteral("/certs/server.crt"));
    const QString key = luaString(base + QStringLiteral("/certs/server.key"));
    QString config;
    config += QStringLiteral("-- Private loopback server for one test run.\n");
    // A root-run server refuses to start without this; an ordinary user needs nothing.
    if (::geteuid() == 0)
        config += QStringLiteral("run_as_root = true\n");
    config += QStringLiteral("data_path = %1\n").arg(luaString(base + QStringLiteral("/data")));
    config
        += QStringLiteral("pidfile = %1\n").arg(luaString(base + QStringLiteral("/prosody.pid")));
    config += QStringLiteral("admin_socket = %1\n")
                  .arg(luaString(base + QStringLiteral("/data/prosody.sock")));
    config += QStringLiteral("log = { info = %1; error = %2; }\n")
                  .arg(luaString(base + QStringLiteral("/prosody.log")),
                      luaString(base + QStringLiteral("/prosody.err")));
    config += QStringLiteral("interfaces = { \"127.0.0.1\" }\n"
                             "c2s_interfaces = { \"127.0.0.1\" }\n");
    config += QStringLiteral("c2s_ports = { %1 }\n").arg(m_port);
    QString modules;
    // Each module name is quoted and followed by "; ", so a list of roster and ping gives
    // modules_enabled = { "roster"; "ping"; }.
    for (const QString& module : m_modules)
        modules += luaString(module) + QStringLiteral("; ");
    config += QStringLiteral("c2s_direct_tls_ports = { }\n"
                             "modules_disabled = { \"s2s\", \"s2s_auth_certs\" }\n");
    config += QStringLiteral("modules_enabled = { %1}\n").arg(modules);
    config += QStringLiteral(
        "authentication = \"internal_hashed\"\n"
        "storage = \"internal\"\n"
        "c2s_require_encryption = true\n"
        "allow_unencrypted_plain_auth = false\n"
        "c2s_close_timeout = 1\n"
        "default_iteration_count = 4096\n"
        // As the demo's: what a member can be sent while the app dies.
        "smacks_max_queue_size = 5000\n");
    config += QStringLiteral("ssl = { certificate = %1; key = %2; }\n").arg(certificate, key);
    config += QStringLiteral("VirtualHost \"localhost\"\n"
                             "    ssl = { certificate = %1; key = %2; }\n")
                  .arg(certificate, key);
    QFile file(configFile());
    // Truncate is needed because a retry in start() rewrites the file for a new port.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(config.toUtf8()) > 0;
}

bool ProsodyServer::start(QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const QStringList missing = missingPrograms();
    if (!missing.isEmpty()) {
        *error = QStringLiteral("not installed: %1 (scripts/setup installs them)")
                     .arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!makeCertificates(error))
        return false;
    // Another process may take the port between probing and binding: try a few.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        m_port = freeLoopbackPort();
        if (m_port != 0 && writeConfig() && launch(error))
            return true;
        // stop() ends a server left running by a failed launch before the next port is tried. If
        // every attempt fails, start() returns false.
        stop();
    }
    return false;
}

bool ProsodyServer::launch(QString* error)
{
    // The data folder must exist, because the configuration puts both the data path and the admin
    // socket inside it.
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("prosody.stdout")));
    // -F keeps prosody in the foreground, so m_process is the server itself and stop() can end it.
    m_process.start(QStringLiteral("prosody"),
        { QStringLiteral("-F"), QStringLiteral("--config"), configFile() });
    if (!m_process.waitForStarted(5000)) {
        *error = QStringLiteral("prosody did not start: %1").arg(m_process.errorString());
        return false;
    }
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Ready when the admin shell answers and the client port takes connections.
    bool ready = false;
    // Polls every 50 ms until the deadline passes or the process exits, and each round can take up
    // to 10 s because of shell()'s own time-out. The first answer from the shell ends the loop; a
    // single 1 s connection attempt to the client port then decides whether the server is ready.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (!shell(QStringLiteral("server:version()")).isNull()) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, m_port);
            ready = probe.waitForConnected(1000);
            break;
        }
        QThread::msleep(50);
    }
    // A server that answers on its shell can still have failed to bind the client port, for
    // example when another process took the probed port; that log line fails the attempt, so
    // start() tries another port.
    if (!ready || m_process.state() != QProcess::Running
        || logText().contains(QStringLiteral("Failed to open server port"))) {
        *error
            = QStringLiteral("prosody did not come up on port %1\n%2").arg(m_port).arg(logText());
        return false;
    }
    return true;
}

bool ProsodyServer::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

void ProsodyServer::stop()
{
    // The early return makes repeated calls do nothing, including the destructor's call after an
    // explicit stop().
    if (m_process.state() == QProcess::NotRunning)
        return;
    // terminate() asks first and waits up to 5 s; only after that does kill() force the process,
    // with 2 s more to let it exit.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QString ProsodyServer::shell(const QString& line)
{
    QString output;
    if (!runTool(QStringLiteral("prosodyctl"),
            { QStringLiteral("--config"), configFile(), QStringLiteral("shell"), line }, &output,
            10000))
        return {};
    // A successful run with no output would read as null and look like a failure, so it becomes an
    // empty non-null string; callers tell success from failure by isNull().
    return output.isNull() ? QStringLiteral("") : output;
}

bool ProsodyServer::registerUser(const QString& user, const QString& password)
{
    // The output is discarded, so only the exit status decides the result.
    return runTool(QStringLiteral("prosodyctl"),
        { QStringLiteral("--config"), configFile(), QStringLiteral("register"), user, domain(),
            password },
        nullptr);
}

bool ProsodyServer::kick(const QString& jid, const QString& condition, const QString& text)
{
    // Every argument goes through luaString, so quotes or backslashes in the text cannot break the
    // Lua line; success only means the shell answered, not what it answered.
    const QString line = QStringLiteral("c2s:close(%1, %2, %3)")
                             .arg(luaString(jid), luaString(text), luaString(condition));
    return !shell(line).isNull();
}
