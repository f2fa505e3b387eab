/*
 * Resolves the app's data directory and its Documents and Caches subfolders, creating each on
 * demand with owner-only access. dataDirectory() takes the override set by setDataDirectory(),
 * else the platform's writable app data location, else a dot-folder named after the application
 * under home. Every call repeats the creation and the owner-only narrowing, and the path is
 * returned even when the folder could not be made. The override lives in a function-local static
 * that is registered once for the test resets.
 */
#include "platform/store/AppPaths.h"

#include "platform/base/SingletonResets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

Q_LOGGING_CATEGORY(lcPaths, "duv.store.paths")

QString& overridePath()
{
    // Registers resetForTests with SingletonResets the first time the override is touched, whether
    // by a setter or a reader.
    SingletonResets::addOnce<&AppPaths::resetForTests>();
    static QString path;
    return path;
}

} // namespace

void AppPaths::setDataDirectory(const QString& path)
{
    // Made absolute when set, so a relative path keeps meaning the same folder if the working
    // directory changes later.
    overridePath() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

QString AppPaths::dataDirectory()
{
    QString path = overridePath();
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // For an application named app this is home/.app.
    if (path.isEmpty())
        path = QDir::home().absoluteFilePath(u'.' + QCoreApplication::applicationName());
    ensureDirectory(path);
    restrictToOwner(path);
    return path;
}

QString AppPaths::documentsPath()
{
    return ensureDirectory(dataDirectory() + QStringLiteral("/Documents"));
}

QString AppPaths::cachesPath()
{
    return ensureDirectory(dataDirectory() + QStringLiteral("/Caches"));
}

void AppPaths::resetForTests()
{
    overridePath().clear();
}

void AppPaths::restrictToOwner(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info
    {
    };
    const QByteArray native = QFile::encodeName(path);
    // A failed stat or a path that is not a directory is left untouched.
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    // Only a folder of our own that nobody else shares: never a home or /tmp.
    const bool shared = (info.st_mode & S_ISVTX) != 0
        || QDir(path).canonicalPath() == QDir::home().canonicalPath() || QDir(path).isRoot();
    // Narrowed only when this effective user owns it, it is not shared, and group or others hold
    // some bit; e.g. 0755 & 0077 = 0055, so chmod gets 0755 & 0700 = 0700.
    if (info.st_uid != ::geteuid() || shared || (info.st_mode & 0077) == 0)
        return;
    if (::chmod(native.constData(), info.st_mode & 0700) != 0)
        qCWarning(lcPaths) << "cannot make the data directory private" << path;
#endif
}

QString AppPaths::ensureDirectory(const QString& path)
{
    QDir dir(path);
    if (!dir.exists()) {
        if (!QDir().mkpath(path)) {
            // Remembered for the rest of the process, so a folder that keeps failing is logged
            // once however often it is asked for.
            static QStringList s_reported;
            if (!s_reported.contains(path)) {
                s_reported.append(path);
                qCWarning(lcPaths) << "cannot create directory" << path;
            }
            // Returned unchanged even though it does not exist.
            return path;
        }
        // Only the owner reads the app's files (defaults, secrets, message stores).
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}
