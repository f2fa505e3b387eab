#include "platform/store/DataFolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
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
    const int fd
        = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // Who holds it, in the lines earlier versions wrote and read (they take a lock whose
    // process still runs for a live one). Not synced: the lock, not the text, is what
    // holds the folder, and the start does not wait for the disk.
    QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    holder += QCoreApplication::applicationName().toUtf8() + '\n';
    holder += QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) != 0 || ::write(fd, holder.constData(), size_t(holder.size())) < 0)
        qWarning("duv: cannot note the holder in %s", qPrintable(m_path));
    return true;
}
