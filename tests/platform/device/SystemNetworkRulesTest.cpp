// The reading against a real kernel: routing rules and tables built in a network
// namespace of the test's own, so nothing of the host's network is seen or touched.
#include "platform/device/SystemNetwork.h"

#include <QMetaEnum>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif

namespace {

using Link = SystemNetwork::Link;

// Compared by name, so that a failure reads (this file shares a batch with others).
std::string linkName(Link link)
{
    return QMetaEnum::fromType<Link>().valueToKey(int(link));
}

// A fresh network namespace entered by this thread, and the `ip` commands it runs
// there; the thread goes back home at the end. Only loopback and a veth pair live in
// it, so nothing leaves the machine. Where it cannot be made (not privileged, no
// `ip`, no veth), the test is skipped.
class OwnNetwork
{
public:
    OwnNetwork()
    {
#ifdef Q_OS_LINUX
        m_ip = QStandardPaths::findExecutable(QStringLiteral("ip"),
            { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin"),
                QStringLiteral("/bin") });
        if (m_ip.isEmpty()) {
            m_unusable = "no ip command";
            return;
        }
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (m_home < 0 || ::unshare(CLONE_NEWNET) != 0) {
            m_unusable = "no network namespace of our own";
            return;
        }
        m_entered = true;
        // Addresses without their networks' routes: each case says where those go.
        for (const char* setup : { "link set lo up", "link add duvnet0 type veth peer name duvnet1",
                 "link set duvnet1 up", "link set duvnet0 up",
                 "addr add 10.200.0.2/24 dev duvnet0 noprefixroute",
                 "-6 addr add fd00:200::2/64 dev duvnet0 nodad noprefixroute" })
            if (!run(setup)) {
                m_unusable = "no veth link";
                return;
            }
#else
        m_unusable = "not Linux";
#endif
    }
    ~OwnNetwork()
    {
#ifdef Q_OS_LINUX
        if (m_entered)
            ::setns(m_home, CLONE_NEWNET);
        if (m_home >= 0)
            ::close(m_home);
#endif
    }
    OwnNetwork(const OwnNetwork&) = delete;
    OwnNetwork& operator=(const OwnNetwork&) = delete;

    [[nodiscard]] const char* unusable() const
    {
        return m_unusable;
    }

    // Runs `ip` with the words of `arguments`; a failure fails the test.
    bool ip(const char* arguments)
    {
        const bool ran = run(arguments);
        if (!ran)
            ADD_FAILURE() << "ip " << arguments << ": " << m_error.constData();
        return ran;
    }

private:
    bool run(const char* arguments)
    {
        QProcess process;
        process.start(m_ip, QString::fromLatin1(arguments).split(u' '));
        const bool ran = process.waitForFinished() && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
        m_error = process.readAllStandardError();
        return ran;
    }

    QByteArray m_error;
    QString m_ip;
    int m_home = -1;
    bool m_entered = false;
    const char* m_unusable = nullptr;
};

struct RulesCase
{
    const char* name;
    std::vector<const char*> commands; // `ip` arguments, in order
    Link expected;
};

TEST(SystemNetwork, TheKernelsRoutingRulesDecide)
{
    const RulesCase cases[] = {
        { "address and default in a table a rule names",
            { "route add 10.200.0.0/24 dev duvnet0 table 100",
                "route add default via 10.200.0.1 dev duvnet0 table 100",
                "rule add lookup 100 pref 100" },
            Link::Other },
        { "the same table that no rule names",
            { "route add 10.200.0.0/24 dev duvnet0 table 100",
                "route add default via 10.200.0.1 dev duvnet0 table 100" },
            Link::None },
        { "IPv6 only, in a table a rule names",
            { "-6 route add fd00:200::/64 dev duvnet0 table 100",
                "-6 route add default via fd00:200::1 dev duvnet0 table 100",
                "-6 rule add lookup 100 pref 100" },
            Link::Other },
        { "an IPv6 table that no rule names",
            { "-6 route add fd00:200::/64 dev duvnet0 table 100",
                "-6 route add default via fd00:200::1 dev duvnet0 table 100" },
            Link::None },
        { "a rule's table without a default falls through to main",
            { "route add 10.99.0.0/16 dev duvnet0 table 100", "rule add lookup 100 pref 100",
                "route add 10.200.0.0/24 dev duvnet0",
                "route add default via 10.200.0.1 dev duvnet0" },
            Link::Other },
        { "a rule's blackhole stops the main default",
            { "route add blackhole default table 101", "rule add lookup 101 pref 100",
                "route add 10.200.0.0/24 dev duvnet0",
                "route add default via 10.200.0.1 dev duvnet0" },
            Link::None },
        { "a rule's unreachable default",
            { "route add unreachable default table 101", "rule add lookup 101 pref 100" },
            Link::None },
        { "a blackhole default in main", { "route add blackhole default" }, Link::None },
        { "a default out by loopback",
            { "route add default dev lo table 100", "rule add lookup 100 pref 100" }, Link::None },
        { "loopback and a link without routes", {}, Link::None },
    };
    for (const RulesCase& c : cases) {
        SCOPED_TRACE(c.name);
        OwnNetwork network;
        if (network.unusable())
            GTEST_SKIP() << network.unusable();
        for (const char* command : c.commands)
            ASSERT_TRUE(network.ip(command));
        SystemNetwork reading;
        EXPECT_EQ(linkName(reading.link()), linkName(c.expected));
    }
}

TEST(SystemNetwork, ANewRuleIsFollowed)
{
    OwnNetwork network;
    if (network.unusable())
        GTEST_SKIP() << network.unusable();
    ASSERT_TRUE(network.ip("route add 10.200.0.0/24 dev duvnet0 table 100"));
    ASSERT_TRUE(network.ip("route add default via 10.200.0.1 dev duvnet0 table 100"));
    SystemNetwork reading;
    if (!reading.isFollowing())
        GTEST_SKIP() << "no netlink follower";
    ASSERT_EQ(linkName(reading.link()), linkName(Link::None));
    QSignalSpy changes(&reading, &SystemNetwork::linkChanged);

    ASSERT_TRUE(network.ip("rule add lookup 100 pref 100"));

    ASSERT_TRUE(changes.wait());
    EXPECT_EQ(linkName(changes.at(0).at(0).value<Link>()), linkName(Link::Other));
}

} // namespace
