#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHostAddress>
#include <QString>

// Which way the kernel would send a packet to an address, its rules and every table
// they name included: the question `ip route get` asks over rtnetlink. Asking sends
// nothing to the address. Linux only; elsewhere every answer is Unknown.
class KernelRoute final
{
public:
    struct Answer
    {
        enum class Kind {
            Unknown, // not asked, or an answer that could not be read
            Leaves, // out by interfaceIndex
            NoWayOut, // no route, a blackhole, unreachable or prohibit route, or this machine
        };
        Kind kind = Kind::Unknown;
        int interfaceIndex = 0;

        friend bool operator==(const Answer&, const Answer&) = default;
    };

    // Opens the socket this instance asks on; where the kernel refuses it, every
    // answer is Unknown.
    KernelRoute();
    ~KernelRoute();
    KernelRoute(const KernelRoute&) = delete;
    KernelRoute& operator=(const KernelRoute&) = delete;

    [[nodiscard]] Answer ask(const QHostAddress& address);
    // The name of the interface numbered `index`; empty where there is none.
    [[nodiscard]] QString interfaceName(int index) const;

    // The request for `address` (IPv4 or IPv6), numbered `sequence`; empty for others.
    [[nodiscard]] static QByteArray request(const QHostAddress& address, quint32 sequence);
    // The answer in the kernel's reply to request `sequence`; messages of other
    // numbers are passed over, and a reply cut short reads as Unknown.
    [[nodiscard]] static Answer answerIn(QByteArrayView reply, quint32 sequence);

private:
    int m_socket = -1;
    quint32 m_sequence = 0;
};
