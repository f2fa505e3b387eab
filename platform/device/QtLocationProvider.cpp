/*
 * Adapts a PositionSource from the location module to LocationProvider. The constructor takes
 * ownership by parenting the source to the provider. It wires the source's position, error and
 * methods-changed events to deliverFix, onSourceError and onMethodsChanged. It also records
 * whether services are enabled, so onMethodsChanged emits servicesEnabledChanged only on a real
 * change. With a null source the provider reports services disabled, and start and stop do
 * nothing.
 */
#include "platform/device/QtLocationProvider.h"

#include "platform/modules/ModuleLoader.h"
#include "platform/modules/location/LocationModuleApi.h"

namespace {

PositionSource* defaultSource()
{
    LocationModuleApi* api = QtLocationProvider::module();
    return api ? api->createDefaultSource() : nullptr;
}

LocationFix fixOf(const PositionSource::Sample& sample)
{
    return LocationFix::at(
        sample.latitude, sample.longitude, sample.horizontalAccuracy, sample.timestamp);
}

} // namespace

LocationModuleApi* QtLocationProvider::module()
{
    return ModuleLoader::module<LocationModuleApi>(
        "duv-location", DUV_LOCATION_MODULE_ENTRY, "location services are off");
}

QtLocationProvider::QtLocationProvider(QObject* parent)
    : QtLocationProvider(defaultSource(), parent)
{ }

QtLocationProvider::QtLocationProvider(PositionSource* source, QObject* parent)
    : LocationProvider(parent)
    , m_source(source)
{
    if (!m_source)
        return;
    m_source->setParent(this);
    PositionSource::Events events;
    events.position = [this](const PositionSource::Sample& sample) {
        // A delivered position shows that access was granted, so authorization moves to
        // Authorized.
        m_authorization = Authorization::Authorized;
        deliverFix(fixOf(sample));
    };
    events.error = [this](PositionSource::Error error) { onSourceError(int(error)); };
    events.methodsChanged = [this] { onMethodsChanged(); };
    m_source->setEvents(std::move(events));
    // This baseline stops the first methods-changed event from emitting when nothing actually
    // changed.
    m_enabled = servicesEnabled();
}

QtLocationProvider::~QtLocationProvider()
{
    if (m_source) {
        // Clearing the events first means stopping the source cannot call back into this provider
        // while it is being destroyed.
        m_source->setEvents({});
        if (isActive())
            m_source->stopUpdates();
    }
}

PositionSource* QtLocationProvider::source() const
{
    return m_source;
}

bool QtLocationProvider::servicesEnabled() const
{
    // m_source is a QPointer, so a source deleted elsewhere reads as null here.
    return m_source && !m_closed && m_source->hasMethods();
}

QString QtLocationProvider::sourceName() const
{
    return m_source ? m_source->sourceName() : QString();
}

void QtLocationProvider::startSource()
{
    if (m_source)
        m_source->startUpdates();
}

void QtLocationProvider::stopSource()
{
    if (m_source)
        m_source->stopUpdates();
}

void QtLocationProvider::onSourceError(int error)
{
    switch (PositionSource::Error(error)) {
    case PositionSource::Error::AccessDenied:
        m_authorization = Authorization::Denied;
        deliverError(Error::AccessDenied);
        return;
    case PositionSource::Error::Closed:
        // m_closed makes servicesEnabled() false. The enabled-change signal is emitted before the
        // error reaches listeners.
        m_closed = true;
        onMethodsChanged();
        deliverError(Error::SourceClosed);
        return;
    case PositionSource::Error::Timeout:
        deliverError(Error::Timeout);
        return;
    case PositionSource::Error::Unknown:
        deliverError(Error::Unknown);
        return;
    }
}

void QtLocationProvider::onMethodsChanged()
{
    const bool enabled = servicesEnabled();
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit servicesEnabledChanged(enabled);
}
