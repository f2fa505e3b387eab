#include "platform/store/DataFolderLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

DataFolderLock::DataFolderLock(const QString& folder)
    : m_path(QDir(folder).filePath(QStringLiteral("duv.lock")))
    , m_lock(std::make_unique<QLockFile>(m_path))
{
    // Never old enough to be taken from a live instance; a dead one's is taken over.
    m_lock->setStaleLockTime(0);
}

DataFolderLock::~DataFolderLock() = default;

bool DataFolderLock::tryLock()
{
    if (m_lock->isLocked())
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return m_lock->tryLock(0);
}

bool DataFolderLock::isLocked() const
{
    return m_lock->isLocked();
}
