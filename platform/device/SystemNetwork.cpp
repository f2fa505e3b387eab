#include "platform/device/SystemNetwork.h"

#include "platform/device/KernelRoute.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QList>
#include <QSocketNotifier>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <optional>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// From the kernel's route flags.
constexpr uint kRouteUp = 0x0001;
constexpr uint kRouteReject = 0x0200;
constexpr uint kRouteLocal = 0x80000000; // IPv6: a route to one of this machine's addresses

// Link types (ARPHRD_*) that only a modem's link has: PPP dialled over its serial
// port (the usual USB stick) and raw IP (QMI, rmnet, MHI).
constexpr int kLinkTypePpp = 512;
constexpr int kLinkTypeRawIp = 519;

// Addresses no network keeps for itself (global unicast; neither private, shared,
// documentation nor a public service's): the way to them is the way out.
const QHostAddress& ipv4Probe()
{
    static const QHostAddress address(QStringLiteral("64.0.0.1"));
    return address;
}

const QHostAddress& ipv6Probe()
{
    static const QHostAddress address(QStringLiteral("2000::1"));
    return address;
}

// One usable route of either table.
struct Route
{
    QByteArray interface;
    quint32 metric = 0;
    bool isDefault = false;
    bool isLocalNetwork = false;
};

QByteArray readAll(const QString& path)
{
#ifdef Q_OS_LINUX
    // Plain system calls: QFile's checks around them cost more than reading these small
    // files, and the start pays for every one.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(fd);
    return text;
#else
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
#endif
}

QByteArrayList fieldsOf(const QByteArray& line)
{
    QByteArrayList fields = line.simplified().split(' ');
    fields.removeAll(QByteArray());
    return fields;
}

// "*" is a route without a device: a blackhole, unreachable or prohibit route.
bool usable(const QByteArray& interface, uint flags)
{
    return (flags & kRouteUp) && !(flags & kRouteReject) && interface != "lo" && interface != "*";
}

// The route's metric is a 32-bit unsigned number; older kernels print IPv4's signed,
// so 4294967295 may stand as -1.
std::optional<quint32> ipv4Metric(const QByteArray& text)
{
    bool read = false;
    const qlonglong value = text.toLongLong(&read, 10);
    if (!read || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return quint32(value < 0 ? value + (qlonglong(1) << 32) : value);
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the header row has no
// hexadecimal flags and drops out.
QList<Route> ipv4Routes(const QByteArray& table)
{
    QList<Route> routes;
    for (const QByteArray& line : table.split('\n')) {
        const QByteArrayList f = fieldsOf(line);
        if (f.size() < 8)
            continue;
        bool flagsRead = false;
        const uint flags = f.at(3).toUInt(&flagsRead, 16);
        const std::optional<quint32> metric = ipv4Metric(f.at(6));
        if (!flagsRead || !metric || !usable(f.at(0), flags))
            continue;
        const bool isDefault = f.at(1) == "00000000" && f.at(7) == "00000000";
        routes.append({ f.at(0), *metric, isDefault, !isDefault });
    }
    return routes;
}

// Destination, prefix length, source, its length, next hop, metric, refcount, use,
// flags, interface; numbers in hexadecimal.
QList<Route> ipv6Routes(const QByteArray& table)
{
    QList<Route> routes;
    for (const QByteArray& line : table.split('\n')) {
        const QByteArrayList f = fieldsOf(line);
        if (f.size() < 10)
            continue;
        bool flagsRead = false;
        bool metricRead = false;
        const uint flags = f.at(8).toUInt(&flagsRead, 16);
        const quint32 metric = f.at(5).toUInt(&metricRead, 16);
        if (!flagsRead || !metricRead || !usable(f.at(9), flags))
            continue;
        const QByteArray& destination = f.at(0);
        const bool isDefault = f.at(1) == "00";
        // fe80::/10 and ff00::/8 come with every link that is up, address or not.
        const bool linkLocal = destination.startsWith("fe") && destination.size() > 2
            && QByteArrayView("89ab").contains(destination.at(2));
        const bool multicast = destination.startsWith("ff");
        const bool isLocalNetwork
            = !isDefault && !linkLocal && !multicast && !(flags & kRouteLocal);
        routes.append({ f.at(9), metric, isDefault, isLocalNetwork });
    }
    return routes;
}

// The interfaces of the routes `wanted` picks, lowest metric first, each once; a
// stable sort keeps the tables' order between equal metrics.
template <typename Wanted> QStringList interfacesOf(QList<Route> routes, Wanted wanted)
{
    std::stable_sort(routes.begin(), routes.end(),
        [](const Route& a, const Route& b) { return a.metric < b.metric; });
    QStringList interfaces;
    for (const Route& route : routes) {
        const QString name = QString::fromLatin1(route.interface);
        if (wanted(route) && !interfaces.contains(name))
            interfaces.append(name);
    }
    return interfaces;
}

} // namespace

SystemNetwork::SystemNetwork(const QString& root, Follow follow, QObject* parent)
    : QObject(parent)
    , m_root(QDir(root).absolutePath() + u'/')
{
    m_readable = QFileInfo::exists(m_root + QStringLiteral("proc/net/route"));
#ifdef Q_OS_LINUX
    m_asksKernel = QDir(root).absolutePath() == QDir::rootPath();
#endif
    if (!m_readable)
        return;
    if (follow == Follow::Kernel)
        this->follow();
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

QString SystemNetwork::defaultInterface(const QByteArray& ipv4Table, const QByteArray& ipv6Table)
{
    const auto isDefault = [](const Route& route) { return route.isDefault; };
    const QStringList ipv4 = interfacesOf(ipv4Routes(ipv4Table), isDefault);
    if (!ipv4.isEmpty())
        return ipv4.first();
    return interfacesOf(ipv6Routes(ipv6Table), isDefault).value(0);
}

QStringList SystemNetwork::localInterfaces(const QByteArray& ipv4Table, const QByteArray& ipv6Table)
{
    const auto isLocal = [](const Route& route) { return route.isLocalNetwork; };
    QStringList interfaces = interfacesOf(ipv4Routes(ipv4Table), isLocal);
    for (const QString& name : interfacesOf(ipv6Routes(ipv6Table), isLocal))
        if (!interfaces.contains(name))
            interfaces.append(name);
    return interfaces;
}

SystemNetwork::Link SystemNetwork::link()
{
    if (!isFollowing())
        reread();
    return m_link;
}

SystemNetwork::Link SystemNetwork::read() const
{
    if (const QString interface = wayOut(); !interface.isEmpty())
        return kindOf(interface);
    const QByteArray ipv4 = readAll(m_root + QStringLiteral("proc/net/route"));
    const QByteArray ipv6 = readAll(m_root + QStringLiteral("proc/net/ipv6_route"));
    // A link that lost its carrier keeps its routes; only one that is up counts.
    for (const QString& interface : localInterfaces(ipv4, ipv6))
        if (isUp(interface))
            return kindOf(interface);
    return Link::None;
}

QString SystemNetwork::wayOut() const
{
    std::optional<KernelRoute> kernel;
    if (m_asksKernel)
        kernel.emplace();
    std::optional<QString> ipv4 = kernel ? askKernel(*kernel, ipv4Probe()) : std::nullopt;
    if (!ipv4)
        ipv4 = defaultInterface(readAll(m_root + QStringLiteral("proc/net/route")), {});
    if (!ipv4->isEmpty())
        return *ipv4;
    std::optional<QString> ipv6 = kernel ? askKernel(*kernel, ipv6Probe()) : std::nullopt;
    if (!ipv6)
        ipv6 = defaultInterface({}, readAll(m_root + QStringLiteral("proc/net/ipv6_route")));
    return *ipv6;
}

std::optional<QString> SystemNetwork::askKernel(KernelRoute& kernel, const QHostAddress& address)
{
    const KernelRoute::Answer answer = kernel.ask(address);
    if (answer.kind == KernelRoute::Answer::Kind::NoWayOut)
        return QString();
    // An interface gone since the answer: the tables tell what is left.
    const QString interface = answer.kind == KernelRoute::Answer::Kind::Leaves
        ? kernel.interfaceName(answer.interfaceIndex)
        : QString();
    if (interface.isEmpty())
        return std::nullopt;
    // Loopback takes nothing off this machine.
    return interface == u"lo" ? QString() : interface;
}

SystemNetwork::Link SystemNetwork::kindOf(const QString& interface) const
{
    const QString device = m_root + QStringLiteral("sys/class/net/") + interface;
    if (QFileInfo::exists(device + QStringLiteral("/wireless"))
        || QFileInfo::exists(device + QStringLiteral("/phy80211")))
        return Link::WiFi;
    const QByteArrayList uevent = readAll(device + QStringLiteral("/uevent")).split('\n');
    if (uevent.contains(QByteArrayLiteral("DEVTYPE=wwan")) || isModemLink(interface))
        return Link::Mobile;
    return Link::Other;
}

// Tunnels are point-to-point links too (tun, WireGuard), of type "none": not modems.
bool SystemNetwork::isModemLink(const QString& interface) const
{
    bool read = false;
    const int type
        = readAll(m_root + QStringLiteral("sys/class/net/") + interface + QStringLiteral("/type"))
              .trimmed()
              .toInt(&read);
    if (read && type == kLinkTypeRawIp)
        return true;
    return read && type == kLinkTypePpp && !isCarriedOverNetwork(interface);
}

// PPP over Ethernet is a DSL line, over L2TP a VPN. The kernel's PPPoE list does not
// name a session's PPP link, so while one is open any PPP link may be it.
bool SystemNetwork::isCarriedOverNetwork(const QString& pppInterface) const
{
    const QByteArrayList pppoe = readAll(m_root + QStringLiteral("proc/net/pppoe")).split('\n');
    const bool pppoeSession = std::any_of(pppoe.begin(), pppoe.end(), [](const QByteArray& line) {
        const QByteArrayList f = fieldsOf(line);
        return f.size() >= 3 && f.first() != "Id";
    });
    if (pppoeSession)
        return true;
    const QByteArray named = "interface " + pppInterface.toLatin1();
    const QByteArrayList l2tp = readAll(m_root + QStringLiteral("proc/net/pppol2tp")).split('\n');
    return std::any_of(l2tp.begin(), l2tp.end(),
        [&named](const QByteArray& line) { return line.trimmed() == named; });
}

bool SystemNetwork::isUp(const QString& interface) const
{
    // "unknown" is what drivers that do not report a carrier say.
    const QByteArray state = readAll(
        m_root + QStringLiteral("sys/class/net/") + interface + QStringLiteral("/operstate"))
                                 .trimmed();
    return state == "up" || state == "unknown";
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
    // Rules decide as much as routes do; IPv6's rule group has no RTMGRP_ name.
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_RULE
        | (1u << (RTNLGRP_IPV6_RULE - 1));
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
