#pragma once

#include <QObject>
#include <QString>
#include <optional>

class KernelRoute;
class QHostAddress;
class QSocketNotifier;

// The device's network as the Linux kernel shows it. The kernel's own routing, its
// rules and every table they name included, tells which way traffic leaves for the
// internet at large (IPv4 first, else IPv6); the interface it leaves by tells Wi-Fi or
// mobile data (a link the kernel marks wwan, or a modem's own PPP or raw-IP link; a
// tunnel's point-to-point link is not one). Where the kernel cannot be asked, the
// default route of its main tables in /proc stands in. Without a way out, a link that
// is up with an address of its own (a route to its local network, no gateway) is a
// network too: the devices on it can be reached. Route, rule and link changes arrive
// on a netlink socket. No plugin, no D-Bus, no thread: the start can afford the
// reading. Main thread only.
class SystemNetwork final : public QObject
{
    Q_OBJECT
public:
    enum class Link { None, WiFi, Mobile, Other };
    Q_ENUM(Link)
    // Kernel: changes come on a netlink socket where the kernel opens one. Never: as
    // where it refuses (a sandbox's filter), so every reading reads the tables.
    enum class Follow { Kernel, Never };

    // root: where proc/ and sys/ are looked for ("/" on a device, a folder in tests).
    // Only "/" has a kernel behind it to ask; a folder's tables are read instead.
    explicit SystemNetwork(const QString& root = QStringLiteral("/"),
        Follow follow = Follow::Kernel, QObject* parent = nullptr);
    ~SystemNetwork() override;

    // False where the system shows no routing table (no /proc, not Linux).
    [[nodiscard]] bool isReadable() const { return m_readable; }
    // The link now. Without a follower nothing tells of changes, so the tables are read
    // again (and a change announced) at every call.
    [[nodiscard]] Link link();
    // True while the kernel tells this instance of changes.
    [[nodiscard]] bool isFollowing() const { return m_notifier != nullptr; }

    // Reads the state again; announces a link that changed.
    void reread();

    // The interface of the default route in the main tables' text (/proc/net/route,
    // /proc/net/ipv6_route); empty without one. Rejecting routes, blackholes and
    // loopback count as none.
    [[nodiscard]] static QString defaultInterface(
        const QByteArray& ipv4Routes, const QByteArray& ipv6Routes);
    // The interfaces with a route to a local network of theirs, lowest metric first
    // (IPv4 before IPv6). IPv6's link-local and multicast routes, which every link
    // has, and routes to this machine's own addresses do not count.
    [[nodiscard]] static QStringList localInterfaces(
        const QByteArray& ipv4Routes, const QByteArray& ipv6Routes);

signals:
    void linkChanged(SystemNetwork::Link link);

private:
    void follow();
    void drain();
    [[nodiscard]] Link read() const;
    // The interface traffic leaves by for the internet at large; empty for none.
    [[nodiscard]] QString wayOut() const;
    // The kernel's interface for `address`: empty for no way out, nothing where the
    // kernel could not be asked.
    [[nodiscard]] static std::optional<QString> askKernel(
        KernelRoute& kernel, const QHostAddress& address);
    [[nodiscard]] Link kindOf(const QString& interface) const;
    [[nodiscard]] bool isModemLink(const QString& interface) const;
    [[nodiscard]] bool isCarriedOverNetwork(const QString& pppInterface) const;
    [[nodiscard]] bool isUp(const QString& interface) const;

    QString m_root;
    bool m_readable = false;
    bool m_asksKernel = false;
    Link m_link = Link::None;
    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
};
