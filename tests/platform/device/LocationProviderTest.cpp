/*
 * Tests the LocationProvider contract through FixedLocationProvider, whose fixes and failures the
 * test controls, and through QtLocationProvider with no source and with the platform default. A
 * FakeClock drives time-outs, and QSignalSpy records signals. Fixes arrive later through the event
 * loop, never inside the request call. A stop or restart drops a queued delivery, and pause holds
 * fixes until resume restarts the same mode. A single update always ends in a fix or an error, and
 * continuous updates pass a distance filter.
 */
#include "platform/device/FixedLocationProvider.h"
#include "platform/device/QtLocationProvider.h"
#include "platform/kit/FakeClock.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Error = LocationProvider::Error;
using Mode = LocationProvider::Mode;

// Lets queued deliveries run.
void drainEvents()
{
    // Runs several passes, so that a delivery queued by a handler during an earlier pass also
    // runs.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Unpacks the LocationFix carried as the first argument of the index-th recorded signal.
LocationFix fixOf(const QSignalSpy& spy, int index)
{
    return spy.at(index).at(0).value<LocationFix>();
}

Error errorOf(const QSignalSpy& spy, int index)
{
    return spy.at(index).at(0).value<Error>();
}

class FixedProviderTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the clock exists before the provider and is
    // destroyed after it.
    FakeClock clock;
    FixedLocationProvider provider { 39.9, 116.4 };
    QSignalSpy fixes { &provider, &LocationProvider::fixUpdated };
    QSignalSpy errors { &provider, &LocationProvider::errorOccurred };
};

TEST_F(FixedProviderTest, SingleUpdateDeliversOneFixLaterThenGoesIdle)
{
    provider.requestSingleUpdate();
    EXPECT_EQ(fixes.count(), 0) << "nothing may arrive inside the call";
    EXPECT_EQ(provider.mode(), Mode::Single);
    drainEvents();
    ASSERT_EQ(fixes.count(), 1);
    const LocationFix fix = fixOf(fixes, 0);
    EXPECT_DOUBLE_EQ(fix.latitude, 39.9);
    EXPECT_DOUBLE_EQ(fix.longitude, 116.4);
    EXPECT_EQ(fix.horizontalAccuracy, FixedLocationProvider::kDefaultAccuracyMetres);
    // With the fake clock not advanced, the fix's timestamp equals Clock::now() exactly.
    EXPECT_EQ(fix.timestamp, Clock::now());
    EXPECT_EQ(provider.mode(), Mode::Idle);
    EXPECT_EQ(provider.lastFix(), fix);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(FixedProviderTest, StopDropsADeliveryStillQueued)
{
    provider.requestSingleUpdate();
    provider.stopUpdates();
    drainEvents();
    EXPECT_EQ(fixes.count(), 0);
    EXPECT_EQ(provider.mode(), Mode::Idle);
}

TEST_F(FixedProviderTest, ARestartDeliversOnlyTheNewRunsFix)
{
    provider.requestSingleUpdate();
    // The second request restarts the source, so startCount reaches 2, yet only the second run's
    // fix is delivered.
    provider.requestSingleUpdate();
    drainEvents();
    EXPECT_EQ(fixes.count(), 1);
    EXPECT_EQ(provider.startCount(), 2);
}

TEST_F(FixedProviderTest, ListenerMayAskForTheNextFixFromTheCallback)
{
    int seen = 0;
    // seen counts deliveries, and the first delivery asks again from inside the handler.
    QObject::connect(&provider, &LocationProvider::fixUpdated, &provider, [&] {
        if (++seen == 1)
            provider.requestSingleUpdate();
    });
    provider.requestSingleUpdate();
    drainEvents();
    // Two fixes and then idle show that a request made during fixUpdated is not lost when the
    // first update ends.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(provider.mode(), Mode::Idle);
}

TEST_F(FixedProviderTest, ServicesDisabledEndsASingleUpdateWithAnError)
{
    provider.setServicesEnabled(false);
    provider.requestSingleUpdate();
    drainEvents();
    EXPECT_EQ(fixes.count(), 0);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errorOf(errors, 0), Error::ServicesDisabled);
    EXPECT_EQ(provider.mode(), Mode::Idle);
    EXPECT_EQ(provider.startCount(), 0) << "a disabled source is not started";
}

TEST_F(FixedProviderTest, FailureEndsASingleUpdateButNotContinuousUpdates)
{
    provider.setFailure(Error::AccessDenied);
    provider.requestSingleUpdate();
    drainEvents();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errorOf(errors, 0), Error::AccessDenied);
    EXPECT_EQ(provider.mode(), Mode::Idle);

    // In continuous mode the error is reported but the provider keeps running, so a push still
    // delivers once the failure is cleared.
    provider.startUpdates();
    drainEvents();
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(provider.mode(), Mode::Continuous);
    provider.setFailure(std::nullopt);
    provider.push(LocationFix::at(39.95, 116.45, 5.0));
    EXPECT_EQ(fixes.count(), 1);
}

TEST_F(FixedProviderTest, SingleUpdateTimesOutWithoutAFix)
{
    provider.setAnswersAutomatically(false);
    provider.setSingleUpdateTimeout(30000);
    provider.requestSingleUpdate();
    // Nothing fires one millisecond short of 30000 ms, and the last millisecond raises exactly one
    // Timeout.
    clock.advance(29999);
    EXPECT_EQ(errors.count(), 0);
    clock.advance(1);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errorOf(errors, 0), Error::Timeout);
    EXPECT_EQ(provider.mode(), Mode::Idle);
    // A fix arriving late is not delivered.
    provider.push(LocationFix::at(39.95, 116.45));
    EXPECT_EQ(fixes.count(), 0);
}

TEST_F(FixedProviderTest, AFixInTimeCancelsTheTimeout)
{
    provider.requestSingleUpdate();
    drainEvents();
    // A minute after the fix raises no error, so delivering the fix ended the time-out.
    clock.advance(60000);
    EXPECT_EQ(fixes.count(), 1);
    EXPECT_EQ(errors.count(), 0);
}

TEST_F(FixedProviderTest, PauseHoldsFixesAndResumeRestartsTheSameMode)
{
    // With automatic answers off, fixes arrive only through push, so the test decides when each
    // one comes.
    provider.setAnswersAutomatically(false);
    provider.startUpdates();
    provider.pause();
    EXPECT_TRUE(provider.isPaused());
    EXPECT_FALSE(provider.isActive());
    provider.push(LocationFix::at(39.95, 116.45));
    EXPECT_EQ(fixes.count(), 0);

    provider.resume();
    EXPECT_EQ(provider.mode(), Mode::Continuous);
    EXPECT_TRUE(provider.isActive());
    provider.push(LocationFix::at(39.95, 116.45));
    EXPECT_EQ(fixes.count(), 1);
    // resume starts the source again, hence a start count of 2 for one startUpdates call.
    EXPECT_EQ(provider.startCount(), 2);
}

TEST_F(FixedProviderTest, PauseAndResumeOnlyActFromTheRightState)
{
    // Both calls do nothing from Idle: nothing starts and the mode stays Idle.
    provider.pause();
    EXPECT_FALSE(provider.isPaused()) << "idle cannot be paused";
    provider.resume();
    EXPECT_EQ(provider.mode(), Mode::Idle);
    EXPECT_EQ(provider.startCount(), 0);
}

TEST_F(FixedProviderTest, PausedSingleUpdateTimesOutOnlyAfterResume)
{
    provider.setAnswersAutomatically(false);
    provider.setSingleUpdateTimeout(1000);
    provider.requestSingleUpdate();
    provider.pause();
    // Five seconds paused raise nothing although the time-out is 1000 ms, because the time-out
    // only runs while active.
    clock.advance(5000);
    EXPECT_EQ(errors.count(), 0);
    provider.resume();
    clock.advance(1000);
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(FixedProviderTest, DistanceFilterSkipsSmallMovesInContinuousMode)
{
    provider.setAnswersAutomatically(false);
    provider.setDistanceFilter(10.0);
    provider.startUpdates();
    const LocationFix start = LocationFix::at(39.9, 116.4, 5.0);
    provider.push(start);
    provider.push(LocationFix::at(39.90005, 116.4, 5.0)); // about 5.6 m north
    provider.push(LocationFix::at(39.9001, 116.4, 5.0)); // about 11 m north
    // The filter measures from the last delivered fix: 5.6 m is skipped and 11 m passes, so two of
    // the three fixes arrive.
    ASSERT_EQ(fixes.count(), 2);
    EXPECT_DOUBLE_EQ(fixOf(fixes, 1).latitude, 39.9001);

    // A single update always delivers, however close.
    provider.requestSingleUpdate();
    provider.push(LocationFix::at(39.9001, 116.4, 5.0));
    EXPECT_EQ(fixes.count(), 3);
}

TEST_F(FixedProviderTest, InvalidCoordinatesAreNotFixesButNegativeAccuracyPassesOn)
{
    provider.setAnswersAutomatically(false);
    provider.startUpdates();
    // A NaN latitude and one beyond 90 are not delivered, while a negative accuracy passes through
    // unchanged.
    provider.push(LocationFix::at(qQNaN(), 116.4));
    provider.push(LocationFix::at(91.0, 116.4));
    EXPECT_EQ(fixes.count(), 0);
    provider.push(LocationFix::at(39.9, 116.4, -1.0));
    ASSERT_EQ(fixes.count(), 1);
    EXPECT_EQ(fixOf(fixes, 0).horizontalAccuracy, -1.0);
}

TEST_F(FixedProviderTest, ServicesSwitchIsAnnounced)
{
    QSignalSpy changes(&provider, &LocationProvider::servicesEnabledChanged);
    provider.setServicesEnabled(false);
    // Repeating the same value does not signal again, so three calls give two signals, carrying
    // false and then true.
    provider.setServicesEnabled(false);
    provider.setServicesEnabled(true);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_FALSE(changes.at(0).at(0).toBool());
    EXPECT_TRUE(changes.at(1).at(0).toBool());
}

TEST(LocationFix, DistanceBetweenKnownPoints)
{
    // One degree of latitude is about 111 km.
    EXPECT_NEAR(LocationFix::metresBetween(39.0, 116.0, 40.0, 116.0), 111195.0, 200.0);
    const auto beijing = LocationFix::at(39.904, 116.407);
    const auto shanghai = LocationFix::at(31.230, 121.474);
    EXPECT_NEAR(beijing.distanceTo(shanghai) / 1000.0, 1067.0, 5.0);
    EXPECT_DOUBLE_EQ(beijing.distanceTo(beijing), 0.0);
}

TEST(LocationFix, DistanceOnTheMeanSphereAndNoneFromAnInvalidCoordinate)
{
    // Expected values are arc lengths on a sphere of this radius. A quarter of the equator is pi/2
    // times 6371007.2, about 10007.6 km.
    constexpr double kRadius = 6371007.2;
    struct Case
    {
        const char* label;
        double lat1, lon1, lat2, lon2;
        double metres;
    };
    // Across the date line the short way is one degree, about 111.2 km. Coordinates out of range
    // or NaN give 0.
    const Case cases[] = {
        { "a quarter of the equator", 0, 0, 0, 90, M_PI / 2 * kRadius },
        { "pole to pole", 90, 0, -90, 0, M_PI * kRadius },
        { "antipodes", 10, 20, -10, -160, M_PI * kRadius },
        { "across the date line", 0, 179.5, 0, -179.5, M_PI / 180 * kRadius },
        { "latitude out of range", 91, 0, 0, 0, 0 },
        { "longitude out of range", 0, 0, 0, 181, 0 },
        { "not a number", std::nan(""), 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        // Near the antipodes the half-chord's arc sine loses a few decimetres.
        EXPECT_NEAR(LocationFix::metresBetween(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, 0.5)
            << c.label;
    }
}

TEST(QtLocationProvider, WithoutASourceServicesAreDisabledAndRequestsFailCleanly)
{
    // With a null PositionSource, services are off, the name is empty, authorization is not
    // determined, and a request ends through the event loop with ServicesDisabled.
    QtLocationProvider provider(static_cast<PositionSource*>(nullptr));
    QSignalSpy errors(&provider, &LocationProvider::errorOccurred);
    EXPECT_FALSE(provider.servicesEnabled());
    EXPECT_TRUE(provider.sourceName().isEmpty());
    EXPECT_EQ(provider.authorization(), LocationProvider::Authorization::NotDetermined);
    provider.requestSingleUpdate();
    drainEvents();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errorOf(errors, 0), Error::ServicesDisabled);
    EXPECT_EQ(provider.mode(), Mode::Idle);
}

// Whatever this machine offers, the default source must answer the question and
// a request must end (a fix, or an error at the latest after the time-out).
TEST(QtLocationProvider, DefaultSourceAlwaysEndsASingleUpdate)
{
    QtLocationProvider provider;
    provider.setSingleUpdateTimeout(300);
    QSignalSpy fixes(&provider, &LocationProvider::fixUpdated);
    QSignalSpy errors(&provider, &LocationProvider::errorOccurred);
    provider.requestSingleUpdate();
    // The 5000 ms real-time wait is far above the 300 ms time-out, leaving room for a slow event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixes.count() + errors.count() > 0; }, 5000));
    EXPECT_EQ(provider.mode(), Mode::Idle);
}

} // namespace
