#include "platform/device/QtLocationProvider.h"

QtLocationProvider::QtLocationProvider(QObject* parent)
    : QtLocationProvider(QGeoPositionInfoSource::createDefaultSource(nullptr), parent)
{ }

QtLocationProvider::QtLocationProvider(QGeoPositionInfoSource* source, QObject* parent)
    : LocationProvider(parent)
    , m_source(source)
{
    if (!m_source)
        return;
    m_source->setParent(this);
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this,
        &QtLocationProvider::onPositionUpdated);
    connect(
        m_source, &QGeoPositionInfoSource::errorOccurred, this, &QtLocationProvider::onSourceError);
    connect(m_source, &QGeoPositionInfoSource::supportedPositioningMethodsChanged, this,
        &QtLocationProvider::onMethodsChanged);
    m_enabled = servicesEnabled();
}

QtLocationProvider::~QtLocationProvider()
{
    if (m_source && isActive())
        m_source->stopUpdates();
}

bool QtLocationProvider::servicesEnabled() const
{
    return m_source && !m_closed
        && m_source->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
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

void QtLocationProvider::onPositionUpdated(const QGeoPositionInfo& info)
{
    if (!info.isValid())
        return;
    m_authorization = Authorization::Authorized;
    deliverFix(LocationFix::fromPositionInfo(info));
}

void QtLocationProvider::onSourceError(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::NoError:
        return;
    case QGeoPositionInfoSource::AccessError:
        m_authorization = Authorization::Denied;
        deliverError(Error::AccessDenied);
        return;
    case QGeoPositionInfoSource::ClosedError:
        m_closed = true;
        onMethodsChanged();
        deliverError(Error::SourceClosed);
        return;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        deliverError(Error::Timeout);
        return;
    case QGeoPositionInfoSource::UnknownSourceError:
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
