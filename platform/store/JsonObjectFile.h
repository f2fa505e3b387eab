#pragma once

#include <QJsonObject>
#include <QString>

// One JSON object kept in one file: the storage under UserDefaults and SecretStore.
//
// Reading never fails: a missing file is an empty object; a file that cannot be
// parsed (torn by a crash of an older writer, edited by hand) is copied aside as
// "<file>.corrupt" (owner-only, 0600) for inspection and also reads as an empty object.
// A failing save is logged once until a save works again.
// Writing goes through QSaveFile, so the file on disk is always either the old or
// the new complete content, never a partial one.
class JsonObjectFile final
{
public:
    enum class Access {
        Default, // the umask's choice
        OwnerOnly, // 0600, for secrets and anything personal
    };

    explicit JsonObjectFile(QString path, Access access = Access::Default);

    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] QString corruptCopyPath() const { return m_path + QStringLiteral(".corrupt"); }

    [[nodiscard]] QJsonObject load() const;
    // False when the file could not be written; the old content then stays on disk.
    [[nodiscard]] bool save(const QJsonObject& object) const;

private:
    void keepCorruptCopy(const QByteArray& bytes) const;
    bool saveFailed(const char* what, const QString& why) const;

    QString m_path;
    Access m_access;
    mutable bool m_saveFailing = false;
};
