#pragma once

#include <QByteArray>
#include <QCache>
#include <QString>
#include <QUrl>
#include <optional>

// Reply bodies of GET requests, keyed by URL: a memory tier (bounded, least
// recently used first out) and an optional disk tier in a folder the app gives.
// Files are named by a hash of the URL and readable by the owner only, so no
// session token in a URL reaches the disk. clear() empties both tiers (sign-out).
class ReplyCache final
{
public:
    static constexpr qint64 kDefaultMemoryLimit = 4 * 1024 * 1024;
    static constexpr qint64 kDefaultDiskLimit = 32 * 1024 * 1024;

    ReplyCache();

    // An empty path turns the disk tier off. The folder is created on demand.
    void setDirectory(const QString& path);
    [[nodiscard]] QString directory() const { return m_directory; }
    void setMemoryLimit(qint64 bytes);
    void setDiskLimit(qint64 bytes) { m_diskLimit = bytes; }

    // The stored reply, looked up in the tiers the flags allow.
    [[nodiscard]] std::optional<QByteArray> lookup(const QUrl& url, bool memory, bool disk);
    void store(const QUrl& url, const QByteArray& data);
    void remove(const QUrl& url);
    void clear();
    // With a disk tier, the memory tier is only a faster copy of it: the idle app
    // gives that memory back. Without one, nothing is dropped.
    void dropMemoryTier();

private:
    [[nodiscard]] static QString keyFor(const QUrl& url);
    [[nodiscard]] QString fileFor(const QString& key) const;
    void trimDisk();

    QCache<QString, QByteArray> m_memory;
    QString m_directory;
    qint64 m_diskLimit = kDefaultDiskLimit;
    qint64 m_writtenSinceTrim = 0;
};
