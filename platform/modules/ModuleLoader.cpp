/*
 * Loads optional libraries by module name and caches what their entry function returns, so each
 * name is looked up at most once until the test folders are set. instance() checks a registry
 * guarded by one mutex. On a miss it searches the folders for lib<name>.so, resolves the entry
 * symbol and hands it to the caller's call, which turns it into the module's API pointer. A null
 * answer is cached too, so a missing module is searched for and warned about only once.
 */
#include "platform/modules/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMutex>

namespace {

Q_LOGGING_CATEGORY(lcModules, "duv.modules")

struct Registry
{
    // Every public function locks this before touching the cache or the folders.
    QMutex mutex;
    // By module name: the entry's answer, null for one found missing.
    QHash<QByteArray, void*> loaded;
    QStringList testFolders;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

QStringList searchFolders(const Registry& r)
{
    // Test folders replace the default folders entirely.
    if (!r.testFolders.isEmpty())
        return r.testFolders;
    QStringList list;
    // applicationDirPath() needs an application object; without one only the built-in folder is
    // searched.
    if (QCoreApplication::instance())
        list << QCoreApplication::applicationDirPath();
    const QString built = QStringLiteral(DUV_MODULE_DIR);
    if (!list.contains(built))
        list << built;
    return list;
}

void* load(const QStringList& folders, const char* name, const char* entry, const char* without,
    void* (*call)(void (*)()))
{
    const QString file = QStringLiteral("lib%1.so").arg(QLatin1String(name));
    for (const QString& folder : folders) {
        // A full path: QLibrary must not fall back to the search path.
        const QString path = QDir(folder).absoluteFilePath(file);
        if (!QFile::exists(path))
            continue;
        QLibrary library(path);
        if (const QFunctionPointer function = library.resolve(entry)) {
            if (void* api = call(function))
                return api; // the library stays loaded for the process's life
        }
        // A file that exists but lacks the entry, or whose entry gives null, is reported and the
        // next folder is tried.
        qCWarning(lcModules) << "cannot load the module" << path << library.errorString();
    }
    qCWarning(lcModules).nospace() << "no " << name << " module: " << without;
    return nullptr;
}

} // namespace

void* ModuleLoader::instance(
    const char* name, const char* entry, const char* without, void* (*call)(void (*)()))
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    const QByteArray key(name);
    auto found = r.loaded.constFind(key);
    if (found != r.loaded.cend())
        return *found;
    // The search runs under the lock, so threads asking for the same name at once wait and reuse
    // the one result.
    void* api = load(searchFolders(r), name, entry, without, call);
    r.loaded.insert(key, api);
    return api;
}

QStringList ModuleLoader::folders()
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    return searchFolders(r);
}

void ModuleLoader::setFoldersForTests(const QStringList& folders)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.testFolders = folders;
    // Clearing the cache makes the next instance() search the new folders, even for names already
    // answered.
    r.loaded.clear();
}
