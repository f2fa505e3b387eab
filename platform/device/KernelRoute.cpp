/*
 * Asks the Linux kernel over an rtnetlink socket which way a packet to an address would go, and
 * reads the reply. ask() builds an RTM_GETROUTE message with request() and sends it on the socket
 * opened in the constructor. It reads the reply without waiting and hands it to answerIn(), which
 * finds the message with the same sequence number and passes a route to answerOfRoute(). request()
 * and answerIn() are static and use no socket, so they work on bytes alone. On other systems every
 * method returns empty or Unknown.
 */
#include "platform/device/KernelRoute.h"

#include <algorithm>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX

namespace {

// A route reply holds a handful of attributes; this is room for many times that.
constexpr int kReplyRoom = 8192;

// Copies out of the byte buffer instead of casting, so a header at any offset is read without
// alignment or aliasing trouble.
template <typename T> T copyOf(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The kernel's errors for a lookup that ends without a way: no route, an unreachable,
// blackhole or prohibit route.
bool isNoWay(int error)
{
    return error == ENETUNREACH || error == EHOSTUNREACH || error == EINVAL || error == EACCES;
}

KernelRoute::Answer answerOfRoute(const char* message, quint32 length)
{
    using Kind = KernelRoute::Answer::Kind;
    // Attributes start after the netlink header and the rtmsg; a message too short to hold both
    // reads as Unknown.
    const quint32 header = NLMSG_LENGTH(sizeof(rtmsg));
    if (length < header)
        return {};
    const auto route = copyOf<rtmsg>(message + NLMSG_HDRLEN);
    // Only a unicast route leaves; a local one is this machine's own address.
    if (route.rtm_type != RTN_UNICAST)
        return { Kind::NoWayOut };
    quint32 at = header;
    while (length - at >= sizeof(rtattr)) {
        const auto attribute = copyOf<rtattr>(message + at);
        // An attribute shorter than its own header, or one running past the message, ends the walk
        // as Unknown instead of being read beyond the message.
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > length - at)
            return {};
        // The first output-interface attribute decides. An index of 0 or below reads as Unknown.
        if (attribute.rta_type == RTA_OIF && attribute.rta_len >= RTA_LENGTH(sizeof(int))) {
            const int index = copyOf<int>(message + at + RTA_LENGTH(0));
            return index > 0 ? KernelRoute::Answer { Kind::Leaves, index } : KernelRoute::Answer {};
        }
        // The clamp keeps at no larger than length, so length - at never wraps when alignment
        // padding passes the end.
        at += std::min<quint32>(RTA_ALIGN(attribute.rta_len), length - at);
    }
    return {};
}

} // namespace

QByteArray KernelRoute::request(const QHostAddress& address, quint32 sequence)
{
    QByteArray destination;
    rtmsg route {};
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 ipv4 = htonl(address.toIPv4Address());
        destination = QByteArray(reinterpret_cast<const char*>(&ipv4), sizeof ipv4);
        route.rtm_family = AF_INET;
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        const Q_IPV6ADDR ipv6 = address.toIPv6Address();
        destination = QByteArray(reinterpret_cast<const char*>(ipv6.c), sizeof ipv6.c);
        route.rtm_family = AF_INET6;
    } else {
        return {};
    }
    // 32 bits for IPv4 and 128 for IPv6: the whole address is the destination prefix.
    route.rtm_dst_len = quint8(destination.size() * 8);

    rtattr attribute {};
    attribute.rta_type = RTA_DST;
    attribute.rta_len = RTA_LENGTH(destination.size());
    nlmsghdr header {};
    // With a 16-byte netlink header and a 12-byte rtmsg, an IPv4 request is 28 + RTA_SPACE(4) = 36
    // bytes and an IPv6 one is 28 + RTA_SPACE(16) = 48 bytes.
    header.nlmsg_len = NLMSG_LENGTH(sizeof route) + RTA_SPACE(destination.size());
    header.nlmsg_type = RTM_GETROUTE;
    header.nlmsg_flags = NLM_F_REQUEST;
    header.nlmsg_seq = sequence;

    QByteArray message(qsizetype(header.nlmsg_len), '\0');
    char* at = message.data();
    std::memcpy(at, &header, sizeof header);
    std::memcpy(at + NLMSG_HDRLEN, &route, sizeof route);
    at += NLMSG_LENGTH(sizeof route);
    std::memcpy(at, &attribute, sizeof attribute);
    std::memcpy(at + RTA_LENGTH(0), destination.constData(), size_t(destination.size()));
    return message;
}

KernelRoute::Answer KernelRoute::answerIn(QByteArrayView reply, quint32 sequence)
{
    const char* data = reply.data();
    // Reading stops at kReplyRoom bytes, the size of the buffer ask() receives into.
    const quint32 size = quint32(std::min<qsizetype>(reply.size(), kReplyRoom));
    quint32 at = 0;
    while (size - at >= sizeof(nlmsghdr)) {
        const auto header = copyOf<nlmsghdr>(data + at);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > size - at)
            return {};
        if (header.nlmsg_seq == sequence) {
            if (header.nlmsg_type == RTM_NEWROUTE)
                return answerOfRoute(data + at, header.nlmsg_len);
            if (header.nlmsg_type != NLMSG_ERROR
                || header.nlmsg_len < NLMSG_LENGTH(sizeof(nlmsgerr)))
                return {};
            // The kernel stores the error negated. A code of 0 is an acknowledgement and, like any
            // code outside isNoWay(), reads as Unknown.
            const int error = -copyOf<nlmsgerr>(data + at + NLMSG_HDRLEN).error;
            return isNoWay(error) ? Answer { Answer::Kind::NoWayOut } : Answer {};
        }
        at += std::min<quint32>(NLMSG_ALIGN(header.nlmsg_len), size - at);
    }
    return {};
}

KernelRoute::KernelRoute()
    : m_socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE))
{ }

KernelRoute::~KernelRoute()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

KernelRoute::Answer KernelRoute::ask(const QHostAddress& address)
{
    // The sequence advances even when nothing is sent, so each call uses a new number.
    const QByteArray message = request(address, ++m_sequence);
    if (m_socket < 0 || message.isEmpty())
        return {};
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(m_socket, message.constData(), size_t(message.size()), 0,
            reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel)
        != message.size())
        return {};
    // The kernel answers a route request before the sending call returns.
    char reply[kReplyRoom];
    ssize_t got = -1;
    // MSG_DONTWAIT never blocks: a reply that is not yet queued reads as Unknown. A call cut short
    // by a signal is retried.
    do
        got = ::recv(m_socket, reply, sizeof reply, MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    return got > 0 ? answerIn(QByteArrayView(reply, got), m_sequence) : Answer {};
}

QString KernelRoute::interfaceName(int index) const
{
    // Any socket answers this, the netlink one too: no socket more to open.
    ifreq request {};
    request.ifr_ifindex = index;
    // Indexes of 0 and below name no interface, so they are refused before the ioctl.
    if (m_socket < 0 || index <= 0 || ::ioctl(m_socket, SIOCGIFNAME, &request) != 0)
        return {};
    // strnlen stops at IFNAMSIZ, so a name that fills the whole field without a terminator is
    // still read within bounds.
    return QString::fromLatin1(request.ifr_name, qsizetype(strnlen(request.ifr_name, IFNAMSIZ)));
}

#else

QByteArray KernelRoute::request(const QHostAddress&, quint32)
{
    return {};
}

KernelRoute::Answer KernelRoute::answerIn(QByteArrayView, quint32)
{
    return {};
}

KernelRoute::KernelRoute() = default;

KernelRoute::~KernelRoute() = default;

KernelRoute::Answer KernelRoute::ask(const QHostAddress&)
{
    return {};
}

QString KernelRoute::interfaceName(int) const
{
    return {};
}

#endif
