#pragma once

#include "core/app/CoreHooks.h"
#include "core/app/LaunchOptions.h"
#include "core/location/QXLocationManager.h"

// The location hook of the application delegate: the shared QXLocationManager.
class QXLocationService final : public CoreHooks::LocationService
{
public:
    void startWithUpdateOnce() override;
    void pause() override;
    void resume() override;
    void stop() override;
    [[nodiscard]] bool isLatestLocationAvailable() const override;
    void updateLocationToServerImmediately() override;
    void adoptLatestLocation(const QXLocation& location) override;

    /// The device source the options ask for: a fixed position (--location), a
    /// replayed NMEA log (--nmea), else the platform's own source.
    [[nodiscard]] static QXLocationManager::ProviderFactory providerFactoryFor(
        const LaunchOptions& options);
};

// Wires the location service at start-up, after the launch options are current:
// picks the device source for every QXLocationManager, registers the hook, and
// lets the entity model and the application context read the shared manager's
// position and the source's "location services enabled".
void installLocation();
