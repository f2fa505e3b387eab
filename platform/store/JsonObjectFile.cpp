#include "platform/store/JsonObjectFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

Q_LOGGING_CATEGORY(lcJsonFile, "duv.store.file")

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Creates `path` empty and owner-only unless it exists. QSaveFile makes the temporary
// file of an existing file 0600, so the content is never readable by others, not
// even for a moment, and the process's umask (shared by every thread) is left alone.
void createOwnerOnly(const QString& path)
{
    QFile made(path);
    if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        made.close();
}

} // namespace

JsonObjectFile::JsonObjectFile(QString path, Access access)
    : m_path(std::move(path))
    , m_access(access)
{ }

QJsonObject JsonObjectFile::load() const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (m_access == Access::OwnerOnly && file.permissions() != kOwnerOnly) {
        // An older or foreign writer left it wider open than it may be.
        file.setPermissions(kOwnerOnly);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcJsonFile) << "cannot read" << m_path << file.errorString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Left by a first save that did not get to write (see save()).
    if (bytes.isEmpty())
        return {};

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(lcJsonFile) << "unreadable store, starting empty:" << m_path
                              << error.errorString();
        keepCorruptCopy(bytes);
        return {};
    }
    return document.object();
}

bool JsonObjectFile::save(const QJsonObject& object) const
{
    const bool ownerOnly = m_access == Access::OwnerOnly;
    if (ownerOnly)
        createOwnerOnly(m_path);
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return saveFailed("cannot write", file.errorString());
    if (ownerOnly)
        file.setPermissions(kOwnerOnly);
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return saveFailed("short write to", why);
    }
    if (!file.commit())
        return saveFailed("cannot commit", file.errorString());
    if (ownerOnly)
        QFile::setPermissions(m_path, kOwnerOnly);
    m_saveFailing = false;
    return true;
}

bool JsonObjectFile::saveFailed(const char* what, const QString& why) const
{
    // Said once until a save works again: a read-only folder fails every write.
    if (!m_saveFailing)
        qCWarning(lcJsonFile) << what << m_path << why;
    m_saveFailing = true;
    return false;
}

void JsonObjectFile::keepCorruptCopy(const QByteArray& bytes) const
{
    // The damaged file may hold anything, a password of an older version included:
    // the copy is the owner's alone, from the moment it exists.
    const QString copy = corruptCopyPath();
    QFile::remove(copy);
    createOwnerOnly(copy);
    QSaveFile file(copy);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcJsonFile) << "cannot keep a copy of" << m_path;
        return;
    }
    file.setPermissions(kOwnerOnly);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcJsonFile) << "cannot keep a copy of" << m_path;
        return;
    }
    QFile::setPermissions(copy, kOwnerOnly);
}
