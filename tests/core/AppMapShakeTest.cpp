// The route table's navigator reloads the visible screen when the phone is shaken.
#include "AppStateTestFixture.h"
#include "core/navigation/AppMap.h"
#include "platform/device/ShakeDetector.h"
#include "platform/framework/ShakeResponder.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/kit/Animator.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Window.h"
#include "support/FakeMotion.h"

#include <QCoreApplication>

namespace {

class CountingList final : public TableScreen
{
public:
    explicit CountingList(int* reloads)
        : m_reloads(reloads)
    { }
    void reload() override { ++*m_reloads; }
    int* m_reloads;
};

class ShakeTaker final : public Screen, public ShakeResponder
{
};

class AppMapShakeTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        Animator::setTimeScale(0);
        // The map listens to the phone it finds when it is made.
        AppMap::resetForTests();
        m_window.show();
        AppMap::map()->navigator()->setWindow(&m_window);
        AppMap::map()->loadMap();
    }

    void TearDown() override
    {
        AppMap::resetForTests();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Animator::setTimeScale(1);
    }

    FakeClock m_clock;
    FakeMotion m_motion;
    Window m_window;
};

TEST_F(AppMapShakeTest, AShakeReloadsTheVisibleListButNotTheShakeToMeetScreen)
{
    AppMap* map = AppMap::map();
    EXPECT_TRUE(map->navigator()->supportsShakeToReload());
    int reloads = 0;
    map->registerScreen(QStringLiteral("QXSquareViewController"),
        [&reloads](qint64) { return std::make_unique<CountingList>(&reloads); });
    map->registerScreen(QStringLiteral("SquareEncounteViewController"),
        [](qint64) { return std::make_unique<ShakeTaker>(); });
    ASSERT_NE(map->openUrl(QStringLiteral("qx://main/square"), false), nullptr);

    m_motion.tilt(1.0, 0, -1); // a tilt is no shake
    EXPECT_EQ(reloads, 0);
    m_motion.shake();
    m_clock.advance(Motion::kIntervalMs * 60);
    EXPECT_EQ(reloads, 1); // one shaking hand, one reload

    ASSERT_NE(map->openUrl(QStringLiteral("qx://square/encounter"), false), nullptr);
    m_clock.advance(ShakeDetector::kQuietMs);
    m_motion.shake();
    m_clock.advance(Motion::kIntervalMs * 60);
    EXPECT_EQ(reloads, 1);
}

} // namespace
