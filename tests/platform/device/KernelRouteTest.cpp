/*
 * Tests KernelRoute's netlink handling on Linux in three ways. It builds route replies byte by
 * byte and checks how answerIn classifies them, checks the layout of the RTM_GETROUTE request it
 * builds, and looks up interface names against the live kernel. answerIn yields Leaves with an
 * interface index, NoWayOut, or a default Answer for malformed, foreign or unclear replies. Only
 * messages whose sequence number matches the one asked about count.
 */
#include "platform/device/KernelRoute.h"

#include <cstring>
#include <gtest/gtest.h>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

using Answer = KernelRoute::Answer;
using Kind = Answer::Kind;

// Returns "?" for a value outside the three enumerators.
const char* nameOf(Kind kind)
{
    switch (kind) {
    case Kind::Unknown:
        return "Unknown";
    case Kind::Leaves:
        return "Leaves";
    case Kind::NoWayOut:
        return "NoWayOut";
    }
    return "?";
}

} // namespace

// Failures name the answer.
void PrintTo(const KernelRoute::Answer& answer, std::ostream* out)
{
    *out << nameOf(answer.kind) << " by " << answer.interfaceIndex;
}

namespace {

// The sequence number the reply helpers stamp by default and that answerIn is asked to match.
constexpr quint32 kSequence = 41;

template <typename T> QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// rta_len counts header plus payload without padding, while the bytes are padded to RTA_SPACE. A
// 4-byte RTA_OIF payload gives rta_len 8 and 8 bytes.
QByteArray attribute(unsigned short type, const QByteArray& payload)
{
    rtattr header {};
    header.rta_type = type;
    header.rta_len = RTA_LENGTH(payload.size());
    QByteArray bytes = bytesOf(header) + payload;
    bytes.resize(RTA_SPACE(payload.size()), '\0');
    return bytes;
}

QByteArray interfaceAttribute(int index)
{
    return attribute(RTA_OIF, bytesOf(index));
}

// nlmsg_len covers header and body but not the trailing alignment padding that resize adds.
QByteArray message(unsigned short type, const QByteArray& body, quint32 sequence = kSequence)
{
    nlmsghdr header {};
    header.nlmsg_len = NLMSG_HDRLEN + body.size();
    header.nlmsg_type = type;
    header.nlmsg_seq = sequence;
    QByteArray bytes = bytesOf(header) + body;
    bytes.resize(NLMSG_ALIGN(bytes.size()), '\0');
    return bytes;
}

// A route reply as `ip route get` receives it: the route's type and its attributes.
QByteArray route(unsigned char type, const QByteArray& attributes, quint32 sequence = kSequence)
{
    rtmsg body {};
    body.rtm_family = AF_INET;
    body.rtm_dst_len = 32;
    body.rtm_table = RT_TABLE_MAIN;
    body.rtm_type = type;
    return message(RTM_NEWROUTE, bytesOf(body) + attributes, sequence);
}

// Netlink carries errors as a negative errno, so callers pass the positive code.
QByteArray failure(int error, quint32 sequence = kSequence)
{
    nlmsgerr body {};
    body.error = -error;
    return message(NLMSG_ERROR, bytesOf(body), sequence);
}

struct ReplyCase
{
    const char* name;
    QByteArray reply;
    Answer expected;
};

TEST(KernelRoute, TheReplyTellsTheWay)
{
    const QByteArray destination = attribute(RTA_DST, QByteArray::fromHex("40000001"));
    const QByteArray table = attribute(RTA_TABLE, bytesOf(quint32(100)));
    const QByteArray out = route(RTN_UNICAST, destination + table + interfaceAttribute(3));
    // The same bytes as out, but with nlmsg_len claiming 64 bytes more than the reply holds.
    const QByteArray oversized = [&] {
        QByteArray bytes = out;
        nlmsghdr header;
        std::memcpy(&header, bytes.constData(), sizeof header);
        header.nlmsg_len += 64;
        std::memcpy(bytes.data(), &header, sizeof header);
        return bytes;
    }();
    rtattr endless {}; // a length of 0 would never move on
    endless.rta_type = RTA_TABLE;
    const Answer leaves3 { Kind::Leaves, 3 };
    const Answer noWay { Kind::NoWayOut };
    // Errors sort into two groups. ENETUNREACH, EHOSTUNREACH, EINVAL and EACCES give NoWayOut,
    // while EPERM and EAFNOSUPPORT leave the answer unknown. A local route also gives NoWayOut.
    const ReplyCase cases[] = {
        { "out by an interface", route(RTN_UNICAST, interfaceAttribute(3)), leaves3 },
        { "after other attributes", out, leaves3 },
        { "to this machine", route(RTN_LOCAL, destination + interfaceAttribute(1)), noWay },
        { "no route", failure(ENETUNREACH), noWay },
        { "an unreachable route", failure(EHOSTUNREACH), noWay },
        { "a blackhole", failure(EINVAL), noWay },
        { "a prohibit route", failure(EACCES), noWay },
        { "a refusal", failure(EPERM), {} },
        { "a family the kernel lacks", failure(EAFNOSUPPORT), {} },
        { "an earlier request's reply first", failure(EINVAL, kSequence - 1) + out, leaves3 },
        { "only another request's reply", route(RTN_UNICAST, interfaceAttribute(3), 7), {} },
        { "a route without an interface", route(RTN_UNICAST, destination), {} },
        { "interface 0", route(RTN_UNICAST, interfaceAttribute(0)), {} },
        { "a negative interface", route(RTN_UNICAST, interfaceAttribute(-2)), {} },
        { "nothing", {}, {} },
        { "cut in the header", out.left(8), {} },
        { "cut in the attributes", out.left(out.size() - 4), {} },
        { "a message longer than the reply", oversized, {} },
        { "an attribute of length 0", route(RTN_UNICAST, bytesOf(endless)), {} },
        { "an error cut short", failure(EINVAL).left(NLMSG_HDRLEN + 2), {} },
        { "a message of length 0", QByteArray(sizeof(nlmsghdr), '\0'), {} },
    };
    // SCOPED_TRACE tags each failure with the case's name.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KernelRoute::answerIn(c.reply, kSequence), c.expected);
    }
}

TEST(KernelRoute, TheRequestAsksForOneAddress)
{
    const struct
    {
        const char* address;
        unsigned char family;
        QByteArray bytes;
    } cases[] = {
        { "64.0.0.1", AF_INET, QByteArray::fromHex("40000001") },
        { "2000::1", AF_INET6, QByteArray::fromHex("20000000000000000000000000000001") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const QByteArray request
            = KernelRoute::request(QHostAddress(QString::fromLatin1(c.address)), 9);
        // After the header and rtmsg, the rest must be exactly one RTA_DST attribute holding the
        // address in network byte order.
        ASSERT_GE(request.size(), qsizetype(NLMSG_LENGTH(sizeof(rtmsg))));
        nlmsghdr header;
        std::memcpy(&header, request.constData(), sizeof header);
        EXPECT_EQ(header.nlmsg_len, quint32(request.size()));
        EXPECT_EQ(header.nlmsg_type, RTM_GETROUTE);
        EXPECT_EQ(header.nlmsg_flags, NLM_F_REQUEST);
        EXPECT_EQ(header.nlmsg_seq, 9u);
        rtmsg body;
        std::memcpy(&body, request.constData() + NLMSG_HDRLEN, sizeof body);
        EXPECT_EQ(body.rtm_family, c.family);
        // rtm_dst_len is the prefix length in bits: 32 for IPv4 and 128 for IPv6, which makes it a
        // host route.
        EXPECT_EQ(body.rtm_dst_len, c.bytes.size() * 8);
        const QByteArray destination = request.mid(NLMSG_LENGTH(sizeof(rtmsg)));
        EXPECT_EQ(destination.toHex(), attribute(RTA_DST, c.bytes).toHex());
    }
    // A null QHostAddress yields an empty request.
    EXPECT_TRUE(KernelRoute::request(QHostAddress(), 1).isEmpty());
}

TEST(KernelRoute, InterfacesAreNamedByTheirNumbers)
{
    KernelRoute kernel;
    // if_nametoindex returns 0 for an unknown name, so a missing loopback skips the test instead
    // of failing it.
    const int loopback = int(if_nametoindex("lo"));
    if (loopback == 0)
        GTEST_SKIP() << "no loopback interface";
    // An Unknown answer for localhost is read as netlink sockets being unavailable here.
    if (kernel.ask(QHostAddress::LocalHost).kind == Kind::Unknown)
        GTEST_SKIP() << "the kernel refuses netlink sockets";
    EXPECT_EQ(kernel.interfaceName(loopback), QStringLiteral("lo"));
    // Index 0 and negative indices name no interface.
    EXPECT_EQ(kernel.interfaceName(0), QString());
    EXPECT_EQ(kernel.interfaceName(-1), QString());
}

} // namespace

#endif
