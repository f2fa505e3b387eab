#include "platform/device/NmeaReplayProvider.h"

#include <QFile>
#include <QNmeaPositionInfoSource>

NmeaReplayProvider::NmeaReplayProvider(const QString& logPath, QObject* parent)
    : QtLocationProvider(openLog(logPath), parent)
    , m_logPath(logPath)
{ }

NmeaReplayProvider::~NmeaReplayProvider() = default;

QNmeaPositionInfoSource* NmeaReplayProvider::openLog(const QString& logPath)
{
    auto* source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    auto* file = new QFile(logPath, source);
    if (logPath.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        delete source;
        return nullptr;
    }
    source->setUserEquivalentRangeError(kUserEquivalentRangeError);
    source->setDevice(file);
    return source;
}

bool NmeaReplayProvider::isAtEnd() const
{
    auto* nmea = qobject_cast<QNmeaPositionInfoSource*>(source());
    return !nmea || !nmea->device() || nmea->device()->atEnd();
}

void NmeaReplayProvider::startSource()
{
    QtLocationProvider::startSource();
    if (!isAtEnd())
        return;
    const QGeoPositionInfo last = source() ? source()->lastKnownPosition() : QGeoPositionInfo();
    if (last.isValid())
        deliverFix(LocationFix::fromPositionInfo(last));
}
