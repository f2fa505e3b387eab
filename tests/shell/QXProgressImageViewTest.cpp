/*
 * Checks the progress image view against a local image server with caching off. While a request is
 * pending, a bar inside the view fills on a timer driven by a fake clock. A failed load hides the
 * bar, stops the timer and shows a centred message, and a new URL starts the bar again from zero.
 * A loaded image is passed on only to a delegate that implements the delegate interface. Every
 * view uses the fixture's loader, which sends through the fixture's request queue.
 */
#include "shell/widgets/QXProgressImageView.h"

#include "platform/framework/image/UrlImageLoader.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Label.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/RequestQueue.h"
#include "shell/widgets/QXProgressImageViewDelegate.h"
#include "support/ImageServerTestSupport.h"

#include <QTest>
#include <memory>

namespace {

class Adopter final : public QObject, public QXProgressImageViewDelegate
{
public:
    int calls = 0;
    // Counts calls made through the delegate interface.
    void progressImageView(QXProgressImageView*, const QImage&) override { ++calls; }
};

// Has an operation of the same name but does not adopt the interface.
class Lookalike final : public QObject
{
public:
    int calls = 0;
    // Not an override, so it cannot be reached through the interface.
    void progressImageView(QXProgressImageView*, const QImage&) { ++calls; }
};

class QXProgressImageViewTest : public ::testing::Test
{
protected:
    // Caching is off so that each view fetches its image instead of reading a stored copy.
    QXProgressImageViewTest() { m_loader.setCachePolicy(CachePolicy::kNoCache); }

    std::unique_ptr<QXProgressImageView> makeView()
    {
        auto view = std::make_unique<QXProgressImageView>(QRect(0, 0, 200, 100));
        view->setLoader(&m_loader);
        return view;
    }
    [[nodiscard]] QString url(const char* path) const
    {
        return m_images.url(QString::fromLatin1(path));
    }

    ImageServer m_images;
    RequestQueue m_queue;
    // Declared after m_queue, so the queue passed in is built first and destroyed last.
    UrlImageLoader m_loader { &m_queue };
};

TEST_F(QXProgressImageViewTest, BarAdvancesOnTheTimerAndWaitsFull)
{
    FakeClock clock;
    auto view = makeView();
    EXPECT_FALSE(view->isTimerRunning()) << "nothing to advance before a request";
    EXPECT_FALSE(view->defaultImage().isNull());

    view->setUrlPath(url("/hang.png"));
    EXPECT_TRUE(view->isProgressShown());
    EXPECT_TRUE(view->isTimerRunning());
    // The track is 160 wide, 20 in from each side of the 200-wide view, and spans 47.5 to 52.5 of
    // the 100 height; the bar starts at width 0.
    EXPECT_EQ(view->loadViewBGFrame(), QRectF(20, 47.5, 160, 5));
    EXPECT_EQ(view->loadViewFrame(), QRectF(20, 47.5, 0, 5));
    // Loading has started: one step at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->currentProgress() > 0; }, 5000));
    // Starting to load gives one step of 5 at once, before any tick.
    EXPECT_EQ(view->currentProgress(), 5);

    struct Step
    {
        int ticks;
        qreal progress;
    };
    // Half after 1 s, three quarters after about 2.3 s, 90 % after 3.7 s, full at 5.7 s.
    const Step steps[]
        = { { 9, 50 }, { 13, 76 }, { 14, 90 }, { 19, 99.5 }, { 1, 100 }, { 30, 100 } };
    for (const Step& step : steps) {
        clock.advance(qint64(step.ticks) * QXProgressImageView::kTickMs);
        EXPECT_DOUBLE_EQ(view->currentProgress(), step.progress) << step.ticks;
        EXPECT_DOUBLE_EQ(view->loadViewFrame().width(), 160 * step.progress / 100);
        // The screenshot is saved only when the variable is set, and never affects the result.
        if (step.progress == 76 && qEnvironmentVariableIsSet("DUV_SCREENSHOT_DIR")) {
            view->grab().save(
                qEnvironmentVariable("DUV_SCREENSHOT_DIR") + QStringLiteral("/progress-image.png"));
        }
    }
}

TEST_F(QXProgressImageViewTest, FailureShowsTheMessageAndANewRequestStartsOver)
{
    FakeClock clock;
    auto view = makeView();
    view->setUrlPath(url("/missing.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->didFail(); }, 5000));
    Label* error = view->errorLabel();
    EXPECT_TRUE(error->isVisibleTo(view.get()));
    EXPECT_EQ(error->text(), QStringLiteral("该信息已被删除"));
    // The message is centred in the 200x100 view, at (100, 50) within one point.
    EXPECT_NEAR(QRectF(error->geometry()).center().x(), 100, 1);
    EXPECT_NEAR(QRectF(error->geometry()).center().y(), 50, 1);
    EXPECT_FALSE(view->isProgressShown());
    EXPECT_FALSE(view->isTimerRunning()) << "a failed view keeps no timer running";

    view->setUrlPath(url("/hang.png"));
    EXPECT_FALSE(error->isVisibleTo(view.get()));
    EXPECT_TRUE(view->isProgressShown());
    // A new URL after a failure hides the message and starts the bar at 0 with the timer running.
    EXPECT_EQ(view->currentProgress(), 0);
    EXPECT_TRUE(view->isTimerRunning());
}

TEST_F(QXProgressImageViewTest, LoadedImageReachesOnlyADelegateThatAdoptsTheInterface)
{
    Adopter adopter;
    Lookalike lookalike;
    for (QObject* delegate :
        { static_cast<QObject*>(&adopter), static_cast<QObject*>(&lookalike) }) {
        // Clears the cache so that the second view loads the image again rather than reusing the
        // first run's result.
        m_loader.clearCache();
        auto view = makeView();
        view->setImageDelegate(delegate);
        view->setUrlPath(url("/img/red.png"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->image().isNull(); }, 5000));
        EXPECT_FALSE(view->isProgressShown());
        EXPECT_FALSE(view->isTimerRunning());
        EXPECT_FALSE(view->errorLabel()->isVisibleTo(view.get()));

        // The same view given a new URL after a load runs its bar again.
        view->setUrlPath(url("/hang.png"));
        EXPECT_TRUE(view->isTimerRunning());
        EXPECT_EQ(view->currentProgress(), 0);
    }
    EXPECT_EQ(adopter.calls, 1);
    // The adopter is called once, for its own run; the lookalike's method is never reached.
    EXPECT_EQ(lookalike.calls, 0);
}

} // namespace
