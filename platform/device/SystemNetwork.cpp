#include "platform/device/SystemNetwork.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <algorithm>
#include <limits>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// From the kernel's route flags.
constexpr uint kRouteUp = 0x0001;
constexpr uint kRouteReject = 0x0200;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArrayList fieldsOf(const QByteArray& line)
{
    QByteArrayList fields = line.simplified().split(' ');
    fields.removeAll(QByteArray());
    return fields;
}

bool usable(const QByteArray& interface, uint flags)
{
    return (flags & kRouteUp) && !(flags & kRouteReject) && interface != "lo";
}

// The lowest-metric usable default route's interface in one table. Columns are
// the table's own: where the interface, flags and metric stand, and whether a row
// is a default route.
template <typename IsDefault>
QByteArray bestDefault(const QByteArray& table, qsizetype interfaceAt, qsizetype flagsAt,
    qsizetype metricAt, int metricBase, IsDefault isDefault)
{
    const qsizetype columns = std::max({ interfaceAt, flagsAt, metricAt }) + 1;
    QByteArray best;
    qulonglong bestMetric = std::numeric_limits<qulonglong>::max();
    for (const QByteArray& line : table.split('\n')) {
        const QByteArrayList fields = fieldsOf(line);
        if (fields.size() < columns || !isDefault(fields))
            continue;
        bool flagsRead = false;
        bool metricRead = false;
        const uint flags = fields.at(flagsAt).toUInt(&flagsRead, 16);
        const qulonglong metric = fields.at(metricAt).toULongLong(&metricRead, metricBase);
        if (!flagsRead || !metricRead || !usable(fields.at(interfaceAt), flags))
            continue;
        if (best.isEmpty() || metric < bestMetric) {
            best = fields.at(interfaceAt);
            bestMetric = metric;
        }
    }
    return best;
}

} // namespace

SystemNetwork::SystemNetwork(const QString& root, QObject* parent)
    : QObject(parent)
    , m_root(QDir(root).absolutePath() + u'/')
{
    m_readable = QFileInfo::exists(m_root + QStringLiteral("proc/net/route"));
    if (!m_readable)
        return;
    follow();
    m_link = read();
}

SystemNetwork::~SystemNetwork()
{
    delete m_notifier;
#ifdef Q_OS_LINUX
    if (m_socket >= 0)
        ::close(m_socket);
#endif
}

QString SystemNetwork::defaultInterface(const QByteArray& ipv4Routes, const QByteArray& ipv6Routes)
{
    // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the header row has
    // no hexadecimal flags and drops out.
    const QByteArray ipv4 = bestDefault(ipv4Routes, 0, 3, 6, 10, [](const QByteArrayList& f) {
        return f.at(1) == "00000000" && f.size() > 7 && f.at(7) == "00000000";
    });
    if (!ipv4.isEmpty())
        return QString::fromLatin1(ipv4);
    // Destination, prefix length, source, its length, next hop, metric, refcount, use,
    // flags, interface; the metric in hexadecimal.
    return QString::fromLatin1(bestDefault(
        ipv6Routes, 9, 8, 5, 16, [](const QByteArrayList& f) { return f.at(1) == "00"; }));
}

SystemNetwork::Link SystemNetwork::read() const
{
    const QString interface = defaultInterface(readAll(m_root + QStringLiteral("proc/net/route")),
        readAll(m_root + QStringLiteral("proc/net/ipv6_route")));
    if (interface.isEmpty())
        return Link::None;
    const QString device = m_root + QStringLiteral("sys/class/net/") + interface;
    if (QFileInfo::exists(device + QStringLiteral("/wireless"))
        || QFileInfo::exists(device + QStringLiteral("/phy80211")))
        return Link::WiFi;
    const QByteArrayList uevent = readAll(device + QStringLiteral("/uevent")).split('\n');
    if (uevent.contains(QByteArrayLiteral("DEVTYPE=wwan")))
        return Link::Mobile;
    return Link::Other;
}

void SystemNetwork::reread()
{
    if (!m_readable)
        return;
    const Link now = read();
    if (now == m_link)
        return;
    m_link = now;
    emit linkChanged(now);
}

void SystemNetwork::follow()
{
#ifdef Q_OS_LINUX
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return;
    sockaddr_nl address {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    m_socket = fd;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &SystemNetwork::drain);
#endif
}

void SystemNetwork::drain()
{
#ifdef Q_OS_LINUX
    // What changed is read from the tables; the messages only say that something did.
    // A burst (an interface coming up adds several routes) is read once.
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0 || (got < 0 && (errno == EINTR || errno == ENOBUFS)))
            continue;
        break;
    }
#endif
    reread();
}
