#include "platform/kit/IdleMemoryTrim.h"

#include "platform/kit/FakeClock.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

class IdleMemoryTrimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = std::make_unique<Window>();
        m_stack = new NavigationStack(new Screen);
        m_window->setRootScreen(m_stack);
        m_window->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        IdleMemoryTrim::disable();
        m_window.reset();
    }

    void enable()
    {
        IdleMemoryTrim::enable(kQuietMs, [this] { ++m_trims; });
    }

    void pushAndPop()
    {
        m_stack->push(std::make_unique<Screen>(), false);
        QCoreApplication::processEvents();
        QPointer<Screen> top = m_stack->topScreen();
        m_stack->pop(false);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(top.isNull()) << "the popped screen is gone";
    }

    static constexpr int kQuietMs = 2000;
    FakeClock m_clock;
    std::unique_ptr<Window> m_window;
    NavigationStack* m_stack = nullptr;
    int m_trims = 0;
};

TEST_F(IdleMemoryTrimTest, TrimsOnceTheFirstScreenHasBeenQuietForTheWholeDelay)
{
    enable();
    EXPECT_TRUE(IdleMemoryTrim::isEnabled());
    m_clock.advance(kQuietMs - 1);
    EXPECT_EQ(m_trims, 0);
    m_clock.advance(1);
    EXPECT_EQ(m_trims, 1);
    m_clock.advance(10 * kQuietMs);
    EXPECT_EQ(m_trims, 1) << "nothing changed: no second trim";
}

TEST_F(IdleMemoryTrimTest, EveryScreenChangeStartsTheQuietTimeOver)
{
    enable();
    m_clock.advance(kQuietMs);
    ASSERT_EQ(m_trims, 1);

    m_clock.advance(kQuietMs / 2);
    pushAndPop();
    m_clock.advance(kQuietMs - 1);
    EXPECT_EQ(m_trims, 1) << "the pop started the quiet time over";
    m_clock.advance(1);
    EXPECT_EQ(m_trims, 2);

    // A screen that appears and stays counts as a change too.
    m_stack->push(std::make_unique<Screen>(), false);
    QCoreApplication::processEvents();
    m_clock.advance(kQuietMs);
    EXPECT_EQ(m_trims, 3);
}

TEST_F(IdleMemoryTrimTest, ReleasesRunBeforeTheTrimWhileTheirOwnerLives)
{
    QStringList calls;
    auto owner = std::make_unique<QObject>();
    IdleMemoryTrim::addRelease(owner.get(), [&calls] { calls << QStringLiteral("release"); });
    IdleMemoryTrim::enable(kQuietMs, [&calls] { calls << QStringLiteral("trim"); });
    m_clock.advance(kQuietMs);
    EXPECT_EQ(calls, (QStringList { "release", "trim" }));

    owner.reset();
    pushAndPop();
    m_clock.advance(kQuietMs);
    EXPECT_EQ(calls, (QStringList { "release", "trim", "trim" })) << "its owner is gone";
}

TEST_F(IdleMemoryTrimTest, OffUntilEnabledAndAfterDisable)
{
    EXPECT_FALSE(IdleMemoryTrim::isEnabled());
    pushAndPop();
    m_clock.advance(10 * kQuietMs);
    EXPECT_EQ(m_trims, 0);

    enable();
    IdleMemoryTrim::disable();
    EXPECT_FALSE(IdleMemoryTrim::isEnabled());
    pushAndPop();
    m_clock.advance(10 * kQuietMs);
    EXPECT_EQ(m_trims, 0);
}

} // namespace
