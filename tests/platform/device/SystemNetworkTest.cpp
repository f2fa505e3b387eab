/*
 * Tests how SystemNetwork picks the link from a fake root directory. The root holds
 * /proc/net/route and /proc/net/ipv6_route rows and sysfs device files that tell Wi-Fi, mobile,
 * carrier state and point-to-point kinds apart. It can also hold the kernel's PPPoE and L2TP
 * session lists. Each case builds a FakeSystem in a temporary directory and constructs
 * SystemNetwork on its root; link() gives the result. Later tests show when linkChanged is
 * emitted: after reread(), and, with Follow::Never, on any reading that finds a different link.
 */
#include "platform/device/SystemNetwork.h"

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Failures name the link, not its bytes (found by argument-dependent lookup).
static void PrintTo(SystemNetwork::Link link, std::ostream* out)
{
    *out << QMetaEnum::fromType<SystemNetwork::Link>().valueToKey(int(link));
}

namespace {

using Link = SystemNetwork::Link;

// The header line of /proc/net/route; the reader must skip it and read only the rows below.
const QByteArray kIpv4Header
    = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A row of /proc/net/route: a default route unless a destination and mask are given.
// The metric as the kernel writes it (older kernels write it signed).
QByteArray ipv4Route(const char* interface, const char* flags, const QByteArray& metric,
    const char* destination = "00000000", const char* mask = "00000000")
{
    // The gateway column is fixed, and the flags are the kernel's route flags in hex. For example,
    // "0003" is up with a gateway, and "0001" is up without one.
    return QByteArray(interface) + '\t' + destination + "\t010200C0\t" + flags + "\t0\t0\t" + metric
        + '\t' + mask + "\t0\t0\t0\n";
}

// A row of /proc/net/ipv6_route: a default route unless a destination and its prefix
// length are given.
QByteArray ipv6Route(const char* interface, const char* flags, const char* prefix = "00",
    const QByteArray& destination = QByteArray(32, '0'))
{
    // ipv6_route columns: destination, prefix length, source, source prefix, next hop, metric,
    // refcount, use, flags, device. The prefix length is hex, so "40" is 64 and "80" is 128.
    const QByteArray zero(32, '0');
    return destination + ' ' + prefix + ' ' + zero + " 00 " + zero + " 00000400 00000001 00000000 "
        + flags + "     " + interface + '\n';
}

// A stand-in for / with the files the reading looks at.
class FakeSystem
{
public:
    void write(const QString& path, const QByteArray& text = {})
    {
        const QString full = m_dir.filePath(path);
        // Parent directories are created first, so any path under the root can be written in one
        // call.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        // An ASSERT inside this void helper only leaves write(); the calling test keeps running.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void routes(const QByteArray& ipv4, const QByteArray& ipv6 = {})
    {
        // Both route files are rewritten on each call. Only the IPv4 file gets a header, and an
        // empty ipv6 argument leaves that file empty but present.
        write(QStringLiteral("proc/net/route"), kIpv4Header + ipv4);
        write(QStringLiteral("proc/net/ipv6_route"), ipv6);
    }
    // Interfaces the way sysfs tells their kinds and states apart; tun0 has lost its
    // carrier.
    void devices()
    {
        // eth0 has no DEVTYPE and so reads as wired. wlan0 shows Wi-Fi both by DEVTYPE and by a
        // wireless directory.
        write(QStringLiteral("sys/class/net/eth0/uevent"), "INTERFACE=eth0\nIFINDEX=2\n");
        write(QStringLiteral("sys/class/net/wlan0/uevent"), "DEVTYPE=wlan\nINTERFACE=wlan0\n");
        write(QStringLiteral("sys/class/net/wlan0/wireless/.keep"));
        // wlp2s0 has no uevent; only its phy80211 directory marks it as Wi-Fi.
        write(QStringLiteral("sys/class/net/wlp2s0/phy80211/.keep"));
        write(QStringLiteral("sys/class/net/wwan0/uevent"), "DEVTYPE=wwan\nINTERFACE=wwan0\n");
        write(QStringLiteral("sys/class/net/tun0/uevent"), "DEVTYPE=tun\nINTERFACE=tun0\n");
        for (const char* up : { "eth0", "wlan0", "wlp2s0", "wwan0" })
            write(QStringLiteral("sys/class/net/%1/operstate").arg(QLatin1String(up)), "up\n");
        // tun0 reports down, so routes on it must not count.
        write(QStringLiteral("sys/class/net/tun0/operstate"), "down\n");
    }
    // Point-to-point links as sysfs shows them: the link type (ARPHRD_*) in decimal,
    // the flags with IFF_POINTOPOINT (0x10).
    void pointToPointDevices()
    {
        // The type values are ARPHRD_PPP (512), ARPHRD_RAWIP (519) and ARPHRD_NONE (65534).
        // "0x10d1" contains IFF_POINTOPOINT, and operstate "unknown" is how such links report
        // themselves.
        const struct
        {
            const char* name;
            const char* devtype;
            const char* type;
        } links[] = {
            { "ppp0", "ppp", "512" }, // a modem's dial-up link
            { "ppp1", "ppp", "512" },
            { "rmnet_data0", nullptr, "519" }, // a modem's raw IP
            { "tun1", "tun", "65534" }, // an OpenVPN-style tunnel
            { "wg0", "wireguard", "65534" },
        };
        for (const auto& link : links) {
            const QString device
                = QStringLiteral("sys/class/net/%1/").arg(QLatin1String(link.name));
            QByteArray uevent = "INTERFACE=" + QByteArray(link.name) + '\n';
            // rmnet_data0 has no DEVTYPE, so its kind must come from its type file alone.
            if (link.devtype)
                uevent.prepend("DEVTYPE=" + QByteArray(link.devtype) + '\n');
            write(device + QStringLiteral("uevent"), uevent);
            write(device + QStringLiteral("type"), QByteArray(link.type) + '\n');
            write(device + QStringLiteral("flags"), "0x10d1\n");
            write(device + QStringLiteral("operstate"), "unknown\n");
        }
    }
    [[nodiscard]] QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

struct LinkCase
{
    const char* name;
    QByteArray ipv4;
    QByteArray ipv6;
    Link expected;
};

// The kernel's own texts for IPv6 routes that every machine has.
const QByteArray kLinkLocal("fe800000000000000000000000000000");
const QByteArray kMulticast("ff000000000000000000000000000000");
const QByteArray kUniqueLocal("fd000000000000000000000000000000");
// A /128 row for the machine's own address, which gives no way out to other hosts.
const QByteArray kOwnAddress("fd000000000000000000000000000001");

TEST(SystemNetwork, TheRoutingTablesGiveTheLink)
{
    // A row that is up without the gateway flag, with a 00FFFFFF mask (a /24 as the kernel writes
    // it), describes a local network. eth0's route has metric 0; wlan0's has 600.
    const QByteArray ipv4Lan = ipv4Route("eth0", "0001", "0", "000200C0", "00FFFFFF");
    const QByteArray wlanLan = ipv4Route("wlan0", "0001", "600", "0000A8C0", "00FFFFFF");
    // In these cases, default routes win over local-network routes whatever the metrics, IPv4 is
    // preferred to IPv6, and among candidates the lowest unsigned metric wins. For example, wwan0
    // at 50 beats eth0 at 100 and wlan0 at 600.
    const LinkCase cases[] = {
        { "wired", ipv4Route("eth0", "0003", "100"), {}, Link::Other },
        { "wi-fi", ipv4Route("wlan0", "0003", "600"), {}, Link::WiFi },
        { "wi-fi told by its phy", ipv4Route("wlp2s0", "0003", "600"), {}, Link::WiFi },
        { "mobile data", ipv4Route("wwan0", "0001", "700"), {}, Link::Mobile },
        { "the lowest metric leads",
            ipv4Route("wlan0", "0003", "600") + ipv4Route("wwan0", "0003", "50")
                + ipv4Route("eth0", "0003", "100"),
            {}, Link::Mobile },
        { "IPv6 only", {}, ipv6Route("wlan0", "00000003"), Link::WiFi },
        { "IPv4 before IPv6", ipv4Route("eth0", "0003", "100"), ipv6Route("wwan0", "00000003"),
            Link::Other },
        { "no routes at all", {}, {}, Link::None },
        { "a default route that is down", ipv4Route("eth0", "0002", "0"), {}, Link::None },
        { "rejecting defaults", ipv4Route("eth0", "0201", "0"), ipv6Route("lo", "00200200"),
            Link::None },
        { "a default on loopback", ipv4Route("lo", "0001", "0"), ipv6Route("lo", "00000001"),
            Link::None },
        // `ip route add blackhole default`: no device, and only the up flag.
        { "a blackhole default", ipv4Route("*", "0001", "0"), {}, Link::None },
        { "a blackhole default does not lead",
            ipv4Route("*", "0001", "0") + ipv4Route("wlan0", "0003", "600"), {}, Link::WiFi },
        { "a metric of 2^32 - 1", ipv4Route("wlan0", "0003", "4294967295"), {}, Link::WiFi },
        { "a metric of 2^32 - 1 written signed", ipv4Route("wlan0", "0003", "-1"), {}, Link::WiFi },
        { "a metric of 2^31 written signed", ipv4Route("wwan0", "0003", "-2147483648"), {},
            Link::Mobile },
        { "a metric written signed is still the largest",
            ipv4Route("wwan0", "0003", "-1") + ipv4Route("eth0", "0003", "2147483647"), {},
            Link::Other },
        // Up with an address but no gateway: the devices on its network can be reached.
        { "a wired local network", ipv4Lan, ipv6Route("eth0", "00000001", "40", kLinkLocal),
            Link::Other },
        { "a wi-fi local network", wlanLan, {}, Link::WiFi },
        { "an IPv6 local network", {}, ipv6Route("wlan0", "00000001", "40", kUniqueLocal),
            Link::WiFi },
        { "a default route leads a local network", wlanLan + ipv4Route("wwan0", "0003", "700"), {},
            Link::Mobile },
        { "the lowest metric's local network leads", wlanLan + ipv4Lan, {}, Link::Other },
        { "a local network on a link without carrier",
            ipv4Route("tun0", "0001", "0", "0000080A", "00FFFFFF"), {}, Link::None },
        { "a local network on a link sysfs does not show",
            ipv4Route("veth9", "0001", "0", "0000080A", "00FFFFFF"), {}, Link::None },
        { "link-local, multicast and an own address only", {},
            ipv6Route("eth0", "00000001", "40", kLinkLocal)
                + ipv6Route("eth0", "00000001", "08", kMulticast)
                + ipv6Route("eth0", "80200001", "80", kOwnAddress),
            Link::None },
        // What an empty network namespace with loopback up shows.
        { "loopback only", {},
            ipv6Route("lo", "00200200")
                + ipv6Route("lo", "80200001", "80", QByteArray(31, '0') + '1'),
            Link::None },
        { "a blackhole local network", ipv4Route("*", "0001", "0", "0000080A", "00FFFFFF"), {},
            Link::None },
    };
    // Every case gets a fresh root with the same devices, so only the route rows differ.
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.devices();
        system.routes(c.ipv4, c.ipv6);
        SystemNetwork network(system.root());
        // The route files exist, so the system counts as readable even when no link is found.
        EXPECT_TRUE(network.isReadable());
        EXPECT_EQ(network.link(), c.expected);
    }
}

struct PointToPointCase
{
    const char* name;
    const char* interface; // of the default route
    QByteArray pppoe; // /proc/net/pppoe
    QByteArray l2tp; // /proc/net/pppol2tp
    Link expected;
};

// The kernel's session lists of PPP carried over Ethernet (a DSL line) and over L2TP
// (a VPN); the L2TP list names the PPP link of each session.
const QByteArray kPppoeHeader = "Id       Address              Device\n";
// The Device column names the Ethernet link that carries the session.
const QByteArray kPppoeSession = kPppoeHeader + "00001A2B 00:11:22:33:44:55     eth0\n";
const QByteArray kL2tpHeader
    = "PPPoL2TP driver info, V2.0\n"
      "TUNNEL name, user-data-ok session-count\n"
      " debug tx-pkts/bytes/errs rx-pkts/bytes/errs\n"
      "  SESSION name, addr/port src-tid/sid dest-tid/sid state user-data-ok\n"
      "   mtu/mru/rcvseq/sendseq/lns debug reorderto\n"
      "   nr/ns tx-pkts/bytes/errs rx-pkts/bytes/errs\n";
// Builds a list with one tunnel and one session; its last line names the PPP link the session runs
// on.
QByteArray l2tpSessionOn(const char* interface)
{
    return kL2tpHeader + "\nTUNNEL 'vpn', Y 1\n 00000000 0/0/0 0/0/0\n"
        + "  SESSION 'vpn', 198.51.100.7/1701 4/5 6/7 UP Y\n   1400/1400/0/0/0 0 0\n"
        + "   0/0 0/0/0 0/0/0\n   interface " + interface + '\n';
}

TEST(SystemNetwork, AModemsPointToPointLinkIsMobileData)
{
    // A PPP or raw-IP link counts as mobile data. It reads as Other when a PPPoE session is
    // listed, or when an L2TP session names that link. An L2TP session on ppp1 leaves ppp0 as
    // mobile.
    const PointToPointCase cases[] = {
        { "a modem's PPP link", "ppp0", {}, {}, Link::Mobile },
        { "no PPP sessions over a network", "ppp0", kPppoeHeader, kL2tpHeader, Link::Mobile },
        { "a modem's raw IP link", "rmnet_data0", {}, {}, Link::Mobile },
        { "a tunnel", "tun1", {}, {}, Link::Other },
        { "a WireGuard link", "wg0", {}, {}, Link::Other },
        { "PPP over Ethernet", "ppp0", kPppoeSession, {}, Link::Other },
        { "PPP over L2TP", "ppp1", {}, l2tpSessionOn("ppp1"), Link::Other },
        { "a modem beside an L2TP session", "ppp0", {}, l2tpSessionOn("ppp1"), Link::Mobile },
    };
    for (const PointToPointCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.devices();
        system.pointToPointDevices();
        // The default route is up, has no gateway and uses metric 0, on the case's link.
        system.routes(ipv4Route(c.interface, "0001", "0"));
        // A null list leaves the file absent. The header-only lists are written, to show that an
        // empty list does not change the result.
        if (!c.pppoe.isNull())
            system.write(QStringLiteral("proc/net/pppoe"), c.pppoe);
        if (!c.l2tp.isNull())
            system.write(QStringLiteral("proc/net/pppol2tp"), c.l2tp);
        SystemNetwork network(system.root());
        EXPECT_EQ(network.link(), c.expected);
    }
}

TEST(SystemNetwork, ASystemWithoutRoutingTablesIsNotRead)
{
    FakeSystem system;
    system.devices();
    SystemNetwork network(system.root());
    // Without the route files, the system is neither readable nor followed, and link() reports
    // None rather than guessing.
    EXPECT_FALSE(network.isReadable());
    EXPECT_FALSE(network.isFollowing());
    EXPECT_EQ(network.link(), Link::None);
}

TEST(SystemNetwork, ARereadAnnouncesALinkThatChanged)
{
    FakeSystem system;
    system.devices();
    system.routes(ipv4Route("wlan0", "0003", "600"));
    SystemNetwork network(system.root());
    QSignalSpy changes(&network, &SystemNetwork::linkChanged);

    // The first reread finds the same Wi-Fi link, so nothing is emitted.
    network.reread();
    system.routes({});
    network.reread();
    // A second reread with the same empty tables emits nothing. That leaves exactly two changes:
    // None, then Mobile.
    network.reread();
    system.routes(ipv4Route("wwan0", "0003", "700"));
    network.reread();

    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).value<Link>(), Link::None);
    EXPECT_EQ(changes.at(1).at(0).value<Link>(), Link::Mobile);
    EXPECT_EQ(network.link(), Link::Mobile);
}

TEST(SystemNetwork, WithoutAFollowerEveryReadingReadsTheTables)
{
    FakeSystem system;
    system.devices();
    system.routes({});
    // Follow::Never turns off change following, so each call to link() reads the tables again and
    // announces any change itself.
    SystemNetwork network(system.root(), SystemNetwork::Follow::Never);
    QSignalSpy changes(&network, &SystemNetwork::linkChanged);
    EXPECT_FALSE(network.isFollowing());
    EXPECT_EQ(network.link(), Link::None);

    // Wi-Fi comes back; nothing says so but the tables.
    system.routes(ipv4Route("wlan0", "0003", "600"));
    EXPECT_EQ(network.link(), Link::WiFi);
    // IPv4 is empty here, so the IPv6 default on wwan0 decides the link.
    system.routes({}, ipv6Route("wwan0", "00000003"));
    EXPECT_EQ(network.link(), Link::Mobile);

    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).value<Link>(), Link::WiFi);
    EXPECT_EQ(changes.at(1).at(0).value<Link>(), Link::Mobile);
}

} // namespace
