/*
 * Tests UrlImageView, a widget that shows a default pixmap until UrlImageLoader supplies the image
 * for its URL. It reports to a delegate in the order send, start, load or fail. The fixture builds
 * each view with a loader, a 1x1 grey default and a recording delegate, then judges what is on
 * screen by grabbing the widget and reading its centre pixel. The tests cover cache hits that show
 * at once, shared requests, stale answers after the URL changes, failures, and views or delegates
 * destroyed mid-load.
 */
#include "platform/framework/image/UrlImageView.h"

#include "platform/framework/image/UrlImageLoader.h"
#include "platform/framework/image/UrlImageViewDelegate.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/RequestQueue.h"
#include "support/ImageServerTestSupport.h"
#include "support/LaterReply.h"

#include <QPointer>
#include <QTest>
#include <memory>

namespace {

// Records the notices as short words, in order.
class RecordingDelegate final : public QObject, public UrlImageViewDelegate
{
public:
    // Each notice as a short word, in arrival order; a failure is recorded as "fail" plus the
    // error code.
    QStringList notices;
    QImage lastImage;

    void imageViewWillSendRequest(UrlImageView*) override { notices << QStringLiteral("send"); }
    void imageViewDidStartLoad(UrlImageView*) override { notices << QStringLiteral("start"); }
    void imageViewDidLoadImage(UrlImageView*, const QImage& image) override
    {
        notices << QStringLiteral("load");
        lastImage = image;
    }
    void imageViewDidFailLoad(UrlImageView*, const NetError& error) override
    {
        notices << QStringLiteral("fail %1").arg(error.code);
    }
};

// The default image: the grey centre pixel seen in the tests shows the view draws this 1x1 pixmap
// across its area.
QPixmap grey()
{
    QPixmap pixmap(1, 1);
    pixmap.fill(QColor(128, 128, 128));
    return pixmap;
}

class UrlImageViewTest : public ::testing::Test
{
protected:
    // kNoCache is set here as in the loader tests, yet the memory cache still serves later views.
    UrlImageViewTest() { m_loader.setCachePolicy(CachePolicy::kNoCache); }

    // The loader is attached before any URL is set, because setUrlPath hands the request to it.
    // The delegate is the shared fixture recorder unless a test replaces it.
    std::unique_ptr<UrlImageView> makeView()
    {
        auto view = std::make_unique<UrlImageView>();
        view->resize(40, 30);
        view->setLoader(&m_loader);
        view->setDefaultImage(grey());
        view->setDelegate(&m_delegate);
        return view;
    }

    // (20, 15) is the centre of the 40x30 view.
    static QColor centre(UrlImageView& view) { return view.grab().toImage().pixelColor(20, 15); }

    [[nodiscard]] QString url(const char* path) const
    {
        return m_images.url(QString::fromLatin1(path));
    }

    ImageServer m_images;
    RequestQueue m_queue;
    UrlImageLoader m_loader { &m_queue };
    RecordingDelegate m_delegate;
};

TEST_F(UrlImageViewTest, ShowsDefaultThenLoadedImageAndTellsTheDelegateInOrder)
{
    auto view = makeView();
    view->setUrlPath(url("/img/blue.png"));
    // setUrlPath starts the load at once. "send" is recorded in the call itself, as the
    // destroyed-view test shows, while start and load arrive later.
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(centre(*view), QColor(128, 128, 128));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->image().isNull(); }, 5000));
    EXPECT_EQ(centre(*view), QColor(Qt::blue));
    EXPECT_EQ(m_delegate.notices, (QStringList { "send", "start", "load" }));

    // A second view of the same URL takes it from the cache: no request, shown at once.
    m_delegate.notices.clear();
    auto again = makeView();
    again->setUrlPath(url("/img/blue.png"));
    // Unlike a direct loader call, the view takes a cached image in the same call. It is not
    // loading, it shows blue at once, and the delegate gets only "load".
    EXPECT_FALSE(again->isLoading());
    EXPECT_EQ(centre(*again), QColor(Qt::blue));
    EXPECT_EQ(m_delegate.notices, (QStringList { "load" }));
    EXPECT_EQ(m_images.count(QStringLiteral("/img/blue.png")), 1);
}

TEST_F(UrlImageViewTest, TwoViewsOfOneUrlSendOneRequest)
{
    auto a = makeView();
    auto b = makeView();
    a->setUrlPath(url("/slow/red.png"));
    b->setUrlPath(url("/slow/red.png"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !a->image().isNull() && !b->image().isNull(); }, 5000));
    EXPECT_EQ(m_images.count(QStringLiteral("/slow/red.png")), 1);
    // One request, but each view gets its own load notice.
    EXPECT_EQ(m_delegate.notices.count(QStringLiteral("load")), 2);
}

TEST_F(UrlImageViewTest, ReusedViewGivenAnotherUrlShowsOnlyTheNewImage)
{
    struct Case
    {
        const char* first;
        const char* second;
    };
    // The old image arrives after the new one / the new one arrives after the old one.
    for (const Case& c : { Case { "/slow/red.png", "/img/blue.png" },
             Case { "/img/green.png", "/slow/blue.png" } }) {
        SCOPED_TRACE(c.first);
        // Clearing the cache makes both URLs of each case go to the network, so the order of their
        // answers is what the case tests.
        m_loader.clearCache();
        auto view = makeView();
        view->setUrlPath(url(c.first));
        view->setUrlPath(url(c.second));
        // Changing the URL clears the shown image right away, before the new image arrives.
        EXPECT_TRUE(view->image().isNull());
        EXPECT_EQ(centre(*view), QColor(128, 128, 128)) << "the old image must not stay";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->image().isNull(); }, 5000));
        // Waits until the first URL's answer has come in, so a stale delivery would have
        // overwritten the blue by now.
        ASSERT_TRUE(waitForALaterReply(QUrl(url(c.first)))); // the first URL's reply is in
        EXPECT_EQ(centre(*view), QColor(Qt::blue));
        EXPECT_EQ(view->urlPath(), url(c.second));
    }
    // Showing a loaded image and then another URL drops the old image at once.
    auto view = makeView();
    view->setUrlPath(url("/img/blue.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->image().isNull(); }, 5000));
    view->setUrlPath(url("/missing.png"));
    EXPECT_TRUE(view->image().isNull());
    EXPECT_EQ(centre(*view), QColor(128, 128, 128));
}

TEST_F(UrlImageViewTest, FailureKeepsTheDefaultImage)
{
    for (const char* path : { "/missing.png", "/text.png" }) {
        SCOPED_TRACE(path);
        m_delegate.notices.clear();
        auto view = makeView();
        view->setUrlPath(url(path));
        // /missing.png fails with a 404 and /text.png with a body that is not an image. In both
        // cases the view ends not loading and still shows the default.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->didFail(); }, 5000));
        EXPECT_TRUE(view->image().isNull());
        EXPECT_FALSE(view->isLoading());
        EXPECT_EQ(centre(*view), QColor(128, 128, 128));
        ASSERT_FALSE(m_delegate.notices.isEmpty());
        EXPECT_TRUE(m_delegate.notices.last().startsWith(QStringLiteral("fail")));
    }
    // A view without URL shows the default and sends nothing.
    auto view = makeView();
    // An empty path is a valid "no image" state, not a failure.
    view->setUrlPath(QString());
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(centre(*view), QColor(128, 128, 128));
}

TEST_F(UrlImageViewTest, DestroyedViewAndDelegateGetNothing)
{
    auto view = makeView();
    view->setUrlPath(url("/slow/red.png"));
    const QUrl slow(url("/slow/red.png"));
    EXPECT_TRUE(m_loader.isLoading(slow));
    // Destroying the view withdraws its only waiter, so the loader drops the request before the
    // next line. The delegate never sees "start" or "load".
    view.reset();
    EXPECT_FALSE(m_loader.isLoading(slow)) << "nobody waits: the request is dropped";
    ASSERT_TRUE(waitForALaterReply(slow));
    EXPECT_EQ(m_delegate.notices, (QStringList { "send" }));

    // A dead QObject delegate is not called.
    auto delegate = std::make_unique<RecordingDelegate>();
    auto other = makeView();
    other->setDelegate(delegate.get());
    other->setUrlPath(url("/img/green.png"));
    // The delegate dies while the load is running. The view still shows the image, and it forgets
    // a QObject delegate once that delegate is destroyed, so delegate() is null.
    delegate.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !other->image().isNull(); }, 5000));
    EXPECT_EQ(other->delegate(), nullptr);
}

} // namespace
