#pragma once

#include "platform/device/Motion.h"

#include <QObject>
#include <QPointer>

// Turns accelerometer readings into shake gestures: a reading beyond kThresholdG on
// any axis (either direction) is a shake; the gesture lasts until kQuietMs pass
// without such a reading, so one shaking hand is one gesture. Main thread only.
class ShakeDetector final : public QObject
{
    Q_OBJECT

public:
    static constexpr double kThresholdG = 1.8;
    static constexpr int kQuietMs = 1000;

    /// Listens to `motion` (Motion::shared() when null) for as long as both live.
    explicit ShakeDetector(Motion* motion = nullptr, QObject* parent = nullptr);
    ~ShakeDetector() override;

    /// Whether `sample` is strong enough to be part of a shake.
    [[nodiscard]] static bool isShake(const MotionSample& sample);

signals:
    void shaken();

private:
    void take(const MotionSample& sample);

    QPointer<Motion> m_motion;
    qint64 m_lastShakeMs = 0;
    bool m_shook = false;
};
