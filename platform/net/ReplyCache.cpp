/*
 * Keeps GET reply bodies in two tiers: a cost-bounded QCache in memory and, when a directory is
 * set, one file per URL on disk. lookup() checks memory, then disk, and copies a disk hit into
 * memory. store() fills both tiers, writing the file through QSaveFile, and each megabyte written
 * calls trimDisk(). Both tiers use the encoded URL as key, and the file name is its SHA-256 hash.
 */
#include "platform/net/ReplyCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
constexpr auto kFileSuffix = ".reply";
// The folder is trimmed only once this many bytes have been committed since the last trim, so
// between trims it can grow past its limit.
constexpr qint64 kTrimEvery = 1024 * 1024;

qsizetype costOf(const QByteArray& data)
{
    // An empty reply still costs 1, so it counts against the memory limit like any other entry.
    return std::max<qsizetype>(1, data.size());
}
} // namespace

ReplyCache::ReplyCache()
{
    m_memory.setMaxCost(kDefaultMemoryLimit);
}

void ReplyCache::setDirectory(const QString& path)
{
    m_directory = path;
    // A new folder starts its own trim count.
    m_writtenSinceTrim = 0;
}

void ReplyCache::setMemoryLimit(qint64 bytes)
{
    m_memory.setMaxCost(bytes);
}

std::optional<QByteArray> ReplyCache::lookup(const QUrl& url, bool memory, bool disk)
{
    const QString key = keyFor(url);
    if (memory) {
        if (const QByteArray* held = m_memory.object(key))
            return *held;
    }
    if (disk && !m_directory.isEmpty()) {
        QFile file(fileFor(key));
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray data = file.readAll();
            // A disk hit is copied into memory so the next lookup skips the file.
            m_memory.insert(key, new QByteArray(data), costOf(data));
            return data;
        }
    }
    return std::nullopt;
}

void ReplyCache::dropMemoryTier()
{
    if (!m_directory.isEmpty())
        m_memory.clear();
}

void ReplyCache::store(const QUrl& url, const QByteArray& data)
{
    const QString key = keyFor(url);
    // A reply larger than the whole memory tier is kept on disk only.
    m_memory.insert(key, new QByteArray(data), costOf(data));
    if (m_directory.isEmpty())
        return;
    if (!QDir().mkpath(m_directory))
        return;
    QSaveFile file(fileFor(key));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(data);
    if (!file.commit())
        return;
    m_writtenSinceTrim += data.size();
    if (m_writtenSinceTrim >= kTrimEvery) {
        m_writtenSinceTrim = 0;
        trimDisk();
    }
}

void ReplyCache::remove(const QUrl& url)
{
    const QString key = keyFor(url);
    m_memory.remove(key);
    if (!m_directory.isEmpty())
        QFile::remove(fileFor(key));
}

void ReplyCache::clear()
{
    m_memory.clear();
    if (m_directory.isEmpty())
        return;
    QDir dir(m_directory);
    const QStringList files
        = dir.entryList({ QStringLiteral("*") + QLatin1String(kFileSuffix) }, QDir::Files);
    for (const QString& name : files)
        dir.remove(name);
}

QString ReplyCache::keyFor(const QUrl& url)
{
    // The key is the whole encoded URL with its query, so URLs that differ only in one query
    // parameter are separate entries.
    return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

QString ReplyCache::fileFor(const QString& key) const
{
    const QByteArray hash
        = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    // Example: in folder /c the key becomes /c/ followed by 64 hex digits and .reply, so the URL
    // text never appears in the file name.
    return m_directory + QLatin1Char('/') + QString::fromLatin1(hash) + QLatin1String(kFileSuffix);
}

// Oldest files go first until the folder fits its limit again.
void ReplyCache::trimDisk()
{
    QDir dir(m_directory);
    QFileInfoList files = dir.entryInfoList({ QStringLiteral("*") + QLatin1String(kFileSuffix) },
        QDir::Files, QDir::Time | QDir::Reversed);
    // Example: 40 MiB of files and a 32 MiB limit remove files from the front until the remaining
    // total is 32 MiB or less.
    qint64 total = 0;
    for (const QFileInfo& info : files)
        total += info.size();
    for (const QFileInfo& info : files) {
        if (total <= m_diskLimit)
            break;
        total -= info.size();
        QFile::remove(info.absoluteFilePath());
    }
}
