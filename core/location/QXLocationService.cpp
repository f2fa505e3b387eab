/*
 * Implements the application's location hook by forwarding each call to the process-wide
 * QXLocationManager, and chooses at start-up which device source every manager gets.
 * installLocation sets the provider factory first, then registers the hook, then hands the entity
 * model and the application context readers that look up the shared instance each time they run.
 */
#include "core/location/QXLocationService.h"

#include "core/app/AppContext.h"
#include "core/model/QXModelHooks.h"
#include "platform/device/FixedLocationProvider.h"
#include "platform/device/NmeaReplayProvider.h"
#include "platform/device/QtLocationProvider.h"

#include <memory>

void QXLocationService::startWithUpdateOnce()
{
    QXLocationManager::sharedLocationManager().startWithUpdateOnce();
}

void QXLocationService::pause()
{
    QXLocationManager::sharedLocationManager().pause();
}

void QXLocationService::resume()
{
    QXLocationManager::sharedLocationManager().resume();
}

void QXLocationService::stop()
{
    QXLocationManager::sharedLocationManager().stop();
}

bool QXLocationService::isLatestLocationAvailable() const
{
    return QXLocationManager::sharedLocationManager().latestLocation()->isAvailable();
}

void QXLocationService::updateLocationToServerImmediately()
{
    QXLocationManager::sharedLocationManager().updateLocationToServerImmediately();
}

void QXLocationService::adoptLatestLocation(const QXLocation& location)
{
    QXLocationManager& manager = QXLocationManager::sharedLocationManager();
    // setLatestLocation leaves saving to the caller, so the adopted position is written to the
    // user defaults straight away.
    manager.setLatestLocation(location.copy());
    manager.save();
}

QXLocationManager::ProviderFactory QXLocationService::providerFactoryFor(
    const LaunchOptions& options)
{
    // A fixed position wins over an NMEA log, which wins over the platform's source. Each factory
    // captures its values by copy, so it stays usable after the options go away, and every call
    // makes a new provider, one for each manager.
    if (options.location) {
        const LaunchOptions::Position at = *options.location;
        return [at]() -> LocationProvider* {
            return new FixedLocationProvider(at.latitude, at.longitude);
        };
    }
    if (!options.nmeaFile.isEmpty()) {
        const QString path = options.nmeaFile;
        // Every manager replays the log from its start.
        return [path]() -> LocationProvider* { return new NmeaReplayProvider(path); };
    }
    return []() -> LocationProvider* { return new QtLocationProvider; };
}

void installLocation()
{
    // The factory is set before the hook and the readers exist, so the shared manager, which is
    // created on first use, takes its provider from it.
    QXLocationManager::setProviderFactory(
        QXLocationService::providerFactoryFor(LaunchOptions::current()));
    CoreHooks::setLocationService(std::make_unique<QXLocationService>());

    QXModelHooks::Providers providers;
    providers.deviceLocation
        = [] { return QXLocationManager::sharedLocationManager().latestLocation(); };
    QXModelHooks::install(providers);
    AppContext::context().setLocationServicesProvider(
        [] { return QXLocationManager::sharedLocationManager().provider()->servicesEnabled(); });
}
