#pragma once

#include "platform/device/LocationProvider.h"

#include <QGeoPositionInfoSource>
#include <QPointer>

// Positions from Qt Positioning. The default constructor takes the platform's
// default source; where none exists, or the one found offers no positioning
// method (geoclue without its service, say), the provider reports location
// services as disabled instead of waiting for fixes that never come.
class QtLocationProvider : public LocationProvider
{
    Q_OBJECT
public:
    explicit QtLocationProvider(QObject* parent = nullptr);
    // Takes ownership of `source`; nullptr means "no source on this device".
    explicit QtLocationProvider(QGeoPositionInfoSource* source, QObject* parent = nullptr);
    ~QtLocationProvider() override;

    [[nodiscard]] bool servicesEnabled() const override;
    [[nodiscard]] Authorization authorization() const override { return m_authorization; }
    // The Qt plugin's name ("geoclue2", "nmea" ...), empty without a source.
    [[nodiscard]] QString sourceName() const;

protected:
    void startSource() override;
    void stopSource() override;
    [[nodiscard]] QGeoPositionInfoSource* source() const { return m_source; }

private:
    void onPositionUpdated(const QGeoPositionInfo& info);
    void onSourceError(QGeoPositionInfoSource::Error error);
    void onMethodsChanged();

    QPointer<QGeoPositionInfoSource> m_source;
    Authorization m_authorization = Authorization::NotDetermined;
    bool m_closed = false;
    bool m_enabled = false;
};
