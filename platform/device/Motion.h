#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>

class Timer;

// One accelerometer reading: the acceleration along the device's axes, in g
// (a phone lying face up reads about (0, 0, -1)).
struct MotionSample
{
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const MotionSample&, const MotionSample&) = default;
};
Q_DECLARE_METATYPE(MotionSample)

// The device's accelerometer. Listeners connect to sampled() and get one reading
// every kIntervalMs while the device moves. This machine has no accelerometer: the
// movement is a recording played back at the sensor's pace, either a file of samples
// (`duv --motion FILE`) or a built-in shake, started by shake() (the driver's `shake`
// command, the window's key chord). A device at rest reports nothing.
//
// A recording is text, one sample a line: "x y z" in g, separated by blanks or
// commas; blank lines and lines starting with '#' are skipped.
// One process-wide instance (shared()); tests install a fake. Main thread only.
class Motion : public QObject
{
    Q_OBJECT

public:
    /// The sensor's update interval: 1/60 s.
    static constexpr int kIntervalMs = 16;
    /// What a phone's sensor can measure; readings beyond are refused in recordings.
    static constexpr double kRangeG = 16.0;
    /// One minute of samples at most per recording.
    static constexpr int kMaxSamples = 60 * 60;

    explicit Motion(QObject* parent = nullptr);
    ~Motion() override;

    /// The instance in use: a test's, else one created on first call.
    [[nodiscard]] static Motion& shared();
    /// Makes `motion` (not owned) the shared instance; null goes back to the default.
    static void setShared(Motion* motion);

    /// Reads a recording; nullopt with the reason in `error` when a line is not a
    /// sample, a value is out of range or the file cannot be read.
    [[nodiscard]] static std::optional<QList<MotionSample>> readSamples(
        const QString& path, QString* error = nullptr);
    [[nodiscard]] static std::optional<QList<MotionSample>> parseSamples(
        const QByteArray& text, QString* error = nullptr);
    /// Half a second of a hand shaking a phone held upright.
    [[nodiscard]] static QList<MotionSample> builtInShake();

    /// What shake() plays; an empty list restores the built-in shake.
    void setRecording(const QList<MotionSample>& samples);
    [[nodiscard]] const QList<MotionSample>& recording() const { return m_recording; }

    /// Plays the recording from its start (a playback under way starts over).
    void shake();
    /// Plays `samples`, one every kIntervalMs, the first at once.
    void play(const QList<MotionSample>& samples);
    /// Stops a playback; the samples not yet delivered are dropped.
    void stop();
    [[nodiscard]] bool isPlaying() const;

signals:
    void sampled(const MotionSample& sample);

protected:
    /// Hands one reading to the listeners now (fakes feed readings through it).
    void deliver(const MotionSample& sample);

private:
    void tick();

    QList<MotionSample> m_recording;
    QList<MotionSample> m_playing;
    qsizetype m_next = 0;
    Timer* m_timer = nullptr;
};
