/*
 * Checks Animator's moves, fades and fly-outs on a 100 by 100 child of a 320 by 480 parent. It
 * covers time scale 0, how a second animation or finishAll brings earlier ones to their end, and
 * that no completion runs for a deleted widget. It also covers how a fade copes when its opacity
 * effect is replaced, dropped or deleted, with WarningLog collecting any warnings. TearDown puts
 * the time scale back to 1, so a changed scale never carries into the next test.
 */
#include "platform/kit/Animator.h"

#include "support/WarningLog.h"

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class AnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent.resize(320, 480);
        m_child = new QWidget(&m_parent);
        m_child->setGeometry(0, 0, 100, 100);
        m_parent.show();
    }
    void TearDown() override { Animator::setTimeScale(1); }

    QWidget m_parent;
    QWidget* m_child = nullptr;
};

TEST_F(AnimatorTest, AtTimeScaleZeroTheEndStateIsImmediateAndTheCompletionQueued)
{
    Animator::setTimeScale(0);
    QStringList events;
    AnimationOptions options;
    options.started = [&] { events << "started"; };
    options.completion = [&] { events << "done"; };
    Animator::moveTo(m_child, QPoint(50, 60), options);
    EXPECT_EQ(m_child->pos(), QPoint(50, 60));
    // At scale 0, started runs at once but the completion waits for the event loop, so it never
    // runs inside the call that started the animation.
    EXPECT_EQ(events, QStringList({ "started" }));
    EXPECT_FALSE(Animator::isAnimating(m_child));
    QCoreApplication::processEvents();
    EXPECT_EQ(events, QStringList({ "started", "done" }));

    Animator::setGeometry(m_child, QRect(1, 2, 30, 40));
    EXPECT_EQ(m_child->geometry(), QRect(1, 2, 30, 40));
    Animator::fadeTo(m_child, 0.25);
    EXPECT_DOUBLE_EQ(Animator::opacity(m_child), 0.25);
}

TEST_F(AnimatorTest, RealAnimationReachesItsEndThenCompletes)
{
    Animator::setTimeScale(0.1);
    bool done = false;
    Animator::moveTo(
        m_child, QPoint(200, 10), AnimationOptions::lasting(300, [&] { done = true; }));
    EXPECT_TRUE(Animator::isAnimating(m_child));
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 3000));
    EXPECT_EQ(m_child->pos(), QPoint(200, 10));
}

TEST_F(AnimatorTest, FinishAllAndASecondAnimationOfTheSameKindJumpToTheEnd)
{
    QStringList done;
    // At scale 1 a 10,000 ms move would outlast the test. The second move of the same kind ends
    // the first at once and runs its completion synchronously, and finishAll does the same for the
    // second.
    Animator::moveTo(
        m_child, QPoint(100, 0), AnimationOptions::lasting(10'000, [&] { done << "first"; }));
    Animator::moveTo(
        m_child, QPoint(0, 100), AnimationOptions::lasting(10'000, [&] { done << "second"; }));
    EXPECT_EQ(done, QStringList({ "first" }));
    Animator::finishAll(m_child);
    EXPECT_EQ(done, QStringList({ "first", "second" }));
    EXPECT_EQ(m_child->pos(), QPoint(0, 100));
}

TEST_F(AnimatorTest, NoCompletionAfterTheWidgetDied)
{
    for (const double scale : { 0.0, 1.0 }) {
        Animator::setTimeScale(scale);
        auto* doomed = new QWidget(&m_parent);
        bool done = false;
        // The twin starts after the doomed fade and lasts as long, so by the time its completion
        // runs the doomed one's would have too. At scale 0 both are queued, and the delete comes
        // before the queue runs.
        Animator::fadeTo(doomed, 0, AnimationOptions::lasting(50, [&] { done = true; }));
        // A twin started later ends no sooner than the doomed one would have.
        bool twinDone = false;
        Animator::fadeTo(m_child, 0, AnimationOptions::lasting(50, [&] { twinDone = true; }));
        delete doomed;
        ASSERT_TRUE(QTest::qWaitFor([&] { return twinDone; }, 2000)) << "time scale " << scale;
        EXPECT_FALSE(done) << "time scale " << scale;
    }
}

TEST_F(AnimatorTest, AFadeEndsWithItsEffect)
{
    // What happens to the effect of a long fade out while it runs.
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> meanwhile;
        qreal opacity; // the widget's opacity once the fade has ended
    } cases[] = {
        { "replaced",
            [](QWidget* w) {
                auto* effect = new QGraphicsOpacityEffect(w);
                effect->setOpacity(0.6);
                w->setGraphicsEffect(effect);
            },
            0.6 },
        { "dropped", [](QWidget* w) { w->setGraphicsEffect(nullptr); }, 1.0 },
        { "deleted", [](QWidget* w) { delete w->graphicsEffect(); }, 1.0 },
        { "faded again",
            [](QWidget* w) { Animator::fadeTo(w, 0.5, AnimationOptions::lasting(50)); }, 0.5 },
    };
    for (const auto& c : cases) {
        m_child->show();
        // Each case starts from a visible, fully opaque child, because the previous case's
        // completion hid it.
        Animator::setOpacity(m_child, 1);
        WarningLog log;
        bool done = false;
        // The fade lasts 10,000 ms at scale 1 but the wait allows only 3,000, so each case's
        // change must end it early; its completion hides the child.
        Animator::fadeTo(m_child, 0, AnimationOptions::lasting(10'000, [&] {
            done = true;
            m_child->hide();
        }));
        c.meanwhile(m_child);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done && !Animator::isAnimating(m_child); }, 3000))
            << c.name;
        EXPECT_FALSE(m_child->isVisible()) << c.name;
        // With no effect left, opacity reads 1.0, as the dropped and deleted cases expect; a
        // replacing effect or a new fade gives its own value.
        EXPECT_DOUBLE_EQ(Animator::opacity(m_child), c.opacity) << c.name;
        EXPECT_TRUE(log.messages().isEmpty())
            << c.name << ": " << log.messages().join('\n').toStdString();
    }
}

TEST_F(AnimatorTest, AFadeStartedWhileTheLastOneDropsItsEffectRunsOnANewOne)
{
    // A fade in that leaves the widget without an effect, the way a bar drops it once
    // shown, then a fade out before it ended.
    WarningLog log;
    Animator::setOpacity(m_child, 0);
    QStringList done;
    Animator::fadeTo(m_child, 1, AnimationOptions::lasting(10'000, [&] {
        done << "in";
        m_child->setGraphicsEffect(nullptr);
    }));
    // Starting the fade out ends the fade in first, and that completion drops the effect the fade
    // out would otherwise have used.
    Animator::fadeTo(m_child, 0.25, AnimationOptions::lasting(50, [&] { done << "out"; }));
    EXPECT_EQ(done, QStringList({ "in" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Animator::isAnimating(m_child); }, 3000));
    EXPECT_EQ(done, QStringList({ "in", "out" }));
    EXPECT_DOUBLE_EQ(Animator::opacity(m_child), 0.25);
    EXPECT_TRUE(log.messages().isEmpty()) << log.messages().join('\n').toStdString();
}

TEST_F(AnimatorTest, FlyOutHidesTheWidgetAndLeavesNothingBehind)
{
    for (const double scale : { 0.0, 0.05 }) {
        Animator::setTimeScale(scale);
        m_child->show();
        // Counts the parent's children before flying out, because a snapshot of the child is added
        // for the flight and must be gone afterwards.
        const int childrenBefore = static_cast<int>(m_parent.children().size());
        bool done = false;
        Animator::flyOut(
            m_child, AnimationOptions::lasting(Animator::kFlyOutMs, [&] { done = true; }));
        EXPECT_FALSE(m_child->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 3000)) << "time scale " << scale;
        // Lets any queued deletion run before the children are counted again.
        QCoreApplication::processEvents();
        EXPECT_EQ(static_cast<int>(m_parent.children().size()), childrenBefore)
            << "the snapshot is gone";
    }
}

} // namespace
