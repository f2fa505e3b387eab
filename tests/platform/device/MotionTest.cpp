#include "platform/device/Motion.h"

#include "platform/device/MotionKeyChord.h"
#include "platform/device/ShakeDetector.h"
#include "platform/kit/FakeClock.h"
#include "support/FakeMotion.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One recording text, with either the samples it must give or the prefix its error must start
// with.
struct ParseCase
{
    const char* name;
    QByteArray text;
    QList<MotionSample> samples;
    QString error; // empty: parses
};

// Prints only the case name, so a failing parameter is named without dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class MotionParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(MotionParseTest, ReadsOneSampleALine)
{
    const ParseCase& c = GetParam();
    QString error;
    const auto samples = Motion::parseSamples(c.text, &error);
    if (!c.error.isEmpty()) {
        EXPECT_FALSE(samples.has_value());
        // Only the prefix is compared, so the wording after "line N:" may change.
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        return;
    }
    ASSERT_TRUE(samples.has_value()) << error.toStdString();
    EXPECT_EQ(*samples, c.samples);
}

INSTANTIATE_TEST_SUITE_P(Recordings, MotionParseTest,
    ::testing::Values(ParseCase { "BlanksCommasCommentsAndEmptyLines",
                          "# a shake\n0 0 -1\n\n  1.9, -0.5,0.25 \r\n#end\n",
                          { { 0, 0, -1 }, { 1.9, -0.5, 0.25 } }, {} },
        ParseCase { "Empty", "", {}, {} },
        ParseCase { "TwoNumbers", "0 0 -1\n1 2\n", {}, QStringLiteral("line 2:") },
        ParseCase { "FourNumbers", "1 2 3 4\n", {}, QStringLiteral("line 1:") },
        ParseCase { "NotANumber", "1 x 3\n", {}, QStringLiteral("line 1:") },
        ParseCase { "NotFinite", "nan 0 0\n", {}, QStringLiteral("line 1:") },
        ParseCase { "Infinite", "0 inf 0\n", {}, QStringLiteral("line 1:") },
        ParseCase { "BeyondTheSensor", "0 0 -16.5\n", {}, QStringLiteral("line 1:") },
        ParseCase { "AtTheSensorsLimit", "16 -16 0\n", { { 16, -16, 0 } }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Motion, RefusesRecordingsLongerThanAMinuteAndUnreadableFiles)
{
    QByteArray text;
    // The loop writes kMaxSamples + 1 lines, one more than a recording may hold.
    for (int i = 0; i <= Motion::kMaxSamples; ++i)
        text += "0 0 -1\n";
    QString error;
    EXPECT_FALSE(Motion::parseSamples(text, &error).has_value());
    // An unreadable path fails through the same error string, which mentions "cannot read".
    EXPECT_FALSE(Motion::readSamples(QStringLiteral("/nonexistent/shake.motion"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot read")));

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("2.5 -1 0\n-2.5 -1 0\n");
    file.close();
    const auto samples = Motion::readSamples(file.fileName(), &error);
    ASSERT_TRUE(samples.has_value());
    EXPECT_EQ(samples->size(), 2);
}

TEST(Motion, PlaysARecordingOneSampleEverySixtiethOfASecond)
{
    FakeClock clock;
    Motion motion;
    QSignalSpy spy(&motion, &Motion::sampled);
    // The first sample is emitted at once and each later one kIntervalMs after it. After the last,
    // playback stops and nothing more is emitted.
    motion.play({ { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 } });
    ASSERT_EQ(spy.size(), 1); // the first at once
    EXPECT_TRUE(motion.isPlaying());
    // One millisecond short of the interval, the second sample is still pending.
    clock.advance(Motion::kIntervalMs - 1);
    EXPECT_EQ(spy.size(), 1);
    clock.advance(1);
    EXPECT_EQ(spy.size(), 2);
    clock.advance(Motion::kIntervalMs);
    ASSERT_EQ(spy.size(), 3);
    EXPECT_FALSE(motion.isPlaying());
    EXPECT_EQ(spy.at(2).at(0).value<MotionSample>().x, 3);
    clock.advance(10 * Motion::kIntervalMs);
    EXPECT_EQ(spy.size(), 3); // a device at rest says nothing
}

TEST(Motion, ShakePlaysTheRecordingOrTheBuiltInShakeAndStartsOverWhenShakenAgain)
{
    FakeClock clock;
    Motion motion;
    QSignalSpy spy(&motion, &Motion::sampled);
    motion.shake();
    // A hundred intervals let the whole built-in shake play out, one signal per sample.
    clock.advance(Motion::kIntervalMs * 100);
    EXPECT_EQ(spy.size(), Motion::builtInShake().size());
    // The built-in shake is strong enough to be seen as one.
    bool strong = false;
    for (const MotionSample& s : Motion::builtInShake())
        strong = strong || s.x > 1.8;
    EXPECT_TRUE(strong);

    spy.clear();
    motion.setRecording({ { 0, 0, -1 }, { 2, 0, 0 } });
    motion.shake();
    // Each call emits sample 1 at once, and only the second run goes on to sample 2, giving three
    // signals in all.
    motion.shake(); // starts over: the first sample twice, then the rest
    clock.advance(Motion::kIntervalMs * 10);
    EXPECT_EQ(spy.size(), 3);
    // Clearing the recording falls back to the built-in shake.
    motion.setRecording({});
    EXPECT_EQ(motion.recording(), Motion::builtInShake());
}

TEST(Motion, AFakeStandsInForTheSharedOneWhileItLives)
{
    Motion* before = &Motion::shared();
    {
        // While fake lives, Motion::shared() returns it, and once its scope ends the earlier
        // instance is back.
        FakeMotion fake;
        EXPECT_EQ(&Motion::shared(), &fake);
        QSignalSpy spy(&fake, &Motion::sampled);
        fake.tilt(0, 1.9, 0);
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy.first().first().value<MotionSample>(), (MotionSample { 0, 1.9, 0 }));
    }
    EXPECT_EQ(&Motion::shared(), before);
}

TEST(ShakeDetector, OneGesturePerShakingHandInEitherDirection)
{
    FakeClock clock;
    FakeMotion motion;
    ShakeDetector detector(&motion);
    QSignalSpy spy(&detector, &ShakeDetector::shaken);
    // 1.8 is not beyond the threshold, while 2.5 in the negative direction is, so the sign does
    // not matter.
    motion.tilt(1.8, 0, -1); // not beyond the threshold
    motion.tilt(0, 0, -1);
    EXPECT_EQ(spy.size(), 0);
    motion.tilt(-2.5, 0, -1); // the other way counts for a gesture
    EXPECT_EQ(spy.size(), 1);
    clock.advance(400);
    motion.tilt(2.5, 0, -1);
    clock.advance(900);
    motion.tilt(0, 2.2, -1); // still shaking: the same gesture
    EXPECT_EQ(spy.size(), 1);
    // A new gesture counts only after kQuietMs without a strong sample, and any axis can start it,
    // including 3 on z.
    clock.advance(ShakeDetector::kQuietMs);
    motion.tilt(0, 0, 3);
    EXPECT_EQ(spy.size(), 2);
}

TEST(MotionKeyChord, TheChordShakesOncePerPress)
{
    FakeClock clock;
    FakeMotion motion;
    MotionKeyChord chord(&motion);
    QWidget window;
    QSignalSpy spy(&motion, &Motion::sampled);
    // Ctrl+S without Shift does nothing and Ctrl+Shift+S starts the built-in shake. An auto-repeat
    // (the true argument) does not start it over, so exactly one shake's samples arrive.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::sendEvent(&window, &other);
    EXPECT_FALSE(motion.isPlaying());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_TRUE(motion.isPlaying());
    QKeyEvent repeat(
        QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, QString(), true);
    QCoreApplication::sendEvent(&window, &repeat);
    clock.advance(Motion::kIntervalMs * 100);
    EXPECT_EQ(spy.size(), Motion::builtInShake().size());
}

} // namespace
