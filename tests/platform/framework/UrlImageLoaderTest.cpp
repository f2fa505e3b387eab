/*
 * Tests UrlImageLoader against a local image server. Loads of one URL share one network request,
 * and each waiter gets its own callbacks. Each load returns a ticket for cancel(), and it can be
 * tied to a context QObject whose destruction withdraws it. A request with no waiters left is
 * dropped. Results go to a memory cache that has a byte limit and an idle drop, and even cache
 * hits are delivered later, never inside load(). Every wait is bounded by QTest::qWaitFor so that
 * a missing answer fails the test instead of hanging it.
 */
#include "platform/framework/image/UrlImageLoader.h"

#include "platform/net/CachePolicy.h"
#include "platform/net/RequestQueue.h"
#include "support/ImageServerTestSupport.h"

#include <QTest>
#include <memory>
#include <optional>

namespace {

// Holds what one load's callbacks reported. done() counts an image or an error, so `started` alone
// does not finish a wait.
struct Outcome
{
    bool started = false;
    std::optional<QImage> image;
    std::optional<NetError> error;
    [[nodiscard]] bool done() const { return image.has_value() || error.has_value(); }
};

class UrlImageLoaderTest : public ::testing::Test
{
protected:
    // kNoCache is set for the loader, yet the tests below still see memory-cache hits, so this
    // policy does not turn off the loader's in-memory images.
    UrlImageLoaderTest() { m_loader.setCachePolicy(CachePolicy::kNoCache); }

    // The callbacks capture `outcome` by reference, so the caller's Outcome must outlive any
    // delivery. The tests below either wait for the answer or stop it with cancel() or a dead
    // context. The returned ticket is what cancel() takes.
    quint64 load(const QString& path, Outcome& outcome, QObject* context = nullptr)
    {
        UrlImageCallbacks callbacks;
        callbacks.started = [&outcome] { outcome.started = true; };
        callbacks.loaded = [&outcome](const QImage& image) { outcome.image = image; };
        callbacks.failed = [&outcome](const NetError& error) { outcome.error = error; };
        return m_loader.load(QUrl(m_images.url(path)), context, std::move(callbacks));
    }

    // Loads `path` and waits for its answer: answers come in order, so whatever an
    // earlier load would have set off has had its chance by then.
    [[nodiscard]] bool laterLoadAnswered(const QString& path)
    {
        Outcome later;
        load(path, later);
        return QTest::qWaitFor([&] { return later.done(); }, 5000);
    }

    ImageServer m_images;
    RequestQueue m_queue;
    // m_queue is declared before m_loader, so the queue exists when the loader takes its address,
    // and the loader is destroyed first.
    UrlImageLoader m_loader { &m_queue };
};

TEST_F(UrlImageLoaderTest, TwoWaitersShareOneRequestAndLaterOnesHitTheCache)
{
    Outcome first;
    Outcome second;
    load(QStringLiteral("/img/red.png"), first);
    load(QStringLiteral("/img/red.png"), second);
    // Both waiters are registered at once, and the second one joins the first request instead of
    // starting another.
    EXPECT_TRUE(m_loader.isLoading(QUrl(m_images.url(QStringLiteral("/img/red.png")))));
    EXPECT_EQ(m_loader.waiterCount(QUrl(m_images.url(QStringLiteral("/img/red.png")))), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.done() && second.done(); }, 5000));
    ASSERT_TRUE(first.image && second.image);
    EXPECT_TRUE(first.started && second.started);
    EXPECT_EQ(first.image->pixelColor(0, 0), QColor(Qt::red));
    // Two answers but one server hit: the request was shared.
    EXPECT_EQ(m_images.count(QStringLiteral("/img/red.png")), 1);

    // Cached: answered without the network, but never before load() returns.
    Outcome third;
    load(QStringLiteral("/img/red.png"), third);
    // load() has just returned and the answer is in the cache, yet nothing has been delivered:
    // cache hits are posted for later.
    EXPECT_FALSE(third.done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return third.done(); }, 2000));
    ASSERT_TRUE(third.image.has_value());
    EXPECT_EQ(third.image->pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(m_images.count(QStringLiteral("/img/red.png")), 1);
    EXPECT_FALSE(m_loader.cachedImage(QUrl(m_images.url(QStringLiteral("/img/red.png")))).isNull());
}

TEST_F(UrlImageLoaderTest, FailuresReachEveryWaiterAndCacheNothing)
{
    struct Case
    {
        const char* path;
        int code;
        qint64 cap;
    };
    // A cap of 0 is used for the first two cases and 64 bytes for big.png. setMaxContentLength
    // stays set on the queue across iterations, so the capped case comes last.
    const Case cases[] = {
        { "/missing.png", 404, 0 },
        { "/text.png", NetErrorCode::kBadServerResponse, 0 },
        { "/img/big.png", NetErrorCode::kReplyTooLarge, 64 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_queue.setMaxContentLength(c.cap);
        Outcome a;
        Outcome b;
        load(QString::fromLatin1(c.path), a);
        load(QString::fromLatin1(c.path), b);
        ASSERT_TRUE(QTest::qWaitFor([&] { return a.done() && b.done(); }, 5000));
        ASSERT_TRUE(a.error && b.error);
        EXPECT_EQ(a.error->code, c.code);
        EXPECT_EQ(b.error->code, c.code);
        // A failure leaves nothing cached, so a later load retries the network.
        EXPECT_TRUE(m_loader.cachedImage(QUrl(m_images.url(QString::fromLatin1(c.path)))).isNull());
    }
}

TEST_F(UrlImageLoaderTest, OnlyWebUrlsAreFetched)
{
    for (const char* url : { "file:///etc/passwd", "bundle://badgeBG.png", "", "http://" }) {
        SCOPED_TRACE(url);
        Outcome outcome;
        UrlImageCallbacks callbacks;
        callbacks.failed = [&outcome](const NetError& error) { outcome.error = error; };
        m_loader.load(QUrl(QString::fromLatin1(url)), nullptr, std::move(callbacks));
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.done(); }, 2000));
        EXPECT_EQ(outcome.error->code, NetErrorCode::kUnsupportedUrl);
    }
    // No request reached the server for any of them.
    EXPECT_EQ(m_images.server().requestCount(), 0);
}

TEST_F(UrlImageLoaderTest, RequestIsDroppedWhenNobodyWaitsAnyMore)
{
    const QUrl url(m_images.url(QStringLiteral("/hang.png")));
    Outcome kept;
    Outcome cancelled;
    auto context = std::make_unique<QObject>();
    // /hang.png gets no answer in time, so the request stays open while waiters are removed. The
    // wait makes sure it has reached the server first.
    const quint64 ticket = load(QStringLiteral("/hang.png"), cancelled);
    load(QStringLiteral("/hang.png"), kept, context.get());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_images.count(QStringLiteral("/hang.png")) == 1; }, 5000));

    // Cancelling one ticket leaves the request open for the other waiter. Destroying that waiter's
    // context takes the count to zero, and the request is dropped at once, with no event-loop turn
    // in between.
    m_loader.cancel(ticket);
    EXPECT_TRUE(m_loader.isLoading(url)) << "one waiter is left";
    context.reset();
    EXPECT_FALSE(m_loader.isLoading(url));
    // By the time a later load is answered, any late answer for /hang.png would have come too;
    // neither Outcome may have been filled.
    ASSERT_TRUE(laterLoadAnswered(QStringLiteral("/img/blue.png")));
    EXPECT_FALSE(kept.done());
    EXPECT_FALSE(cancelled.done());
}

TEST_F(UrlImageLoaderTest, DeadContextIsNotToldButOthersAre)
{
    Outcome dead;
    Outcome alive;
    auto context = std::make_unique<QObject>();
    load(QStringLiteral("/slow/red.png"), dead, context.get());
    load(QStringLiteral("/slow/red.png"), alive);
    context.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.done(); }, 5000));
    EXPECT_TRUE(alive.image.has_value());
    EXPECT_FALSE(dead.done());

    // A cache hit for a context that dies before the answer is not delivered either.
    auto shortLived = std::make_unique<QObject>();
    // `dead` is reused here for a cache hit. The hit is posted, and the context dies before the
    // post runs.
    load(QStringLiteral("/slow/red.png"), dead, shortLived.get());
    shortLived.reset();
    // The same path answered from the cache again comes after the earlier post, so that post has
    // run, and it must have skipped the dead context.
    ASSERT_TRUE(laterLoadAnswered(QStringLiteral("/slow/red.png")));
    EXPECT_FALSE(dead.done());
}

TEST_F(UrlImageLoaderTest, WaiterCancelledByAnEarlierOneIsNotTold)
{
    Outcome second;
    quint64 secondTicket = 0;
    UrlImageCallbacks first;
    // The first waiter's loaded callback cancels the second waiter while the shared result is
    // being handed out. The second must then be skipped. secondTicket is read only when the
    // callback runs, after it has been assigned below.
    first.loaded = [&](const QImage&) { m_loader.cancel(secondTicket); };
    // `first` is passed as an lvalue, not moved.
    m_loader.load(QUrl(m_images.url(QStringLiteral("/img/green.png"))), nullptr, first);
    secondTicket = load(QStringLiteral("/img/green.png"), second);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_loader.isLoading(QUrl(m_images.url(QStringLiteral("/img/green.png")))); },
        5000));
    ASSERT_TRUE(laterLoadAnswered(QStringLiteral("/img/green.png")));
    EXPECT_FALSE(second.done());
}

TEST_F(UrlImageLoaderTest, IdleDropKeepsOnlyTheImagesSomebodyStillHolds)
{
    Outcome shown;
    Outcome gone;
    load(QStringLiteral("/img/red.png"), shown);
    load(QStringLiteral("/img/blue.png"), gone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.done() && gone.done(); }, 5000));
    // This drops the test's own reference to the blue image, so only the cache still holds those
    // pixels.
    gone.image.reset(); // its view went

    // Keeps an image only while someone outside the cache still shares its pixels: red is held by
    // shown.image, blue by nobody.
    m_loader.dropUnsharedImages();
    EXPECT_FALSE(m_loader.cachedImage(QUrl(m_images.url(QStringLiteral("/img/red.png")))).isNull());
    EXPECT_TRUE(m_loader.cachedImage(QUrl(m_images.url(QStringLiteral("/img/blue.png")))).isNull());
}

TEST_F(UrlImageLoaderTest, MemoryCacheStaysWithinItsLimit)
{
    const qint64 oneImage = QImage(8, 6, QImage::Format_ARGB32).sizeInBytes();
    // An 8x6 ARGB32 image takes 8*6*4 = 192 bytes, so the limit is 288. Red and blue together need
    // 384 bytes, so loading blue evicts the older red.
    m_loader.setMemoryLimit(oneImage + oneImage / 2);
    for (const char* path : { "/img/red.png", "/img/blue.png" }) {
        Outcome outcome;
        load(QString::fromLatin1(path), outcome);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.done(); }, 5000));
    }
    EXPECT_LE(m_loader.memoryUsed(), m_loader.memoryLimit());
    EXPECT_TRUE(m_loader.cachedImage(QUrl(m_images.url(QStringLiteral("/img/red.png")))).isNull());
    EXPECT_FALSE(
        m_loader.cachedImage(QUrl(m_images.url(QStringLiteral("/img/blue.png")))).isNull());

    // An image larger than the whole cache is delivered but not kept.
    m_loader.setMemoryLimit(10);
    // An image over the limit is still handed to its waiter, but caching it would break
    // memoryUsed() <= limit, so it is not cached.
    Outcome big;
    load(QStringLiteral("/img/big.png"), big);
    ASSERT_TRUE(QTest::qWaitFor([&] { return big.done(); }, 5000));
    EXPECT_TRUE(big.image.has_value());
    EXPECT_LE(m_loader.memoryUsed(), 10);
}

} // namespace

namespace {

TEST_F(UrlImageLoaderTest, ALargePictureIsDecodedToTheScreenOnceForAllItsViews)
{
    // 3,000 x 2,000 served for small tiles: decoded down to fit the screen, and the
    // tiles that show it share one copy of the pixels.
    m_images.server().route(
        "GET", QStringLiteral("/img/large.png"), pngReply(Qt::darkGreen, 0, QSize(3000, 2000)));
    Outcome a;
    Outcome b;
    load(QStringLiteral("/img/large.png"), a);
    load(QStringLiteral("/img/large.png"), b);
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.done() && b.done(); }, 10000));
    ASSERT_TRUE(a.image && b.image);
    // 3000x2000 decoded to 960x640 is a factor of 0.32 on both sides, which keeps the aspect
    // ratio.
    EXPECT_EQ(a.image->size(), QSize(960, 640));
    Outcome later;
    load(QStringLiteral("/img/large.png"), later);
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.done(); }, 5000));
    ASSERT_TRUE(later.image.has_value());
    // The same constBits() for all three images means the waiters and the later cache hit share
    // one pixel buffer through QImage's implicit sharing, with no copies.
    EXPECT_EQ(a.image->constBits(), b.image->constBits());
    EXPECT_EQ(a.image->constBits(), later.image->constBits());
    EXPECT_EQ(m_images.count(QStringLiteral("/img/large.png")), 1);
}

} // namespace
