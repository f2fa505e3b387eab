/*
 * Parses text recordings of accelerometer samples and plays them back, one sample at a time,
 * through a process-wide Motion. shared() returns a test's override if one is set, else creates a
 * default on first use, parented to the application. A reset hook registered with SingletonResets
 * drops both instances. play() copies the samples into m_playing, starts a Timer at kIntervalMs
 * and delivers the first sample at once. Each tick() then emits the next sample through sampled()
 * and stops the timer after the last. stop() empties the queue, so isPlaying() reads false.
 */
#include "platform/device/Motion.h"

#include "platform/base/SingletonResets.h"
#include "platform/kit/Timer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <numbers>

namespace {

Motion* g_override = nullptr;
Motion* g_default = nullptr;

// Forgets the override without deleting it, since setShared() does not take ownership, and deletes
// only the default that shared() created.
void resetShared()
{
    g_override = nullptr;
    delete g_default;
    g_default = nullptr;
}

// A recording larger than this is not a minute of text samples.
constexpr qint64 kMaxRecordingBytes = 1024 * 1024;

} // namespace

Motion::Motion(QObject* parent)
    : QObject(parent)
    , m_recording(builtInShake())
{ }

// Clears whichever global points here, so shared() never hands out a destroyed instance.
Motion::~Motion()
{
    if (g_override == this)
        g_override = nullptr;
    if (g_default == this)
        g_default = nullptr;
}

Motion& Motion::shared()
{
    SingletonResets::addOnce<&resetShared>();
    if (g_override)
        return *g_override;
    if (!g_default)
        g_default = new Motion(QCoreApplication::instance());
    return *g_default;
}

void Motion::setShared(Motion* motion)
{
    g_override = motion;
}

std::optional<QList<MotionSample>> Motion::readSamples(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    // The size is checked before readAll(), so a huge file is refused without being loaded; the
    // limit is 1 MiB.
    if (file.size() > kMaxRecordingBytes) {
        if (error)
            *error = QStringLiteral("%1 is too large for a recording").arg(path);
        return std::nullopt;
    }
    return parseSamples(file.readAll(), error);
}

// Lines are numbered from 1 in errors. Commas and blanks both split a line, so "0.5, -1 0" gives
// the three parts 0.5, -1 and 0.
std::optional<QList<MotionSample>> Motion::parseSamples(const QByteArray& text, QString* error)
{
    const auto fail = [error](int line, const QString& why) -> std::optional<QList<MotionSample>> {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return std::nullopt;
    };
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QList<MotionSample> samples;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i)).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(separators, Qt::SkipEmptyParts);
        if (parts.size() != 3)
            return fail(int(i + 1), QStringLiteral("a sample is three numbers: x y z"));
        double values[3];
        for (int axis = 0; axis < 3; ++axis) {
            bool ok = false;
            values[axis] = parts.at(axis).toDouble(&ok);
            // "nan" and "inf" parse as numbers.
            if (!ok || !std::isfinite(values[axis]))
                return fail(
                    int(i + 1), QStringLiteral("\"%1\" is not a number").arg(parts.at(axis)));
            // With kRangeG at 16, "-16" passes and "16.5" fails.
            if (std::abs(values[axis]) > kRangeG)
                return fail(int(i + 1),
                    QStringLiteral("%1 g is beyond the sensor's range").arg(parts.at(axis)));
        }
        // The limit is checked before appending, so sample 3600 is still accepted and sample 3601
        // fails the whole recording.
        if (samples.size() >= kMaxSamples)
            return fail(int(i + 1), QStringLiteral("more than %1 samples").arg(kMaxSamples));
        samples.append({ values[0], values[1], values[2] });
    }
    return samples;
}

QList<MotionSample> Motion::builtInShake()
{
    // Three swings left and right, gravity pulling down the upright phone.
    constexpr int kSamples = 30;
    constexpr double kSwingG = 2.4;
    QList<MotionSample> samples;
    samples.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        // The phase makes one full turn every 10 samples. Over 30 samples, x swings three times
        // between -2.4 and 2.4 g, and y wobbles twice per swing between -1.3 and -0.7 g. At 16 ms
        // a sample, that takes 480 ms.
        const double phase = 2 * std::numbers::pi * i / 10.0;
        samples.append({ kSwingG * std::sin(phase), -1.0 + 0.3 * std::sin(2 * phase), 0.1 });
    }
    return samples;
}

void Motion::setRecording(const QList<MotionSample>& samples)
{
    m_recording = samples.isEmpty() ? builtInShake() : samples;
}

void Motion::shake()
{
    play(m_recording);
}

void Motion::play(const QList<MotionSample>& samples)
{
    // Stopping first replaces any playback under way. An empty list therefore leaves the sensor at
    // rest.
    stop();
    if (samples.isEmpty())
        return;
    m_playing = samples;
    m_next = 0;
    // The timer is created once, on first play, and is owned by this object through its parent.
    if (!m_timer) {
        m_timer = new Timer(this);
        m_timer->setCallback([this] { tick(); });
    }
    m_timer->start(kIntervalMs);
    // The timer is already running, so this synchronous first tick is followed by the second
    // sample one interval later.
    tick();
}

void Motion::stop()
{
    if (m_timer)
        m_timer->stop();
    m_playing.clear();
    m_next = 0;
}

bool Motion::isPlaying() const
{
    return m_next < m_playing.size();
}

void Motion::deliver(const MotionSample& sample)
{
    emit sampled(sample);
}

void Motion::tick()
{
    // Reached when the timer fires after the queue ran out or was cleared.
    if (m_next >= m_playing.size()) {
        stop();
        return;
    }
    // A listener may start another playback from inside the signal.
    const MotionSample sample = m_playing.at(m_next++);
    // The timer is stopped before delivery, not after it. A play() started from a listener
    // restarts the timer, and a stop here after deliver() would cancel that new playback.
    if (m_next >= m_playing.size() && m_timer)
        m_timer->stop();
    deliver(sample);
}
