#pragma once

#include "platform/device/SystemNetwork.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <optional>

// How the device reaches the network: Wi-Fi, mobile data or not at all.
//
// Source::System follows the system's own reading (SystemNetwork) where it has
// one. Where it has none, the fallback status answers, and that defaults to
// Wi-Fi: a desktop without a network-state service is not offline, and treating
// it so would stop an app at its "no network" alert for ever. Source::Manual
// (and setManualStatus() on either) reports a value set by hand, for tests,
// demos and a command-line override. Main thread only.
class Reachability final : public QObject
{
    Q_OBJECT
public:
    enum class Status { NotReachable, ViaWiFi, ViaMobile };
    Q_ENUM(Status)
    // SystemLater is System with the reading attached a moment after the event loop
    // starts; until then the fallback answers.
    // OnDemand loads it only once someone needs the system's reading: the first
    // status() read kLaterBackendDelayMs or more after construction (reads during the
    // start answer the fallback, as with SystemLater), a connection to statusChanged
    // (loaded when that delay has passed), or attachSystemBackend(). A run that never
    // asks after its start never reads the system.
    enum class Source { System, SystemLater, OnDemand, Manual };

    explicit Reachability(Source source = Source::System, QObject* parent = nullptr);
    ~Reachability() override;

    // The process-wide instance (OnDemand source), created on first use.
    [[nodiscard]] static Reachability& shared();
    // Drops the shared instance; the next shared() call makes a fresh one.
    static void resetForTests();

    // What the links say: the system's reading, the fallback or the manual value.
    [[nodiscard]] Status status() const;
    [[nodiscard]] bool isReachable() const { return status() != Status::NotReachable; }
    // The status for reaching `host` (a URL's host: a name or an address): status(),
    // except that a host on this machine needs no network and is reached, as over
    // Wi-Fi, whatever the links say.
    [[nodiscard]] Status statusToReach(const QString& host) const;
    // "localhost", 127.0.0.0/8 and ::1. This machine's other addresses belong to its
    // links: reachable while one is up, which the reading already tells.
    [[nodiscard]] static bool isOnThisMachine(const QString& host);
    // True when the system's reading answers for this instance.
    [[nodiscard]] bool hasSystemBackend() const { return m_system != nullptr; }
    // Loads the system backend now if this instance follows the system and has not
    // yet; announces a status that changed with it.
    void attachSystemBackend();
    // How long after construction a SystemLater instance loads its backend, and from
    // when on an OnDemand instance's reads and listeners load it.
    static constexpr int kLaterBackendDelayMs = 2000;

    // Overrides the system until clearManualStatus().
    void setManualStatus(Status status);
    void clearManualStatus();
    [[nodiscard]] const std::optional<Status>& manualStatus() const { return m_manual; }

    // Answers while the system gives no usable reading; ViaWiFi unless set.
    void setFallbackStatus(Status status);
    [[nodiscard]] Status fallbackStatus() const { return m_fallback; }

    // The status for a system reading: any link but mobile data counts as Wi-Fi (a
    // wired desktop is not on a metered network).
    [[nodiscard]] static Status statusFor(SystemNetwork::Link link);

signals:
    void statusChanged(Reachability::Status status);

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    void refresh();
    // OnDemand: loads the backend for a reading once the start is over (one try).
    void attachForReading();

    std::unique_ptr<SystemNetwork> m_system;
    bool m_followsSystem = false;
    bool m_loadsOnDemand = false;
    bool m_demandTried = false;
    QElapsedTimer m_age;
    std::optional<Status> m_manual;
    Status m_fallback = Status::ViaWiFi;
    Status m_last = Status::ViaWiFi;
};
