/*
 * Tests what Navigator does when the device shakes. While shake-to-reload is on, a visible screen
 * that takes shakes itself is passed over. Otherwise the visible screen is reloaded, either a
 * table screen through its reload or any screen through a reloader the app sets. Screens are
 * opened by registering a route for a pattern and opening that URL without animation.
 */
#include "platform/framework/Navigator.h"
#include "platform/framework/ShakeResponder.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class CountingList final : public TableScreen
{
public:
    // Counts reload calls so a test can see which list a shake reached.
    void reload() override { ++reloads; }
    int reloads = 0;
};

// A screen that answers shakes itself, while it says so.
class ShakingScreen final : public Screen, public ShakeResponder
{
public:
    // Tests flip takes to switch the screen between handling shakes itself and leaving them to the
    // navigator.
    bool takesShakes() const override { return takes; }
    bool takes = true;
};

class NavigatorShakeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // At time scale 0 animations finish at once.
        Animator::setTimeScale(0);
        m_window.show();
        m_navigator.setWindow(&m_window);
    }

    void TearDown() override
    {
        m_navigator.closeAllScreens();
        // Repeated rounds deliver the queued events and deferred deletions left by closing the
        // screens before the time scale is restored.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Animator::setTimeScale(1);
    }

    template <class S> S* open(const QString& pattern)
    {
        Route route;
        route.pattern = pattern;
        route.factory
            = [](const RouteMatch&) -> std::unique_ptr<Screen> { return std::make_unique<S>(); };
        m_navigator.addRoute(std::move(route));
        // The static_cast relies on the route's factory having made an S.
        return static_cast<S*>(m_navigator.openUrl(pattern, { .animated = false }));
    }

    Window m_window;
    Navigator m_navigator;
};

TEST_F(NavigatorShakeTest, AShakeReloadsTheVisibleListOnlyWhileShakeToReloadIsOn)
{
    auto* below = open<CountingList>(QStringLiteral("qx://below"));
    auto* list = open<CountingList>(QStringLiteral("qx://list"));
    ASSERT_EQ(m_navigator.visibleScreen(), list);

    // Shake-to-reload starts off, and while it is off deviceDidShake returns false and reloads
    // nothing.
    EXPECT_FALSE(m_navigator.supportsShakeToReload());
    EXPECT_FALSE(m_navigator.deviceDidShake());
    EXPECT_EQ(list->reloads, 0);

    m_navigator.setSupportsShakeToReload(true);
    EXPECT_TRUE(m_navigator.deviceDidShake());
    EXPECT_EQ(list->reloads, 1);
    // Only the visible list is reloaded, not the one beneath it.
    EXPECT_EQ(below->reloads, 0); // only what is seen
}

TEST_F(NavigatorShakeTest, AScreenThatTakesShakesIsPassedOverAndOthersStayAsTheyAre)
{
    m_navigator.setSupportsShakeToReload(true);
    int reloaded = 0;
    m_navigator.setScreenReloader([&reloaded](Screen*) {
        ++reloaded;
        return true;
    });
    auto* shaking = open<ShakingScreen>(QStringLiteral("qx://shake"));
    // While the screen takes shakes, deviceDidShake returns false and the reloader is not called.
    EXPECT_FALSE(m_navigator.deviceDidShake());
    EXPECT_EQ(reloaded, 0);
    // Once it no longer takes them, the app's reloader has the shake.
    shaking->takes = false;
    EXPECT_TRUE(m_navigator.deviceDidShake());
    EXPECT_EQ(reloaded, 1);

    // Without a reloader a plain screen has nothing to reload.
    m_navigator.setScreenReloader({});
    open<Screen>(QStringLiteral("qx://plain"));
    // With the reloader cleared, a plain Screen has no reload of its own, so the shake does
    // nothing.
    EXPECT_FALSE(m_navigator.deviceDidShake());
}

} // namespace
