/*
 * Checks the replay of a recorded NMEA log as a location provider. It covers the log's own
 * checksums, continuous updates that follow the log's five fixes in order, and a single update
 * that stops the replay. It also covers the last position being kept once the log has run out, and
 * a missing log being reported as disabled services. Fixes and errors are collected by QSignalSpy,
 * and QTest::qWaitFor spins the event loop so that the provider's timed emissions can arrive while
 * the test waits.
 */
#include "platform/device/NmeaReplayProvider.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Error = LocationProvider::Error;

// DUV_FIXTURES_DIR is a string-literal macro, so the path is joined at compile time.
const QString kWalkLog = QStringLiteral(DUV_FIXTURES_DIR "/device/beijing-walk.nmea");

// The fixes of the log, in order (GGA and RMC of each epoch agree).
const double kWalk[][2] = {
    { 39.9087, 116.3975 },
    { 39.9088, 116.3976 },
    { 39.9090, 116.3978 },
    { 39.9093, 116.3981 },
    { 39.9097, 116.3985 },
};

// "$" body "*" two hex digits of the XOR of the body's bytes.
bool hasValidChecksum(const QByteArray& sentence)
{
    if (!sentence.startsWith('$'))
        return false;
    const qsizetype star = sentence.lastIndexOf('*');
    // Exactly two characters must follow the last '*'. A trailing carriage return would fail the
    // check, which is why each line is trimmed before it gets here.
    if (star < 0 || sentence.size() != star + 3)
        return false;
    quint8 sum = 0;
    // The XOR covers the bytes between '$' and '*'. For "$AB*03", 'A' (0x41) XOR 'B' (0x42) gives
    // 0x03, which equals the given "03".
    for (qsizetype i = 1; i < star; ++i)
        sum ^= static_cast<quint8>(sentence[i]);
    bool ok = false;
    // Base 16 accepts both upper- and lower-case hex digits. A non-hex pair sets ok to false, and
    // the check fails.
    const uint given = sentence.mid(star + 1).toUInt(&ok, 16);
    return ok && given == sum;
}

TEST(NmeaReplayProvider, FixtureSentencesCarryValidChecksums)
{
    QFile file(kWalkLog);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int sentences = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(hasValidChecksum(line)) << line.constData();
        ++sentences;
    }
    // Ten sentences means one GGA and one RMC sentence for each of the five epochs.
    EXPECT_EQ(sentences, 10);
    // A truncated sentence whose checksum field does not match its body must be rejected, so the
    // helper is not vacuously true.
    EXPECT_FALSE(hasValidChecksum("$GPGGA,080000.00,3954.5220,N*00"));
}

TEST(NmeaReplayProvider, ContinuousReplayFollowsTheLog)
{
    NmeaReplayProvider provider(kWalkLog);
    ASSERT_TRUE(provider.isOpen());
    EXPECT_TRUE(provider.servicesEnabled());
    QSignalSpy fixes(&provider, &LocationProvider::fixUpdated);
    provider.startUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixes.count() >= 5; }, 5000));
    for (int i = 0; i < 5; ++i) {
        const auto fix = fixes.at(i).at(0).value<LocationFix>();
        EXPECT_NEAR(fix.latitude, kWalk[i][0], 1e-6) << i;
        EXPECT_NEAR(fix.longitude, kWalk[i][1], 1e-6) << i;
        // HDOP 0.9 with the provider's range error.
        ASSERT_TRUE(fix.horizontalAccuracy.has_value());
        // The expected accuracy is 2 × HDOP × kUserEquivalentRangeError. With HDOP 0.9, that is
        // 1.8 times the provider's constant.
        EXPECT_NEAR(
            *fix.horizontalAccuracy, 2 * 0.9 * NmeaReplayProvider::kUserEquivalentRangeError, 1e-9);
        // Epochs are 200 ms apart on the log's date in UTC. For example, i = 2 gives 08:00:00.400.
        EXPECT_EQ(fix.timestamp, QDateTime(QDate(2012, 3, 15), QTime(8, 0, 0, 200 * i), Qt::UTC));
    }
    EXPECT_EQ(provider.authorization(), LocationProvider::Authorization::Authorized);
}

TEST(NmeaReplayProvider, SingleUpdateGivesTheFirstFixThenStops)
{
    NmeaReplayProvider provider(kWalkLog);
    QSignalSpy fixes(&provider, &LocationProvider::fixUpdated);
    provider.requestSingleUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixes.count() >= 1; }, 3000));
    // After its one fix, the provider has already returned to Idle.
    EXPECT_EQ(provider.mode(), LocationProvider::Mode::Idle);
    // A replay started now has given two more fixes by the time a third would be due.
    NmeaReplayProvider later(kWalkLog);
    QSignalSpy laterFixes(&later, &LocationProvider::fixUpdated);
    later.startUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterFixes.count() >= 3; }, 5000));
    EXPECT_EQ(fixes.count(), 1) << "the replay stops with the single update";
    EXPECT_NEAR(fixes.at(0).at(0).value<LocationFix>().latitude, kWalk[0][0], 1e-6);
}

TEST(NmeaReplayProvider, AfterTheLogEndsTheDeviceStaysAtItsLastPosition)
{
    NmeaReplayProvider provider(kWalkLog);
    QSignalSpy fixes(&provider, &LocationProvider::fixUpdated);
    QSignalSpy errors(&provider, &LocationProvider::errorOccurred);
    provider.startUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixes.count() >= 5; }, 5000));
    provider.stopUpdates();
    // Stopping after five fixes leaves the replay at the end of the log rather than rewinding it.
    ASSERT_TRUE(provider.isAtEnd());

    provider.setSingleUpdateTimeout(2000);
    provider.requestSingleUpdate();
    // The wait ends on either signal, so a timeout error shows up as a failure here instead of a
    // hang.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixes.count() >= 6 || errors.count() > 0; }, 4000));
    EXPECT_EQ(errors.count(), 0);
    ASSERT_EQ(fixes.count(), 6);
    const auto last = fixes.at(5).at(0).value<LocationFix>();
    EXPECT_NEAR(last.latitude, kWalk[4][0], 1e-6);
    EXPECT_NEAR(last.longitude, kWalk[4][1], 1e-6);
}

TEST(NmeaReplayProvider, MissingLogReadsAsServicesDisabled)
{
    // Constructing the provider on a path that does not exist still succeeds; the failure is only
    // visible through isOpen and servicesEnabled.
    NmeaReplayProvider provider(QStringLiteral(DUV_FIXTURES_DIR "/device/no-such-log.nmea"));
    EXPECT_FALSE(provider.isOpen());
    EXPECT_FALSE(provider.servicesEnabled());
    QSignalSpy errors(&provider, &LocationProvider::errorOccurred);
    provider.requestSingleUpdate();
    // The error arrives through the signal, so the test waits for it instead of reading it right
    // after the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() > 0; }, 1000));
    EXPECT_EQ(errors.at(0).at(0).value<Error>(), Error::ServicesDisabled);
}

} // namespace
