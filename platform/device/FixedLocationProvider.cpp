/*
 * Serves a configured fix, or a configured failure, each time the base class starts the source.
 * Tests can also push fixes and errors through the same delivery path.
 */
#include "platform/device/FixedLocationProvider.h"

#include "platform/kit/Clock.h"

FixedLocationProvider::FixedLocationProvider(QObject* parent)
    : FixedLocationProvider(0.0, 0.0, parent)
{ }

FixedLocationProvider::FixedLocationProvider(double latitude, double longitude, QObject* parent)
    : LocationProvider(parent)
    , m_fix(LocationFix::at(latitude, longitude, kDefaultAccuracyMetres))
{ }

void FixedLocationProvider::setServicesEnabled(bool enabled)
{
    // Emits no signal when the value is unchanged.
    if (enabled == m_servicesEnabled)
        return;
    m_servicesEnabled = enabled;
    emit servicesEnabledChanged(enabled);
}

void FixedLocationProvider::push(const LocationFix& fix)
{
    deliverFix(stamped(fix));
}

void FixedLocationProvider::pushError(Error error)
{
    deliverError(error);
}

void FixedLocationProvider::startSource()
{
    ++m_startCount;
    // Deliveries here happen inside startSource(), so the base class queues them for the event
    // loop.
    if (!m_answers)
        return;
    if (m_failure)
        deliverError(*m_failure);
    else
        deliverFix(stamped(m_fix));
}

LocationFix FixedLocationProvider::stamped(LocationFix fix) const
{
    if (!fix.timestamp.isValid())
        fix.timestamp = Clock::now().toUTC();
    return fix;
}
