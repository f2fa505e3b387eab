#include "platform/device/SystemNetwork.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Link = SystemNetwork::Link;

const QByteArray kIpv4Header
    = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A row of /proc/net/route: a default route unless a destination and mask are given.
QByteArray ipv4Route(const char* interface, const char* flags, int metric,
    const char* destination = "00000000", const char* mask = "00000000")
{
    return QByteArray(interface) + '\t' + destination + "\t010200C0\t" + flags + "\t0\t0\t"
        + QByteArray::number(metric) + '\t' + mask + "\t0\t0\t0\n";
}

// A row of /proc/net/ipv6_route: a default route unless a prefix length is given.
QByteArray ipv6Route(const char* interface, const char* flags, const char* prefix = "00")
{
    const QByteArray zero(32, '0');
    return zero + ' ' + prefix + ' ' + zero + " 00 " + zero + " 00000400 00000001 00000000 " + flags
        + "     " + interface + '\n';
}

// A stand-in for / with the files the reading looks at.
class FakeSystem
{
public:
    void write(const QString& path, const QByteArray& text = {})
    {
        const QString full = m_dir.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void routes(const QByteArray& ipv4, const QByteArray& ipv6 = {})
    {
        write(QStringLiteral("proc/net/route"), kIpv4Header + ipv4);
        write(QStringLiteral("proc/net/ipv6_route"), ipv6);
    }
    // Interfaces the way sysfs tells their kinds apart.
    void devices()
    {
        write(QStringLiteral("sys/class/net/eth0/uevent"), "INTERFACE=eth0\nIFINDEX=2\n");
        write(QStringLiteral("sys/class/net/wlan0/uevent"), "DEVTYPE=wlan\nINTERFACE=wlan0\n");
        write(QStringLiteral("sys/class/net/wlan0/wireless/.keep"));
        write(QStringLiteral("sys/class/net/wlp2s0/phy80211/.keep"));
        write(QStringLiteral("sys/class/net/wwan0/uevent"), "DEVTYPE=wwan\nINTERFACE=wwan0\n");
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

TEST(SystemNetwork, TheDefaultRoutesInterfaceGivesTheLink)
{
    const LinkCase cases[] = {
        { "wired", ipv4Route("eth0", "0003", 100), {}, Link::Other },
        { "wi-fi", ipv4Route("wlan0", "0003", 600), {}, Link::WiFi },
        { "wi-fi told by its phy", ipv4Route("wlp2s0", "0003", 600), {}, Link::WiFi },
        { "mobile data", ipv4Route("wwan0", "0001", 700), {}, Link::Mobile },
        { "the lowest metric leads",
            ipv4Route("wlan0", "0003", 600) + ipv4Route("wwan0", "0003", 50)
                + ipv4Route("eth0", "0003", 100),
            {}, Link::Mobile },
        { "IPv6 only", {}, ipv6Route("wlan0", "00000003"), Link::WiFi },
        { "IPv4 before IPv6", ipv4Route("eth0", "0003", 100), ipv6Route("wwan0", "00000003"),
            Link::Other },
        { "no routes at all", {}, {}, Link::None },
        { "only the local network's route", ipv4Route("eth0", "0001", 0, "000200C0", "00FFFFFF"),
            ipv6Route("eth0", "00000001", "40"), Link::None },
        { "a default route that is down", ipv4Route("eth0", "0002", 0), {}, Link::None },
        { "rejecting defaults", ipv4Route("eth0", "0201", 0), ipv6Route("lo", "00200200"),
            Link::None },
        { "a default on loopback", ipv4Route("lo", "0001", 0), ipv6Route("lo", "00000001"),
            Link::None },
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        system.devices();
        system.routes(c.ipv4, c.ipv6);
        const SystemNetwork network(system.root());
        EXPECT_TRUE(network.isReadable());
        EXPECT_EQ(network.link(), c.expected);
    }
}

TEST(SystemNetwork, ASystemWithoutRoutingTablesIsNotRead)
{
    FakeSystem system;
    system.devices();
    const SystemNetwork network(system.root());
    EXPECT_FALSE(network.isReadable());
    EXPECT_FALSE(network.isFollowing());
    EXPECT_EQ(network.link(), Link::None);
}

TEST(SystemNetwork, ARereadAnnouncesALinkThatChanged)
{
    FakeSystem system;
    system.devices();
    system.routes(ipv4Route("wlan0", "0003", 600));
    SystemNetwork network(system.root());
    QSignalSpy changes(&network, &SystemNetwork::linkChanged);

    network.reread();
    system.routes({});
    network.reread();
    network.reread();
    system.routes(ipv4Route("wwan0", "0003", 700));
    network.reread();

    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).value<Link>(), Link::None);
    EXPECT_EQ(changes.at(1).at(0).value<Link>(), Link::Mobile);
    EXPECT_EQ(network.link(), Link::Mobile);
}

} // namespace
