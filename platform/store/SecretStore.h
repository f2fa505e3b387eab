#pragma once

#include "platform/store/JsonObjectFile.h"

#include <QJsonObject>
#include <QString>
#include <memory>

// Saved secrets (the account's password, micro-blog tokens and secrets): texts under
// text keys, kept apart from the user defaults in AppPaths::dataDirectory()/
// "secrets.json". The file is created with mode 0600 (it is never readable by
// others, not even while it is being replaced) and rewritten atomically after
// every change. The protection is the file's access mode and the private data
// directory; nothing here is logged.
// Main thread only.
class SecretStore final
{
public:
    [[nodiscard]] static SecretStore& standard();
    // Drops the shared instance; the next standard() reads the file under the
    // then current data directory.
    static void resetForTests();

    [[nodiscard]] QString filePath() const { return m_file.path(); }

    [[nodiscard]] bool contains(const QString& key) const;
    // Null when absent.
    [[nodiscard]] QString secret(const QString& key) const;
    // A null text removes the key; an empty one is kept as empty. True when the file
    // now holds exactly that (written and read back); false leaves it in memory only.
    bool setSecret(const QString& key, const QString& secret);
    void removeSecret(const QString& key);
    // Whether the file itself (not only this run's memory) holds `secret` under `key`.
    [[nodiscard]] bool isSaved(const QString& key, const QString& secret) const;

private:
    explicit SecretStore(const QString& path);

    bool write();

    JsonObjectFile m_file;
    QJsonObject m_secrets;

    static std::unique_ptr<SecretStore> s_standard;
};
