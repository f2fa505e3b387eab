#pragma once

#include "platform/device/LocationProvider.h"

#include <QPointer>

class LocationModuleApi;
class PositionSource;

// Positions from Qt Positioning, through the location module. The default
// constructor takes the platform's default source; where none exists, the one
// found offers no positioning method (geoclue without its service, say) or the
// module cannot be loaded, the provider reports location services as disabled
// instead of waiting for fixes that never come.
class QtLocationProvider : public LocationProvider
{
    Q_OBJECT
public:
    explicit QtLocationProvider(QObject* parent = nullptr);
    // Takes ownership of `source`; nullptr means "no source on this device".
    explicit QtLocationProvider(PositionSource* source, QObject* parent = nullptr);
    ~QtLocationProvider() override;

    [[nodiscard]] bool servicesEnabled() const override;
    [[nodiscard]] Authorization authorization() const override { return m_authorization; }
    // The Qt plugin's name ("geoclue2", "nmea" ...), empty without a source.
    [[nodiscard]] QString sourceName() const;

    // The location module; null (and said once in the log) when it cannot be loaded.
    [[nodiscard]] static LocationModuleApi* module();

protected:
    void startSource() override;
    void stopSource() override;
    [[nodiscard]] PositionSource* source() const;

private:
    void onSourceError(int error);
    void onMethodsChanged();

    QPointer<PositionSource> m_source;
    Authorization m_authorization = Authorization::NotDetermined;
    bool m_closed = false;
    bool m_enabled = false;
};
