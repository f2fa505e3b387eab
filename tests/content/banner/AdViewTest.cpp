/*
 * Tests the banner ad view against a fake server whose banner route answers with the fixture's
 * reply bytes, or with a 500 while failing is set. Animations run at time scale zero, so fades end
 * at once. Rotation, the closing interval and the periodic refresh are driven through a FakeClock
 * instead. Closing is kept in UserDefaults under the view's enabled key, which lets it outlive the
 * banner and a restart. Link building and log masking are checked through AdLink's static
 * functions.
 */
#include "content/banner/AdView.h"

#include "content/banner/AdBannerRequestHandler.h"
#include "content/banner/AdLink.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/kit/FakeClock.h"
#include "platform/net/RequestQueue.h"
#include "tests/core/ServerTestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <limits>

namespace {

constexpr qint64 kHourMs = 3600 * 1000;

// Records what a banner tells its delegate, in order.
class BannerListener final : public AdBannerViewDelegate
{
public:
    void AdBannerViewDidLoadDataFinish(AdView*, int count) override
    {
        calls << QStringLiteral("finish %1").arg(count);
    }
    void AdBannerViewDidLoadDataFailWithError(AdView*, const QXError& error) override
    {
        calls << QStringLiteral("fail %1").arg(error.code());
    }
    void AdBannerViewDidClickedPromoter(AdView*, const QString& url) override
    {
        calls << QStringLiteral("click %1").arg(url);
    }
    void AdBannerViewDidDeletedPromoter(AdView*, const QString& url) override
    {
        calls << QStringLiteral("delete %1").arg(url);
    }

    QStringList calls;
};

QJsonObject entry(const QString& photo, const QString& target, int retain)
{
    return { { "photoUrl", photo }, { "directTo", target }, { "retain", retain } };
}

class AdViewTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        Animator::setTimeScale(0);
        clock = std::make_unique<FakeClock>();
        // The default reply has two entries, staying 5 and 3 seconds. Its reappear is 5, which the
        // closing tests show as hours: still closed after 4, back after 5.
        reply = QJsonDocument(QJsonObject { { "@count", 2 }, { "reappear", 5 },
                                  { "banner",
                                      QJsonArray { entry("/media/banner-1.jpg", "a.example/one", 5),
                                          entry("/media/banner-2.jpg", "b.example/two", 3) } } })
                    .toJson();
        server.route(
            "GET", QStringLiteral("systems/adBanners.cn.json"), [this](const FakeServerRequest&) {
                // The reply and failing flag are read when each request arrives, so a test can
                // change them between loads.
                return failing ? FakeServerReply::json("{}", 500) : FakeServerReply::json(reply);
            });
    }

    void TearDown() override
    {
        // The banner goes before the clock it ran under. The shared reply cache is emptied so no
        // reply reaches the next test without a request.
        banner.reset();
        clock.reset();
        RequestQueue::shared().replyCache().clear();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    // Replaces any earlier banner. The delegate is set before any load, so the first finish or
    // fail call is recorded.
    AdView* makeBanner()
    {
        banner = std::make_unique<AdView>();
        banner->resize(320, AdView::kHeight);
        banner->setDelegate(&listener);
        return banner.get();
    }

    int bannerRequests() const
    {
        int n = 0;
        for (const FakeServerRequest& request : server.requests())
            n += request.apiPath == QLatin1String("systems/adBanners.cn.json") ? 1 : 0;
        return n;
    }

    // Asks and waits until the server has answered.
    void load(int expectedRequests = -1)
    {
        const int before = bannerRequests();
        banner->requestPromoterDataInBackground();
        const int wanted = expectedRequests < 0 ? before + 1 : expectedRequests;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bannerRequests() >= wanted && !request()->hasRequestsInFlight(); }, 5000));
    }

    // The banner's own request handler: idle once the banner has taken its reply.
    AdBannerRequestHandler* request() const { return banner->findChild<AdBannerRequestHandler*>(); }

    QString shownPicture() const { return banner->bannerView()->urlPath(); }

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<AdView> banner;
    BannerListener listener;
    QByteArray reply;
    bool failing = false;
};

struct ReplyCase
{
    const char* name;
    const char* body;
    bool enabled;
    int entries;
    QStringList calls;
};

TEST_F(AdViewTest, ARepliesEntriesDecideWhetherTheBannerShows)
{
    const QList<ReplyCase> cases {
        { "no count", R"({})", false, 0, {} },
        { "count zero", R"({"@count":0,"reappear":3})", false, 0, {} },
        // A count without entries would be a blank strip: nothing shows.
        { "count without entries", R"({"@count":2,"reappear":3})", false, 0, {} },
        { "one entry as an object",
            R"({"@count":1,"banner":{"photoUrl":"/p.jpg","directTo":"x.example","retain":4}})",
            true, 1, { "finish 1" } },
        { "two entries", R"({"@count":2,"banner":[{"photoUrl":"/a.jpg"},{"photoUrl":"/b.jpg"}]})",
            true, 2, { "finish 2" } },
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.body;
        listener.calls.clear();
        makeBanner();
        // Each case makes a fresh banner. Clearing the reply cache at the end makes the next
        // case's load reach the server, where its own body is served.
        load();
        EXPECT_EQ(banner->isEnabled(), c.enabled);
        EXPECT_EQ(banner->promoters().size(), c.entries);
        EXPECT_EQ(listener.calls, c.calls);
        RequestQueue::shared().replyCache().clear();
    }
}

TEST_F(AdViewTest, EntriesRotateEachForItsTimePlusTheFade)
{
    makeBanner();
    load();
    const QString first = QXUtilities::imageFullPathWithoutTrafficControl("/media/banner-1.jpg");
    const QString second = QXUtilities::imageFullPathWithoutTrafficControl("/media/banner-2.jpg");
    EXPECT_EQ(shownPicture(), first);
    // The index points at the entry to show next, so 1 while the first is on screen.
    EXPECT_EQ(banner->promoterIndex(), 1);
    // "retain" 5 plus the 2-second fade.
    clock->advance(6999);
    EXPECT_EQ(shownPicture(), first);
    clock->advance(1);
    EXPECT_EQ(shownPicture(), second);
    // The second stays 3 + 2 seconds, then the first comes back.
    clock->advance(4999);
    EXPECT_EQ(shownPicture(), second);
    clock->advance(1);
    EXPECT_EQ(shownPicture(), first);
}

TEST_F(AdViewTest, ARetainBelowNothingLastsTheFade)
{
    const QString first = QXUtilities::imageFullPathWithoutTrafficControl("/media/banner-1.jpg");
    const QString second = QXUtilities::imageFullPathWithoutTrafficControl("/media/banner-2.jpg");
    // Zero, negative and the smallest int retains must all give a stay of just the fade. None may
    // wrap round to a long stay.
    for (const int retain : { 0, -1, -5, std::numeric_limits<int>::min() }) {
        SCOPED_TRACE(retain);
        reply
            = QJsonDocument(QJsonObject { { "@count", 2 },
                                { "banner",
                                    QJsonArray { entry("/media/banner-1.jpg", "a.example", retain),
                                        entry("/media/banner-2.jpg", "b.example", 3) } } })
                  .toJson();
        makeBanner();
        load();
        ASSERT_EQ(shownPicture(), first);
        // No step before the fade has run: the rotation waits, it does not spin.
        QCoreApplication::processEvents();
        EXPECT_EQ(shownPicture(), first);
        clock->advance(AdView::kFadeMs - 1);
        EXPECT_EQ(shownPicture(), first);
        clock->advance(1);
        EXPECT_EQ(shownPicture(), second);
        RequestQueue::shared().replyCache().clear();
    }
}

TEST_F(AdViewTest, ANewReplyStartsAgainAtTheFirstEntry)
{
    makeBanner();
    load();
    // After 7000 ms the second shows, so the index points back at the first entry.
    clock->advance(7000);
    ASSERT_EQ(banner->promoterIndex(), 0); // the second shows, the first is next
    reply = QJsonDocument(
        QJsonObject { { "@count", 1 }, { "banner", entry("/media/new.jpg", "c.example", 10) } })
                .toJson();
    // Makes the banner ask again. The two delegate calls expected are the first load's finish 2
    // and the new reply's finish 1.
    banner->clearCache();
    ASSERT_TRUE(QTest::qWaitFor([this] { return listener.calls.size() == 2; }, 5000));
    const QString fresh = QXUtilities::imageFullPathWithoutTrafficControl("/media/new.jpg");
    EXPECT_EQ(shownPicture(), fresh);
    // The step the old reply had planned (3 + 2 seconds) does not run.
    clock->advance(5000);
    EXPECT_EQ(shownPicture(), fresh);
    EXPECT_EQ(banner->promoters().size(), 1);
}

TEST_F(AdViewTest, AFailedRequestDisablesTheBannerAndTellsTheDelegate)
{
    failing = true;
    makeBanner();
    load();
    EXPECT_FALSE(banner->isEnabled());
    EXPECT_EQ(listener.calls, QStringList { "fail 500" });
    // While disabled, the close button has an empty geometry.
    EXPECT_TRUE(banner->removeButton()->geometry().isEmpty());
}

TEST_F(AdViewTest, ATapOnThePictureReportsWhereItLeads)
{
    makeBanner();
    load();
    listener.calls.clear();
    // (20, 20) lies inside the link, which spans x 0 to 290.
    QTest::mouseClick(banner->bannerLink(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(listener.calls, QStringList { "click http://a.example/one?from=0" });
    // The close button sits in the last 30 points, centred: not part of the link.
    EXPECT_EQ(banner->removeButton()->geometry(), QRect(290, 15, 20, 20));
    EXPECT_EQ(banner->bannerLink()->geometry(), QRect(0, 0, 290, 50));
}

struct LinkCase
{
    const char* name;
    QString target;
    QString expected; // "@API@" stands for the API's host and port
};

TEST_F(AdViewTest, OnlyTheServicesOwnPagesGetTheSessionToken)
{
    // The API's host and port, and the token percent-encoded as it appears in a query.
    const QString api = QUrl(server.baseUrl()).authority();
    const QString token = QString::fromLatin1(QUrl::toPercentEncoding(kToken));
    // Only the exact store host is left as it stands, and a host that only starts with it is
    // treated as foreign. Only the API's own host gets the session, and an existing query is kept
    // ahead of from. An empty target gives an empty link.
    const QList<LinkCase> cases {
        { "store page as it stands", AdLink::kDefaultStoreHost + "/app/42",
            "http://" + AdLink::kDefaultStoreHost + "/app/42" },
        { "another host: no token", "promo.example/week", "http://promo.example/week?from=0" },
        { "a host that only begins like the store's", AdLink::kDefaultStoreHost + ".evil.example/x",
            "http://" + AdLink::kDefaultStoreHost + ".evil.example/x?from=0" },
        { "own host: token and from", api + "/promo/1",
            "http://" + api + "/promo/1?session=" + token + "&from=0" },
        { "a query of its own is kept", "promo.example/p?id=7",
            "http://promo.example/p?id=7&from=0" },
        { "no host", "", "" },
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AdLink::linkUrl(c.target, kToken), c.expected);
    }
}

TEST_F(AdViewTest, TheLoggedRequestMasksTheSession)
{
    // The session value is replaced by *** in the logged URL. An anonymitySession value is masked
    // the same way, while other parameters and their order are unchanged.
    const QString logged = AdLink::forLog(AdBannerRequestHandler::requestUrl());
    EXPECT_TRUE(logged.contains(QStringLiteral("adBanners.cn.json?&session=***"))) << str(logged);
    EXPECT_FALSE(logged.contains(QString::fromLatin1(QUrl::toPercentEncoding(kToken))));
    EXPECT_EQ(AdLink::forLog(QUrl("http://h/x?a=1&anonymitySession=abc&b=2")),
        QStringLiteral("http://h/x?a=1&anonymitySession=***&b=2"));
}

TEST_F(AdViewTest, AClosedBannerStaysAwayForTheRepliesHoursThenReloadsWithoutCache)
{
    makeBanner();
    load();
    listener.calls.clear();
    // Closing reports the link to the delegate and disables the banner. It also stores false under
    // the enabled key and drops the cached reply.
    QTest::mouseClick(banner->removeButton(), Qt::LeftButton);
    EXPECT_EQ(listener.calls, QStringList { "delete http://a.example/one?from=0" });
    EXPECT_FALSE(banner->isEnabled());
    EXPECT_TRUE(UserDefaults::standard().contains(AdView::kEnabledKey));
    EXPECT_FALSE(UserDefaults::standard().boolValue(AdView::kEnabledKey, true));
    EXPECT_TRUE(banner->removeButton()->geometry().isEmpty());
    // The cached reply went with the closing: the next ask reaches the server.
    EXPECT_FALSE(RequestQueue::shared()
                     .replyCache()
                     .lookup(AdBannerRequestHandler::requestUrl(), true, true)
                     .has_value());
    // Rotation ends while closed.
    const QString shown = shownPicture();
    const int asked = bannerRequests();
    // Four hours is short of the reply's reappear of 5, so the banner stays closed. A refresh
    // falls inside that span.
    clock->advance(4 * kHourMs);
    // The three-hourly refresh asks again while closed; its reply changes nothing shown.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bannerRequests() > asked && !request()->hasRequestsInFlight(); }, 5000));
    EXPECT_EQ(shownPicture(), shown);
    EXPECT_FALSE(banner->isEnabled());
    listener.calls.clear();
    const int before = bannerRequests();
    // The fifth hour ends the closing. The key turns true, and the banner reloads past the cache
    // and finishes with both entries.
    clock->advance(kHourMs);
    EXPECT_TRUE(UserDefaults::standard().boolValue(AdView::kEnabledKey));
    EXPECT_TRUE(banner->needReload());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.calls.contains("finish 2"); }, 5000));
    EXPECT_GT(bannerRequests(), before);
    EXPECT_TRUE(banner->isEnabled());
}

TEST_F(AdViewTest, AReplyWithoutReappearBringsAClosedBannerBackAtOnce)
{
    reply = R"({"@count":1,"banner":{"photoUrl":"/p.jpg","directTo":"x.example","retain":4}})";
    makeBanner();
    // Before any reply the interval is the default. A reply without reappear sets it to 0.
    EXPECT_EQ(banner->intervalDuration(), AdView::kDefaultIntervalHours);
    load();
    EXPECT_EQ(banner->intervalDuration(), 0);
    listener.calls.clear();
    const int before = bannerRequests();
    banner->hideAdBanner();
    EXPECT_TRUE(listener.calls.value(0).startsWith(QStringLiteral("delete "))) << "closed";
    // Advancing by zero fires timers already due, and a zero interval ends the closing at once.
    clock->advance(0); // no time passes
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.calls.contains("finish 1"); }, 5000));
    EXPECT_GT(bannerRequests(), before);
    EXPECT_TRUE(banner->isEnabled());
    EXPECT_TRUE(banner->needReload()) << "back without the reply cache";
    EXPECT_TRUE(UserDefaults::standard().boolValue(AdView::kEnabledKey));
}

TEST_F(AdViewTest, AClosingOutlivesARestartAndEndsOnTime)
{
    makeBanner();
    load();
    banner->hideAdBanner();
    // With the banner gone, only the stored enabled key carries the closing across the restart.
    banner.reset();

    // A new run: the closing holds for a banner made now...
    restart();
    signInMember();
    makeBanner();
    EXPECT_FALSE(banner->isEnabled());
    load();
    EXPECT_FALSE(banner->isEnabled());
    // ...and ends at its time without any other banner to end it.
    listener.calls.clear();
    // Five hours after the closing, the new banner's own timer ends it with no other banner
    // involved.
    clock->advance(5 * kHourMs);
    EXPECT_TRUE(banner->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.calls.contains("finish 2"); }, 5000));
}

TEST_F(AdViewTest, ABannerMadeAfterTheClosingEndedComesBackAndAsksTheServer)
{
    makeBanner();
    load();
    banner->hideAdBanner();
    banner.reset();
    restart();
    signInMember();
    // Six hours is past the 5-hour interval, so a banner made now starts enabled and loads without
    // the cache.
    clock->advance(6 * kHourMs);
    makeBanner();
    EXPECT_TRUE(banner->isEnabled());
    load();
    EXPECT_TRUE(banner->needReload());
    EXPECT_TRUE(UserDefaults::standard().boolValue(AdView::kEnabledKey));
    EXPECT_EQ(listener.calls.last(), QStringLiteral("finish 2"));
}

} // namespace
