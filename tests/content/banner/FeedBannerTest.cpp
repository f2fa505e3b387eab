/*
 * Drives a feed list screen through the fixture's fake server to check its ad banner. SetUp
 * installs the banner, answers the activity list with no entries, and serves `reply` for the
 * banner request, or a 500 while `failing` is set. Tests show a FeedListViewController, wait on
 * isBannerShown, and reach the AdView and its request handler through the list. TearDown clears
 * the banner maker and the shared reply cache so no banner or cached answer carries into the next
 * test.
 */
#include "content/banner/AdBannerRequestHandler.h"
#include "content/banner/AdView.h"
#include "content/banner/InstallBanner.h"
#include "content/feed/FeedListViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/Control.h"
#include "platform/net/RequestQueue.h"
#include "tests/content/square/ContentScreenFixture.h"

namespace {

using contenttest::ContentScreenFixture;

// The banner on the feed's lists, as the member meets it.
class FeedBannerTest : public ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        installBanner();
        server.route("GET", QStringLiteral("activitiesV3_1.cn.json"),
            FakeServerReply::json(R"({"@count":0})"));
        server.route(
            "GET", QStringLiteral("systems/adBanners.cn.json"), [this](const FakeServerRequest&) {
                // The handler reads `failing` and `reply` on each request, so a test can change
                // them after SetUp. The reply cache must also be cleared before a new answer is
                // fetched.
                return failing ? FakeServerReply::json("{}", 500) : FakeServerReply::json(reply);
            });
    }

    void TearDown() override
    {
        // An empty maker resets the static banner maker, so lists made in later tests do not pick
        // up this fixture's banner.
        FeedListViewController::setBannerMaker({});
        // The shared queue's cache outlives the fixture. Without this, the next test could get
        // this test's banner answer without asking the server.
        RequestQueue::shared().replyCache().clear();
        ContentScreenFixture::TearDown();
    }

    static AdView* bannerOf(FeedListViewController* list)
    {
        return qobject_cast<AdView*>(list->bannerView());
    }

    static bool waitShown(FeedListViewController* list, bool shown)
    {
        // Polls for up to five seconds and returns false on timeout, so callers wrap it in ASSERT.
        return QTest::qWaitFor([&] { return list->isBannerShown() == shown; }, 5000);
    }

    QByteArray reply
        = R"({"@count":1,"reappear":2,"banner":{"photoUrl":"/b.jpg","directTo":"promo.invalid/x","retain":5}})";
    bool failing = false;
};

TEST_F(FeedBannerTest, TheBannerHeadsTheListOnceItHasEntriesAndGoesWhenClosed)
{
    auto* list = show(new FeedListViewController(0));
    ASSERT_NE(bannerOf(list), nullptr);
    ASSERT_TRUE(waitShown(list, true));
    EXPECT_NE(list->tableView()->tableHeaderView(), nullptr);
    // While the banner is shown, the table header is exactly the banner's height.
    EXPECT_EQ(list->tableView()->tableHeaderView()->height(), AdView::kHeight);

    ASSERT_TRUE(driver->tap(QStringLiteral("关闭")).ok) << str(driver->describeWindow());
    EXPECT_FALSE(list->isBannerShown());
    EXPECT_EQ(list->tableView()->tableHeaderView(), nullptr);

    // Another list made now finds the banner closed.
    auto* other = show(new FeedListViewController(2));
    ASSERT_NE(bannerOf(other), nullptr);
    const auto* request = bannerOf(other)->findChild<AdBannerRequestHandler*>();
    ASSERT_NE(request, nullptr);
    // Its banner asks as the list appears; the answer it gets shows nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Two requests means both the first list's and this list's banner asked. Waiting until
            // nothing is in flight ensures the answer was handled before checking that the banner
            // stays hidden.
            return requestsTo(QStringLiteral("systems/adBanners.cn.json")).size() >= 2
                && !request->hasRequestsInFlight();
        },
        5000));
    EXPECT_FALSE(other->isBannerShown());
}

TEST_F(FeedBannerTest, ATapOnThePictureOpensWhereItLeadsAndAFailureShowsNoBanner)
{
    auto* list = show(new FeedListViewController(0));
    ASSERT_TRUE(waitShown(list, true));
    bannerOf(list)->clickAdBanner();
    EXPECT_EQ(
        AppMap::map()->navigator()->currentUrl(), QStringLiteral("http://promo.invalid/x?from=0"));

    failing = true;
    // Clearing the cache makes the repeated request reach the server and get the 500, not the good
    // answer cached earlier.
    RequestQueue::shared().replyCache().clear();
    bannerOf(list)->requestPromoterDataInBackground();
    ASSERT_TRUE(waitShown(list, false));
}

} // namespace
