/*
 * Arms a pressure-stall trigger by writing a "full" threshold into the pressure file, then watches
 * the open descriptor with a socket notifier on its exception channel, where the kernel raises its
 * priority event. The notifier's slot first checks for a gone file, and otherwise calls
 * triggered(), which emits pressure(). stop() tears down both notifier and descriptor, and runs
 * before each new watch and on destruction.
 */
#include "platform/kit/MemoryPressure.h"

#include <QByteArray>
#include <QFile>
#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

MemoryPressure::MemoryPressure(QObject* parent)
    : QObject(parent)
{
}

MemoryPressure::~MemoryPressure()
{
    stop();
}

bool MemoryPressure::watch(const QString& path)
{
    // Closes any earlier trigger first, so only one descriptor and notifier are held at a time.
    stop();
#ifdef Q_OS_LINUX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The trigger string goes with its final NUL.
    const QByteArray trigger
        = QByteArray("full ") + QByteArray::number(kStallUs) + ' ' + QByteArray::number(kWindowUs);
    ssize_t written = 0;
    do {
        // With the defaults this writes "full 100000 2000000" plus its NUL; a write interrupted by
        // a signal is retried.
        written = ::write(fd, trigger.constData(), size_t(trigger.size()) + 1);
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        // A gone pressure file reports an error instead: stop rather than spin.
        pollfd state { m_fd, POLLPRI, 0 };
        if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLERR | POLLNVAL))) {
            stop();
            return;
        }
        triggered();
    });
    return true;
#else
    Q_UNUSED(path);
    return false;
#endif
}

void MemoryPressure::triggered()
{
    emit pressure();
}

void MemoryPressure::stop()
{
    delete m_notifier;
    m_notifier = nullptr;
#ifdef Q_OS_LINUX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
}
