#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// The device's network as the Linux kernel shows it, read from its own files: a
// default route (IPv4 first, else IPv6) means a network to reach, and the interface
// it leaves by tells Wi-Fi or mobile data. Route and link changes arrive on a
// netlink socket. No plugin, no D-Bus, no thread: the start can afford the reading.
// Main thread only.
class SystemNetwork final : public QObject
{
    Q_OBJECT
public:
    enum class Link { None, WiFi, Mobile, Other };
    Q_ENUM(Link)

    // root: where proc/ and sys/ are looked for ("/" on a device, a folder in tests).
    explicit SystemNetwork(const QString& root = QStringLiteral("/"), QObject* parent = nullptr);
    ~SystemNetwork() override;

    // False where the system shows no routing table (no /proc, not Linux).
    [[nodiscard]] bool isReadable() const { return m_readable; }
    [[nodiscard]] Link link() const { return m_link; }
    // True while the kernel tells this instance of changes.
    [[nodiscard]] bool isFollowing() const { return m_notifier != nullptr; }

    // Reads the state again; announces a link that changed.
    void reread();

    // The interface of the default route in the tables' text (/proc/net/route,
    // /proc/net/ipv6_route); empty without one. Rejecting routes and loopback count
    // as none.
    [[nodiscard]] static QString defaultInterface(
        const QByteArray& ipv4Routes, const QByteArray& ipv6Routes);

signals:
    void linkChanged(SystemNetwork::Link link);

private:
    void follow();
    void drain();
    [[nodiscard]] Link read() const;

    QString m_root;
    bool m_readable = false;
    Link m_link = Link::None;
    int m_socket = -1;
    QSocketNotifier* m_notifier = nullptr;
};
