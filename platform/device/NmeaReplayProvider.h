#pragma once

#include "platform/device/QtLocationProvider.h"

// Replays a recorded NMEA 0183 log as the device's position, at the pace of the
// log's own time stamps. Once the log is used up the device stays where the log
// ended: a new request delivers that last position again. A log that cannot be
// opened (or no location module) reads as "location services disabled".
class NmeaReplayProvider final : public QtLocationProvider
{
    Q_OBJECT
public:
    // Metres per unit of dilution of precision; fixes get 2 x HDOP x this as their accuracy.
    static constexpr double kUserEquivalentRangeError = 5.0;

    explicit NmeaReplayProvider(const QString& logPath, QObject* parent = nullptr);
    ~NmeaReplayProvider() override;

    [[nodiscard]] const QString& logPath() const { return m_logPath; }
    [[nodiscard]] bool isOpen() const { return source() != nullptr; }
    [[nodiscard]] bool isAtEnd() const;

protected:
    void startSource() override;

private:
    [[nodiscard]] static PositionSource* openLog(const QString& logPath);

    QString m_logPath;
};
