/*
 * Runs an xmpp.js peer as a Node.js child process for integration tests. prepare() copies the
 * scripts into a work folder and, under a lock file, runs "npm ci" only when the installed client
 * is not the locked version; it must have run before start() launches peer.mjs from that folder
 * with the login as arguments. command() writes one JSON line to the child's standard input.
 * readLines() turns each JSON line of standard output into an event and gathers other output as
 * error text. waitForEvent() hands each event out at most once, and stop() asks the peer to quit
 * before killing it.
 */
#include "XmppPeerProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

namespace {

// 170 s for one install; the lock wait (175 s) and the stale-lock age (180 s) are set just above
// it.
constexpr int kInstallTimeoutMs = 170000;

// An unopenable file and an empty one both give an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An empty or unreadable source is a failure. A target that already holds the same bytes is not
// rewritten, and a short write counts as failure.
bool copyOver(const QString& from, const QString& to)
{
    const QByteArray content = readAll(from);
    if (content.isEmpty())
        return false;
    if (readAll(to) == content)
        return true;
    QFile target(to);
    return target.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && target.write(content) == content.size();
}

// Walks nested objects one key at a time. A missing key or a non-object step yields undefined,
// whose toString() is empty, so a malformed file gives "".
QString jsonVersion(const QByteArray& json, const QStringList& path)
{
    QJsonValue value = QJsonDocument::fromJson(json).object();
    for (const QString& key : path)
        value = value.toObject().value(key);
    return value.toString();
}

// True when the installed client library is the version the lock file names (also
// after an install made outside the tests, e.g. by a CI step running "npm ci").
bool installedMatchesLock(const QString& workDir)
{
    // The lock file's "packages" map is keyed by install path, so the client's entry is
    // "node_modules/@xmpp/client".
    const QString wanted = jsonVersion(readAll(workDir + QStringLiteral("/package-lock.json")),
        { QStringLiteral("packages"), QStringLiteral("node_modules/@xmpp/client"),
            QStringLiteral("version") });
    const QString installed
        = jsonVersion(readAll(workDir + QStringLiteral("/node_modules/@xmpp/client/package.json")),
            { QStringLiteral("version") });
    // An unreadable lock file gives an empty wanted version, which never counts as a match, so the
    // install runs.
    return !wanted.isEmpty() && installed == wanted;
}

} // namespace

XmppPeerProcess::Login XmppPeerProcess::Login::to(const ProsodyServer& server, const QString& user,
    const QString& password, const QString& resource)
{
    Login login;
    login.service = QStringLiteral("xmpp://127.0.0.1:%1").arg(server.port());
    login.domain = server.domain();
    login.user = user;
    login.password = password;
    login.caFile = server.caFile();
    login.resource = resource;
    return login;
}

// Standard error is only gathered as text. Standard output is parsed line by line in readLines().
XmppPeerProcess::XmppPeerProcess()
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &XmppPeerProcess::readLines);
    connect(&m_process, &QProcess::readyReadStandardError, this,
        [this] { m_stderr += QString::fromUtf8(m_process.readAllStandardError()); });
}

XmppPeerProcess::~XmppPeerProcess()
{
    // The child is never left running past the object's lifetime.
    stop();
}

// `error` is written without a null check, so callers must pass a valid pointer. node and npm are
// looked up on PATH before anything is touched.
bool XmppPeerProcess::prepare(const QString& sourceDir, const QString& workDir, QString* error)
{
    for (const char* program : { "node", "npm" }) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
            *error = QStringLiteral("%1 is not installed (scripts/setup installs Node.js and npm)")
                         .arg(QLatin1String(program));
            return false;
        }
    }
    if (!QDir().mkpath(workDir)) {
        *error = QStringLiteral("cannot create %1").arg(workDir);
        return false;
    }
    // Several test processes may prepare at once; one installs, the others wait.
    QLockFile lock(workDir + QStringLiteral("/.install.lock"));
    // Releasing happens in QLockFile's destructor, so every return below, including the early
    // failures, frees the lock for the waiting processes.
    lock.setStaleLockTime(kInstallTimeoutMs + 10000);
    if (!lock.tryLock(kInstallTimeoutMs + 5000)) {
        *error = QStringLiteral("timed out waiting for another npm install in %1").arg(workDir);
        return false;
    }
    // Scripts are refreshed on every run, while packages are reinstalled only when their version
    // differs.
    for (const char* name : { "package.json", "package-lock.json", "peer.mjs", "bench.mjs" }) {
        if (!copyOver(
                sourceDir + u'/' + QLatin1String(name), workDir + u'/' + QLatin1String(name))) {
            *error = QStringLiteral("cannot copy %1 to %2").arg(QLatin1String(name), workDir);
            return false;
        }
    }
    // This also holds after an install made by an earlier test process that held the lock.
    if (installedMatchesLock(workDir))
        return true;

    QProcess npm;
    npm.setWorkingDirectory(workDir);
    // Merged channels let readAll() report npm's errors and output together; only their last 2000
    // characters go into `error`.
    npm.setProcessChannelMode(QProcess::MergedChannels);
    npm.start(QStringLiteral("npm"),
        { QStringLiteral("ci"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
            QStringLiteral("--loglevel=error") });
    // A timeout, a crash or a non-zero exit all fail. kill() stops an npm that is still running
    // after the timeout.
    if (!npm.waitForFinished(kInstallTimeoutMs) || npm.exitStatus() != QProcess::NormalExit
        || npm.exitCode() != 0) {
        npm.kill();
        *error = QStringLiteral("npm ci in %1 failed: %2")
                     .arg(workDir, QString::fromUtf8(npm.readAll()).right(2000));
        return false;
    }
    // Checked again, so an install that exits cleanly but leaves another version is still
    // reported.
    if (!installedMatchesLock(workDir)) {
        *error
            = QStringLiteral("npm ci in %1 did not install what the lock file names").arg(workDir);
        return false;
    }
    return true;
}

bool XmppPeerProcess::start(const QString& workDir, const Login& login, QString* error)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to the inherited environment so Node.js trusts the test server's CA beside its
    // built-in roots.
    environment.insert(QStringLiteral("NODE_EXTRA_CA_CERTS"), login.caFile);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(workDir);
    QStringList arguments { workDir + QStringLiteral("/peer.mjs"), QStringLiteral("--service"),
        login.service, QStringLiteral("--domain"), login.domain, QStringLiteral("--user"),
        login.user, QStringLiteral("--password"), login.password };
    // An empty resource leaves the option out, and the script picks its own.
    if (!login.resource.isEmpty())
        arguments << QStringLiteral("--resource") << login.resource;
    m_process.start(QStringLiteral("node"), arguments);
    // Waits only for the process to launch; whether the login succeeds arrives later as an event.
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("node did not start: %1").arg(m_process.errorString());
        return false;
    }
    return true;
}

void XmppPeerProcess::command(const QJsonObject& command)
{
    // Compact JSON contains no newline, so the appended '\n' ends exactly one message for the
    // script.
    m_process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

void XmppPeerProcess::stop()
{
    // Makes stop() a no-op when called again, as the destructor does after an explicit stop().
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The peer first gets a chance to quit by itself; closing standard input is a second signal.
    // After 3 s it is killed, with 2 s more to reap it.
    command({ { QStringLiteral("cmd"), QStringLiteral("quit") } });
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

void XmppPeerProcess::readLines()
{
    // Output can arrive in pieces, so a trailing partial line stays in m_buffer until its newline
    // comes.
    m_buffer += m_process.readAllStandardOutput();
    qsizetype newline;
    while ((newline = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(newline);
        m_buffer.remove(0, newline + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        // Each event gets a matching "not taken" flag, keeping m_events and m_taken the same
        // length for waitForEvent().
        if (document.isObject()) {
            m_events.push_back(document.object());
            m_taken.push_back(false);
        } else if (!line.trimmed().isEmpty()) {
            // Non-JSON, non-blank lines (such as a Node.js stack trace) join the error text that
            // errorOutput() returns.
            m_stderr += QString::fromUtf8(line) + u'\n';
        }
    }
}

QJsonObject XmppPeerProcess::waitForEvent(
    const std::function<bool(const QJsonObject&)>& match, int timeoutMs)
{
    QJsonObject found;
    // Scans oldest first and marks the first untaken match, so two waits for the same shape get
    // two different events.
    const auto look = [&] {
        for (size_t i = 0; i < m_events.size(); ++i) {
            if (!m_taken[i] && match(m_events[i])) {
                m_taken[i] = true;
                found = m_events[i];
                return true;
            }
        }
        return false;
    };
    // Events that already arrived are found without spinning the event loop. qWaitFor processes
    // events, so readLines() keeps adding events between checks. On timeout `found` stays an empty
    // object.
    if (!look())
        (void)QTest::qWaitFor(look, timeoutMs);
    return found;
}
