/*
 * Decides from the environment and the filesystem alone whether a PulseAudio-style server could
 * answer. When PULSE_SERVER is set, only its list is tried; otherwise the user and system socket
 * paths are each tested with stat(). Network entries are accepted by their form alone. Builds for
 * other systems skip all of this and answer true.
 */
#include "platform/audio/SoundServer.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
#include <sys/stat.h>

namespace {

// An empty path is refused before stat() is called. stat() follows symlinks, so a link to a socket
// counts, and a missing path counts as absent.
bool isSocket(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// One entry of a server list: "{machine}unix:/path", "/path", "tcp:host:port", "host".
bool entryReachable(QString entry)
{
    // A leading "{machine}" qualifier is dropped, so "{abc}unix:/run/x" becomes "unix:/run/x". A
    // brace that is never closed makes the entry unusable.
    if (entry.startsWith(QLatin1Char('{'))) {
        const qsizetype close = entry.indexOf(QLatin1Char('}'));
        if (close < 0)
            return false;
        entry = entry.mid(close + 1);
    }
    if (entry.startsWith(QLatin1String("unix:")))
        return isSocket(entry.mid(5));
    if (entry.startsWith(QLatin1Char('/')))
        return isSocket(entry);
    // Anything else, such as "tcp:host:port" or a bare host, is taken as reachable. Only an empty
    // remainder, as "{abc}" alone leaves, is not.
    return !entry.isEmpty();
}

// The user instance's sockets, where the client library's runtime folder lies.
QStringList userSockets(const QProcessEnvironment& env)
{
    // The first match wins: $PULSE_RUNTIME_PATH, then $XDG_RUNTIME_DIR, then the config folder's
    // runtime links, of which there may be several or none.
    const QString runtimePath = env.value(QStringLiteral("PULSE_RUNTIME_PATH"));
    if (!runtimePath.isEmpty())
        return { runtimePath + QStringLiteral("/native") };
    const QString runtimeDir = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtimeDir.isEmpty())
        return { runtimeDir + QStringLiteral("/pulse/native") };
    // Without a runtime dir the library keeps "<machine id>-runtime" links in its
    // config folder.
    QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (config.isEmpty() && !env.value(QStringLiteral("HOME")).isEmpty())
        config = env.value(QStringLiteral("HOME")) + QStringLiteral("/.config");
    if (config.isEmpty())
        return {};
    QStringList sockets;
    const QDir folder(config + QStringLiteral("/pulse"));
    const QStringList links
        = folder.entryList({ QStringLiteral("*-runtime") }, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& link : links)
        sockets.append(folder.filePath(link) + QStringLiteral("/native"));
    return sockets;
}

} // namespace

bool SoundServer::reachable(const QProcessEnvironment& environment)
{
    const QString servers = environment.value(QStringLiteral("PULSE_SERVER")).trimmed();
    if (!servers.isEmpty()) {
        // Named servers are the only ones tried.
        const QStringList entries
            = servers.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The first reachable entry is enough. When none is reachable, the default sockets below
        // are never tried.
        for (const QString& entry : entries) {
            if (entryReachable(entry))
                return true;
        }
        return false;
    }
    QStringList sockets = userSockets(environment);
    sockets << QStringLiteral("/run/pulse/native") << QStringLiteral("/var/run/pulse/native");
    for (const QString& socket : sockets) {
        if (isSocket(socket))
            return true;
    }
    return false;
}

#else

bool SoundServer::reachable(const QProcessEnvironment&)
{
    return true;
}

#endif
