#include "platform/store/DataFolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DataFolderLock::DataFolderLock(const QString& folder)
    : m_path(QDir(folder).filePath(QStringLiteral("duv.lock")))
{ }

DataFolderLock::~DataFolderLock()
{
    // The file stays: removing it would let a start that opened it meanwhile lock a
    // file no longer in the folder.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DataFolderLock::tryLock()
{
    if (m_fd >= 0)
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Nothing is written to it: the lock alone says the folder is held, so the start
    // does not wait for a disk sync.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}
