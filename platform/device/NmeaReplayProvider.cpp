/*
 * Replays an NMEA log through QtLocationProvider. The location module opens the log before the
 * base constructor takes ownership of the resulting source.
 */
#include "platform/device/NmeaReplayProvider.h"

#include "platform/modules/location/LocationModuleApi.h"

NmeaReplayProvider::NmeaReplayProvider(const QString& logPath, QObject* parent)
    : QtLocationProvider(openLog(logPath), parent)
    , m_logPath(logPath)
{ }

NmeaReplayProvider::~NmeaReplayProvider() = default;

PositionSource* NmeaReplayProvider::openLog(const QString& logPath)
{
    LocationModuleApi* api = module();
    // Without the module the source is null, which the base reports as location services disabled.
    return api ? api->openNmeaLog(logPath, kUserEquivalentRangeError) : nullptr;
}

bool NmeaReplayProvider::isAtEnd() const
{
    return !source() || source()->isAtEnd();
}

void NmeaReplayProvider::startSource()
{
    QtLocationProvider::startSource();
    // A start after the log has run out delivers the source's last known position again.
    if (!isAtEnd())
        return;
    const std::optional<PositionSource::Sample> last
        = source() ? source()->lastKnownPosition() : std::nullopt;
    if (last)
        deliverFix(LocationFix::at(
            last->latitude, last->longitude, last->horizontalAccuracy, last->timestamp));
}
