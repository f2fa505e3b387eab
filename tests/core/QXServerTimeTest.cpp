/*
 * Exercises QXServerTime's conversion between server millisecond timestamps and device dates:
 * truncation to whole seconds toward zero, a stored offset that shifts server times onto the
 * device clock, invalid dates for non-finite or out-of-range input, and the plausibility check
 * that derives an offset from a server reading. The offset is static state set through
 * setOffsetSeconds, so a value set in one test stays in force until another call changes it.
 */
#include "core/model/QXServerTime.h"

#include "ModelTestSupport.h"

#include <cmath>
#include <limits>

namespace {

class QXServerTimeTest : public ModelTest
{
};

TEST_F(QXServerTimeTest, MillisecondsAreCutToTheWholeSecondBelow)
{
    struct Case
    {
        double millis;
        qint64 seconds;
    };
    // Each case pairs a millisecond value with its expected whole seconds; -1001 ms gives -1 while
    // -999 ms gives 0, and the largest value still converts to a valid date cut the same way.
    const Case cases[] = {
        { 1367397000999.0, 1367397000 },
        { 1367397000000.0, 1367397000 },
        { 999.0, 0 },
        { -999.0, 0 }, // toward zero, not down
        { -1001.0, -1 },
        { 0.0, 0 },
        { 8639999999999999.0, 8639999999999 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QXServerTime::fromServerMillis(c.millis).toSecsSinceEpoch(), c.seconds)
            << qint64(c.millis);
        // Both conversions must give the same seconds, which holds only while the stored offset is
        // zero.
        EXPECT_EQ(
            QXServerTime::fromServerMillisWithoutOffset(c.millis).toSecsSinceEpoch(), c.seconds);
    }
}

TEST_F(QXServerTimeTest, OffsetMovesServerTimesOntoTheDeviceClock)
{
    // The server runs 90 seconds ahead of the device.
    QXServerTime::setOffsetSeconds(90);
    EXPECT_EQ(QXServerTime::offsetSeconds(), 90);
    // Worked: 1367397090500 ms truncates to 1367397090 s, and subtracting the 90-second offset
    // gives 1367397000; toServerMillis adds the 90 seconds back, giving 1367397090000, and an
    // invalid date gives 0.
    EXPECT_EQ(QXServerTime::fromServerMillis(1367397090500.0).toSecsSinceEpoch(), 1367397000);
    EXPECT_EQ(QXServerTime::fromServerMillisWithoutOffset(1367397090500.0).toSecsSinceEpoch(),
        1367397090);
    EXPECT_EQ(QXServerTime::toServerMillis(QDateTime::fromSecsSinceEpoch(1367397000, Qt::UTC)),
        1367397090000);
    EXPECT_EQ(QXServerTime::toServerMillis(QDateTime()), 0);
}

TEST_F(QXServerTimeTest, NonTimesGiveAnInvalidDate)
{
    // NaN, both infinities and ±1e300 must all give invalid dates rather than an overflowed
    // integer.
    const double cases[] = { std::nan(""), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e300, -1e300 };
    for (double millis : cases) {
        EXPECT_FALSE(QXServerTime::fromServerMillis(millis).isValid()) << millis;
        EXPECT_FALSE(QXServerTime::fromServerMillisWithoutOffset(millis).isValid()) << millis;
    }
}

} // namespace

TEST_F(QXServerTimeTest, OnlyAPlausibleServerClockGivesAnOffset)
{
    const qint64 device = 1367397000500; // 2013-05-01
    // Worked with the device at 1367397000500 ms: 1367397090000 is 89.5 s ahead and is cut to 89;
    // 946684800000 is 420712200.5 s behind and is cut toward zero to -420712200, the value the
    // expression spells out.
    const struct
    {
        double serverMs;
        std::optional<qint64> offset;
    } cases[] = {
        { 1367397090000.0, 89 },
        { 1367396970000.0, -30 }, // -30.5 cut toward zero
        { 946684800000.0, 946684800 - 1367397001 + 1 },
        { 1e300, std::nullopt },
        { -1e300, std::nullopt },
        { 1e15, std::nullopt }, // the year 33658
        { 0.0, std::nullopt }, // 1970
        { std::nan(""), std::nullopt },
        { std::numeric_limits<double>::infinity(), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXServerTime::offsetFromServerMillis(c.serverMs, device), c.offset) << c.serverMs;
    // A negative device time gives no offset, even against a plausible server clock.
    EXPECT_FALSE(QXServerTime::offsetFromServerMillis(1367397090000.0, -5));
}

TEST_F(QXServerTimeTest, AnOffsetBeyondAnyClockIsIgnored)
{
    QXServerTime::setOffsetSeconds(90);
    // Each huge value is refused, so the earlier 90 stays in place and conversions remain valid.
    for (const qint64 huge :
        { std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), qint64(1) << 40 })
        QXServerTime::setOffsetSeconds(huge);
    EXPECT_EQ(QXServerTime::offsetSeconds(), 90);
    EXPECT_TRUE(QXServerTime::fromServerMillis(1367397090500.0).isValid());
    // Resets the offset to zero so later tests see no shift.
    QXServerTime::setOffsetSeconds(0);
}
