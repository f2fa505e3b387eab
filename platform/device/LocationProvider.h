#pragma once

#include "platform/device/LocationFix.h"

#include <QObject>
#include <functional>
#include <optional>

class Timer;

// A source of device positions (WGS-84), driven like the phone's location
// manager: one fresh fix on request, or continuous updates, pausable. Fixes and
// errors are always delivered from the event loop, never from inside the call
// that started the updates. Main thread only.
//
// Subclasses start and stop the real source and hand what it reports to
// deliverFix() / deliverError(); this class keeps the mode, the single-update
// time-out and the distance filter, and drops anything that arrives while idle
// or paused.
class LocationProvider : public QObject
{
    Q_OBJECT
public:
    enum class Authorization { NotDetermined, Denied, Authorized };
    enum class Error {
        ServicesDisabled, // no position source on this device, or it is switched off
        AccessDenied, // the user or the system refused access
        Timeout, // no fix within the single-update time-out
        SourceClosed, // the source went away while running
        Unknown,
    };
    Q_ENUM(Error)
    enum class Mode { Idle, Single, Continuous };

    static constexpr int kDefaultSingleUpdateTimeoutMs = 30000;

    explicit LocationProvider(QObject* parent = nullptr);
    ~LocationProvider() override;

    // Whether positions can be had at all (the "location services" switch).
    [[nodiscard]] virtual bool servicesEnabled() const = 0;
    [[nodiscard]] virtual Authorization authorization() const = 0;

    // Restarts the source and delivers one fresh fix, or one error, then goes idle.
    void requestSingleUpdate();
    // Restarts the source for continuous updates; errors do not end them.
    void startUpdates();
    // Back to idle; anything still in flight is dropped.
    void stopUpdates();
    // While active: stops the source but keeps the mode for resume().
    void pause();
    // While paused: restarts the source in the paused mode.
    void resume();

    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] bool isPaused() const { return m_paused; }
    [[nodiscard]] bool isActive() const { return m_mode != Mode::Idle && !m_paused; }

    // Continuous updates skip fixes closer than this to the last one delivered;
    // 0 (the default) delivers every fix. A single update always delivers.
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    [[nodiscard]] double distanceFilter() const { return m_distanceFilter; }
    // A single update that sees no fix for this long ends with Error::Timeout.
    void setSingleUpdateTimeout(int ms) { m_singleTimeoutMs = ms; }
    [[nodiscard]] int singleUpdateTimeout() const { return m_singleTimeoutMs; }

    // The last fix delivered, if any.
    [[nodiscard]] const std::optional<LocationFix>& lastFix() const { return m_lastFix; }

signals:
    void fixUpdated(const LocationFix& fix);
    void errorOccurred(LocationProvider::Error error);
    void servicesEnabledChanged(bool enabled);

protected:
    // Called whenever updates (re)start or stop; the mode is already set.
    virtual void startSource() = 0;
    virtual void stopSource() = 0;

    // Hand a fix or an error of the source to the listeners. Both may be called
    // from inside startSource(): the delivery is then queued.
    void deliverFix(const LocationFix& fix);
    void deliverError(Error error);

private:
    void begin(Mode mode);
    void run();
    void halt();
    // Runs `emitNow` at once, or from the event loop while the source is starting
    // (dropped if the run ended by then).
    void dispatch(std::function<void()> emitNow);
    void emitFix(const LocationFix& fix);
    void emitError(Error error);

    Mode m_mode = Mode::Idle;
    bool m_paused = false;
    bool m_starting = false;
    // Bumped on every start and stop, so queued deliveries of an older run are dropped.
    quint64 m_run = 0;
    double m_distanceFilter = 0.0;
    int m_singleTimeoutMs = kDefaultSingleUpdateTimeoutMs;
    std::optional<LocationFix> m_lastFix;
    // The last fix of the current run, for the distance filter.
    std::optional<LocationFix> m_runFix;
    Timer* m_timeout = nullptr;
};
