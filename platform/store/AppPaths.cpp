#include "platform/store/AppPaths.h"

#include "platform/kit/SingletonResets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcPaths, "duv.store.paths")

QString& overridePath()
{
    SingletonResets::addOnce<&AppPaths::resetForTests>();
    static QString path;
    return path;
}

} // namespace

void AppPaths::setDataDirectory(const QString& path)
{
    overridePath() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

QString AppPaths::dataDirectory()
{
    QString path = overridePath();
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (path.isEmpty())
        path = QDir::home().absoluteFilePath(u'.' + QCoreApplication::applicationName());
    return ensureDirectory(path);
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

QString AppPaths::ensureDirectory(const QString& path)
{
    QDir dir(path);
    if (!dir.exists()) {
        if (!QDir().mkpath(path)) {
            qCWarning(lcPaths) << "cannot create directory" << path;
            return path;
        }
        // Only the owner reads the app's files (defaults, secrets, message stores).
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}
