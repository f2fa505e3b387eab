/*
 * Passes each motion sample through isShake and emits shaken() once per gesture, where a gesture
 * is a run of shake readings each less than kQuietMs after the one before.
 */
#include "platform/device/ShakeDetector.h"

#include "platform/kit/Clock.h"

#include <cmath>

ShakeDetector::ShakeDetector(Motion* motion, QObject* parent)
    : QObject(parent)
    , m_motion(motion ? motion : &Motion::shared())
{
    connect(m_motion, &Motion::sampled, this, &ShakeDetector::take);
}

ShakeDetector::~ShakeDetector() = default;

bool ShakeDetector::isShake(const MotionSample& sample)
{
    return std::abs(sample.x) > kThresholdG || std::abs(sample.y) > kThresholdG
        || std::abs(sample.z) > kThresholdG;
}

void ShakeDetector::take(const MotionSample& sample)
{
    if (!isShake(sample))
        return;
    const qint64 now = Clock::nowMs();
    // Every shake reading moves m_lastShakeMs, so continuous shaking never ends the gesture;
    // m_shook keeps the first reading from joining a gesture at time 0.
    const bool sameGesture = m_shook && now - m_lastShakeMs < kQuietMs;
    m_lastShakeMs = now;
    m_shook = true;
    if (!sameGesture)
        emit shaken();
}
