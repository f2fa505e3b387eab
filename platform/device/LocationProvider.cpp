/*
 * Keeps the mode, pause and delivery rules shared by all position sources. begin() and resume() go
 * through run(), which stamps a new run number, starts the subclass's source or reports
 * ServicesDisabled, and arms the single-update timer. halt() stops the source and the timer and
 * bumps the run number. Deliveries from a subclass pass through dispatch(), then emitFix() or
 * emitError(), and both drop anything that arrives while inactive.
 */
#include "platform/device/LocationProvider.h"

#include "platform/kit/MainQueue.h"
#include "platform/kit/Timer.h"

LocationProvider::LocationProvider(QObject* parent)
    : QObject(parent)
    , m_timeout(new Timer(this))
{
    m_timeout->setSingleShot(true);
    // The Timeout goes through emitError(), so it is dropped if the provider went idle or paused
    // first.
    m_timeout->setCallback([this] { emitError(Error::Timeout); });
}

LocationProvider::~LocationProvider() = default;

void LocationProvider::requestSingleUpdate()
{
    begin(Mode::Single);
}

void LocationProvider::startUpdates()
{
    begin(Mode::Continuous);
}

void LocationProvider::stopUpdates()
{
    if (m_mode == Mode::Idle && !m_paused)
        return;
    halt();
    m_mode = Mode::Idle;
    m_paused = false;
}

void LocationProvider::pause()
{
    if (!isActive())
        return;
    halt();
    m_paused = true;
}

void LocationProvider::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    run();
}

void LocationProvider::deliverFix(const LocationFix& fix)
{
    if (!isActive() || !fix.hasValidCoordinate())
        return;
    dispatch([this, fix] { emitFix(fix); });
}

void LocationProvider::deliverError(Error error)
{
    if (!isActive())
        return;
    dispatch([this, error] { emitError(error); });
}

void LocationProvider::dispatch(std::function<void()> emitNow)
{
    // Outside startSource(), delivery is immediate. Inside it, delivery is posted with the current
    // run number, so a stop or restart before the event loop runs it discards it.
    if (!m_starting) {
        emitNow();
        return;
    }
    MainQueue::post(this, [this, run = m_run, emitNow = std::move(emitNow)] {
        if (run == m_run)
            emitNow();
    });
}

void LocationProvider::begin(Mode mode)
{
    halt();
    m_mode = mode;
    m_paused = false;
    // Clearing the run's fix lets the first fix of a new run pass the distance filter; resume()
    // keeps the old one.
    m_runFix.reset();
    run();
}

void LocationProvider::run()
{
    ++m_run;
    m_starting = true;
    if (servicesEnabled())
        startSource();
    else
        deliverError(Error::ServicesDisabled);
    m_starting = false;
    if (m_mode == Mode::Single && m_singleTimeoutMs > 0)
        m_timeout->start(m_singleTimeoutMs);
}

void LocationProvider::halt()
{
    if (isActive())
        stopSource();
    m_timeout->stop();
    ++m_run;
}

void LocationProvider::emitFix(const LocationFix& fix)
{
    if (!isActive())
        return;
    if (m_mode == Mode::Continuous && m_distanceFilter > 0.0 && m_runFix
        && m_runFix->distanceTo(fix) < m_distanceFilter)
        return;
    m_lastFix = fix;
    m_runFix = fix;
    // Go idle before telling anyone, so a listener may ask for the next fix at once.
    if (m_mode == Mode::Single)
        stopUpdates();
    emit fixUpdated(fix);
}

void LocationProvider::emitError(Error error)
{
    if (!isActive())
        return;
    if (m_mode == Mode::Single)
        stopUpdates();
    emit errorOccurred(error);
}
