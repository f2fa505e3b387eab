/*
 * Tests Reachability, which turns a SystemNetwork link into a Status. A manual value overrides
 * everything, and a fallback status answers when no system backend is loaded. When the backend is
 * loaded depends on Source: Manual never loads it; OnDemand loads it when read, listened to or
 * settled; SystemLater loads it on its own after a delay. statusChanged fires only when the status
 * actually changes. The shared instance is reset with resetForTests so that tests do not leak
 * overrides into one another.
 */
#include "platform/device/Reachability.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Status = Reachability::Status;
using Link = SystemNetwork::Link;

TEST(Reachability, SystemLinksMapToStatuses)
{
    // Only Mobile maps to ViaMobile; Other is counted as Wi-Fi, and only None counts as
    // unreachable.
    EXPECT_EQ(Reachability::statusFor(Link::None), Status::NotReachable);
    EXPECT_EQ(Reachability::statusFor(Link::WiFi), Status::ViaWiFi);
    EXPECT_EQ(Reachability::statusFor(Link::Other), Status::ViaWiFi);
    EXPECT_EQ(Reachability::statusFor(Link::Mobile), Status::ViaMobile);
}

TEST(Reachability, WithoutABackendTheDeviceCountsAsOnWiFi)
{
    Reachability reachability(Reachability::Source::Manual);
    EXPECT_FALSE(reachability.hasSystemBackend());
    // With no backend and no manual value, the default fallback is ViaWiFi, so the device counts
    // as online.
    EXPECT_EQ(reachability.status(), Status::ViaWiFi);
    EXPECT_TRUE(reachability.isReachable());
}

TEST(Reachability, ManualValuesOverrideAndAnnounceRealChangesOnly)
{
    Reachability reachability(Reachability::Source::Manual);
    QSignalSpy changes(&reachability, &Reachability::statusChanged);

    reachability.setManualStatus(Status::NotReachable);
    // The repeated NotReachable is no change, so it emits nothing. That gives four signals rather
    // than five.
    reachability.setManualStatus(Status::NotReachable);
    reachability.setManualStatus(Status::ViaMobile);
    EXPECT_EQ(reachability.status(), Status::ViaMobile);
    // Clearing the manual value falls back to the fallback status (ViaWiFi), and that change is
    // announced too.
    reachability.clearManualStatus();
    EXPECT_EQ(reachability.status(), Status::ViaWiFi);
    // With no manual value, changing the fallback changes the visible status and emits a signal.
    reachability.setFallbackStatus(Status::NotReachable);
    EXPECT_FALSE(reachability.isReachable());

    ASSERT_EQ(changes.count(), 4);
    EXPECT_EQ(changes.at(0).at(0).value<Status>(), Status::NotReachable);
    EXPECT_EQ(changes.at(1).at(0).value<Status>(), Status::ViaMobile);
    EXPECT_EQ(changes.at(2).at(0).value<Status>(), Status::ViaWiFi);
    EXPECT_EQ(changes.at(3).at(0).value<Status>(), Status::NotReachable);
}

TEST(Reachability, SharedInstanceTakesAnOverrideAndResets)
{
    Reachability::shared().setManualStatus(Status::NotReachable);
    EXPECT_EQ(Reachability::shared().status(), Status::NotReachable);
    // The reset clears the shared instance's manual value; the second reset at the end keeps later
    // tests clean.
    Reachability::resetForTests();
    EXPECT_FALSE(Reachability::shared().manualStatus().has_value());
    // The system source never reads "offline" merely because it cannot tell.
    if (!Reachability::shared().hasSystemBackend()) {
        EXPECT_EQ(Reachability::shared().status(), Status::ViaWiFi);
    }
    Reachability::resetForTests();
}

TEST(Reachability, TheSharedInstanceLoadsItsBackendOnlyWhenAReadingIsWanted)
{
    Reachability::resetForTests();
    Reachability& shared = Reachability::shared();
    // Nothing loaded while the start-up runs: the fallback answers.
    EXPECT_FALSE(shared.hasSystemBackend());
    // Right after the reset, the shared instance has not loaded a backend yet, so the fallback
    // status answers.
    EXPECT_EQ(shared.status(), Status::ViaWiFi);
    shared.setFallbackStatus(Status::ViaMobile);
    EXPECT_EQ(shared.status(), Status::ViaMobile);
    shared.setFallbackStatus(Status::ViaWiFi);
    // Setting the fallback does not count as a reading that would load the backend.
    EXPECT_FALSE(shared.hasSystemBackend());

    // Once the start is over, a reading loads it where this system has one; a second
    // call changes nothing.
    const bool systemHasOne = Reachability(Reachability::Source::System).hasSystemBackend();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            (void)shared.status();
            return shared.hasSystemBackend() == systemHasOne;
        },
        Reachability::kLaterBackendDelayMs + 5000));
    const bool attached = shared.hasSystemBackend();
    // A second attach neither loads again nor drops an existing backend.
    shared.attachSystemBackend();
    EXPECT_EQ(shared.hasSystemBackend(), attached);
    if (!attached) {
        EXPECT_EQ(shared.status(), Status::ViaWiFi);
    }
    Reachability::resetForTests();
}

TEST(Reachability, AnOnDemandInstanceNobodyAsksLoadsNothing)
{
    Reachability reachability(Reachability::Source::OnDemand);
    // Past the start, told by an instance that loads its backend then on its own.
    Reachability later(Reachability::Source::SystemLater);
    // The SystemLater instance measures when the start-up delay is over, so the OnDemand check
    // below happens after it.
    const bool systemHasOne = Reachability(Reachability::Source::System).hasSystemBackend();
    EXPECT_TRUE(QTest::qWaitFor([&] { return later.hasSystemBackend() == systemHasOne; },
        Reachability::kLaterBackendDelayMs + 5000));
    EXPECT_FALSE(reachability.hasSystemBackend());
    // A manual value answers without the system.
    reachability.setManualStatus(Status::ViaMobile);
    EXPECT_EQ(reachability.status(), Status::ViaMobile);
    // A manual value is answered directly and does not count as a reading that would load the
    // backend.
    EXPECT_FALSE(reachability.hasSystemBackend());
}

TEST(Reachability, AListenerOrASettleLoadsAnOnDemandBackend)
{
    const bool systemHasOne = Reachability(Reachability::Source::System).hasSystemBackend();

    // A listener follows the system once the start is over, without reading.
    Reachability listened(Reachability::Source::OnDemand);
    // Connecting a spy counts as a listener, which loads the backend once start-up is over,
    // without any status read.
    QSignalSpy changes(&listened, &Reachability::statusChanged);
    EXPECT_FALSE(listened.hasSystemBackend());
    EXPECT_TRUE(QTest::qWaitFor([&] { return listened.hasSystemBackend() == systemHasOne; },
        Reachability::kLaterBackendDelayMs + 5000));

    // Settling asks the system at once, start or not.
    Reachability settled(Reachability::Source::OnDemand);
    // attachSystemBackend loads right away, even during start-up.
    settled.attachSystemBackend();
    EXPECT_EQ(settled.hasSystemBackend(), systemHasOne);
}

TEST(Reachability, AHostOnThisMachineIsReachedWhateverTheLinksSay)
{
    struct Case
    {
        const char* host;
        bool onThisMachine;
    };
    const Case cases[] = {
        { "127.0.0.1", true },
        { "127.8.9.10", true },
        { "::1", true },
        { "localhost", true },
        { "LocalHost", true },
        { "localhost.", true },
        { "::ffff:127.0.0.1", true },
        { "", false },
        { "10.0.0.1", false },
        { "128.0.0.1", false },
        { "::2", false },
        { "0.0.0.0", false },
        { "api.duv.example", false },
        { "localhost.duv.example", false },
        { "127.0.0.1.duv.example", false },
    };
    Reachability reachability(Reachability::Source::Manual);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const QString host = QString::fromLatin1(c.host);
        EXPECT_EQ(Reachability::isOnThisMachine(host), c.onThisMachine);
        // With no links at all, a host on this machine is still reached, and it is reported as
        // ViaWiFi.
        reachability.setManualStatus(Status::NotReachable);
        EXPECT_EQ(reachability.statusToReach(host),
            c.onThisMachine ? Status::ViaWiFi : Status::NotReachable);
        // Links that are there are the way, to this machine's servers as to any.
        for (const Status links : { Status::ViaWiFi, Status::ViaMobile }) {
            // When links are up, statusToReach gives the link status itself, even for a host on
            // this machine.
            reachability.setManualStatus(links);
            EXPECT_EQ(reachability.statusToReach(host), links);
        }
    }
}

TEST(Reachability, AManualInstanceNeverLoadsTheSystemBackend)
{
    Reachability reachability(Reachability::Source::Manual);
    // On a Manual instance, attach does nothing.
    reachability.attachSystemBackend();
    EXPECT_FALSE(reachability.hasSystemBackend());
}

} // namespace
