/*
 * Tests the visitors and block list screens against the fake server from FriendsTestSupport. Each
 * fixture routes its list's GET requests to a ServedList, and the block list fixture also answers
 * DELETE by removing that user from the served list, so later page reads and the reported "@count"
 * reflect the lift. Tests show a screen, wait for its load and read its rows as text. Block list
 * tests press a row's unblock button and wait on the served list or the rows, and paging tests
 * check `pagesAsked` for the pages requested, including re-reads after a lift shifts users into an
 * earlier page.
 */
#include "people/friends/BlockListCell.h"
#include "people/friends/BlockListViewController.h"
#include "people/friends/VisitersListCell.h"
#include "people/friends/VisitersListViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "tests/people/friends/FriendsTestSupport.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace friendstest;

namespace {

class VisitersListTest : public FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        // Pages are served under the "visiter" key instead of the default "user"; it is set before
        // any route can serve a page.
        visitors.key = QStringLiteral("visiter");
        // The * matches any user's visitors path, so the other user's screen in
        // EmptyVisitorListsSayWhose is served from this same list.
        server.route("GET", QStringLiteral("users/*/visiters.cn.json"),
            [this](const FakeServerRequest& request) { return visitors.page(request); });
    }

    ServedList visitors;
};

class BlockListTest : public FriendsScreenTest
{
protected:
    void SetUp() override
    {
        FriendsScreenTest::SetUp();
        server.route("GET", QStringLiteral("users/1001/blocklist.cn.json"),
            [this](const FakeServerRequest& request) { return blocked.page(request); });
        server.route("DELETE", QStringLiteral("users/1001/blocklist/*"),
            [this](const FakeServerRequest& request) {
                // A refused lift answers 500 and leaves `blocked` untouched, so the row must stay
                // (ARefusedUnblockKeepsTheRowAndSaysSo).
                if (refuse)
                    return FakeServerReply::json("{}", 500);
                // For "users/1001/blocklist/5001.cn.json", section 3 is "5001.cn.json" and its
                // part before the first dot is "5001". An id not in the list makes remove return
                // false, but the reply is still 200.
                blocked.remove(
                    request.apiPath.section(u'/', 3, 3).section(u'.', 0, 0).toLongLong());
                return FakeServerReply::json("{}");
            });
    }

    // Looks only at cells the table shows now, so a row scrolled off or not yet laid out gives
    // nullptr.
    BlockListCell* cellOf(BlockListViewController* screen, const QString& nickname)
    {
        for (TableCell* cell : screen->tableView()->visibleCells()) {
            auto* row = qobject_cast<BlockListCell*>(cell);
            if (row && row->nameLabel()->text() == nickname)
                return row;
        }
        return nullptr;
    }

    ServedList blocked;
    bool refuse = false;
};

} // namespace

TEST_F(VisitersListTest, VisitorsShowWhenTheyCameAndAFullPageHasNoMoreRow)
{
    visitors.fill(4001, 25, QStringLiteral("访客"));
    QJsonObject first = visitors.users.first();
    // visitTime is in milliseconds since the epoch; three hours back is what makes the "3小时前到访"
    // text checked below.
    first.insert("visitTime", QDateTime::currentMSecsSinceEpoch() - 3 * 3600 * 1000);
    visitors.users[0] = first;
    auto* screen = show(new VisitersListViewController(kOwnId));
    EXPECT_EQ(screen->title(), QStringLiteral("访客"));
    const QStringList shown = rows(screen);
    EXPECT_EQ(shown.first(), QStringLiteral("[访客：25]"));
    EXPECT_EQ(userRows(screen), 25);
    // With "@count" 25 and 25 users read, the last row is a user rather than the 更多 row.
    EXPECT_EQ(shown.last(), QStringLiteral("访客25")) << "25 of 25: no 更多";
    EXPECT_TRUE(driver->isShowing(QStringLiteral("3小时前到访")));
    EXPECT_FALSE(requestsTo(QStringLiteral("users/1001/visiters"))
                     .first()
                     .hasQueryItem(QStringLiteral("fields")));

    ASSERT_TRUE(driver->tap(QStringLiteral("访客2")).ok);
    EXPECT_EQ(profilesOpened, (QList<qint64> { 4002 }));
}

// A server that caps its pages at 20 while 25 are asked: "更多" stays until all 100
// visitors are read.
TEST_F(VisitersListTest, PagesCappedBelowTheSizeAskedAreReadToTheCount)
{
    visitors.fill(4001, 100, QStringLiteral("访客"));
    // 25 are asked but 20 come back, while "@count" stays 100, so hasMore holds until five pages
    // (5 × 20 = 100) are read.
    visitors.ownPageSize = 20;
    auto* screen = show(new VisitersListViewController(kOwnId));
    EXPECT_EQ(userRows(screen), 20);
    EXPECT_TRUE(screen->model()->hasMore());
    readToTheEnd(screen);
    EXPECT_EQ(visitors.pagesAsked, (QList<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(userNames(screen), numbered(1, 100, QStringLiteral("访客")));
    EXPECT_EQ(rows(screen).last(), QStringLiteral("访客100")) << "no 更多";
}

TEST_F(VisitersListTest, EmptyVisitorListsSayWhose)
{
    auto* own = show(new VisitersListViewController(kOwnId));
    EXPECT_EQ(rows(own), (QStringList { QStringLiteral("你没有最近访客") }));
    // Pushed over the member's own screen on the same stack; 2002 is not kOwnId, so the empty text
    // names another person.
    auto* other = new VisitersListViewController(2002);
    stack->push(std::unique_ptr<Screen>(other), false);
    waitIdle(other);
    EXPECT_EQ(rows(other), (QStringList { QStringLiteral("悲剧了...这个人没有最近访客") }));
}

TEST(VisitersListCellTest, AVisitWithoutATimeSaysNothing)
{
    // An invalid QDateTime gives no text; a visit ten minutes ago still ends in 到访.
    EXPECT_TRUE(VisitersListCell::visitText(QDateTime()).isEmpty());
    EXPECT_TRUE(VisitersListCell::visitText(QDateTime::currentDateTime().addSecs(-600))
                    .endsWith(QStringLiteral("到访")));
}

TEST_F(BlockListTest, AnEmptyBlockListSaysSoWithoutMore)
{
    auto* screen = show(new BlockListViewController());
    EXPECT_EQ(screen->title(), QStringLiteral("黑名单"));
    EXPECT_EQ(rows(screen), (QStringList { QStringLiteral("还没有人在你的黑名单里") }));
}

TEST_F(BlockListTest, LiftingTheLastBlockTakesTheSectionAndItsTitle)
{
    blocked.fill(5001, 1, QStringLiteral("拉黑"));
    auto* screen = show(new BlockListViewController());
    EXPECT_EQ(
        rows(screen), (QStringList { QStringLiteral("[黑名单：1]"), QStringLiteral("拉黑1") }));
    BlockListCell* row = cellOf(screen, QStringLiteral("拉黑1"));
    ASSERT_NE(row, nullptr);
    row->dismissBlockButton()->touchUpInside();
    // The working message shows at once, before the DELETE is answered.
    EXPECT_TRUE(driver->isShowing(BlockListViewController::kWorkingMessage));
    // The served list empties only when the DELETE route has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocked.users.isEmpty(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rows(screen) == QStringList { QStringLiteral("还没有人在你的黑名单里") }; },
        5000));
    EXPECT_EQ(requestsTo(QStringLiteral("users/1001/blocklist/5001")).first().method,
        QByteArray("DELETE"));
}

TEST_F(BlockListTest, TheUnblockButtonsCheckStandsClearOfItsText)
{
    blocked.fill(5001, 1, QStringLiteral("拉黑"));
    auto* screen = show(new BlockListViewController());
    BlockListCell* row = cellOf(screen, QStringLiteral("拉黑1"));
    ASSERT_NE(row, nullptr);
    // Drawn twice as large as on the screen, so that a touching edge shows.
    const QWidget* button = row->dismissBlockButton();
    // Twice the size with a ratio of 2, so each button point covers 2 × 2 pixels.
    QImage shot(button->size() * 2, QImage::Format_ARGB32);
    shot.setDevicePixelRatio(2);
    shot.fill(Qt::white);
    // Without the window's background (black), which is not the button's.
    const_cast<QWidget*>(button)->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    int checkRight = -1;
    int textLeft = shot.width();
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Green-leaning pixels count as the check and dark grey ones (red under 150, channels
            // within 12 of each other) as text. The start values -1 and the image width mean that
            // nothing was found.
            if (c.green() > c.red() + 30 && c.green() > c.blue() + 10)
                checkRight = std::max(checkRight, x);
            else if (c.red() < 150 && std::abs(c.red() - c.green()) < 12
                && std::abs(c.green() - c.blue()) < 12)
                textLeft = std::min(textLeft, x);
        }
    }
    ASSERT_GE(checkRight, 0) << "the check is drawn";
    ASSERT_LT(textLeft, shot.width()) << "the text is drawn";
    // Strictly less: the rightmost check pixel must lie left of the leftmost text pixel.
    EXPECT_LT(checkRight, textLeft);
}

TEST_F(BlockListTest, ARefusedUnblockKeepsTheRowAndSaysSo)
{
    blocked.fill(5001, 2, QStringLiteral("拉黑"));
    refuse = true;
    auto* screen = show(new BlockListViewController());
    cellOf(screen, QStringLiteral("拉黑2"))->dismissBlockButton()->touchUpInside();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return driver->isShowing(BlockListViewController::kFailedMessage); }, 5000));
    EXPECT_TRUE(driver->isShowing(BlockListViewController::kFailedTitle));
    EXPECT_EQ(userRows(screen), 2);
}

TEST_F(BlockListTest, MoreShowsUntilTheLastPageIsReadAndAnUnblockedOneStaysGone)
{
    blocked.fill(5001, 30, QStringLiteral("拉黑"));
    auto* screen = show(new BlockListViewController());
    // 30 users and 25 rows shows the screen asks 25 per page; the last row is the 更多 row.
    EXPECT_EQ(userRows(screen), 25);
    EXPECT_EQ(rows(screen).last(), QStringLiteral("<row>")) << "更多";

    cellOf(screen, QStringLiteral("拉黑1"))->dismissBlockButton()->touchUpInside();
    ASSERT_TRUE(QTest::qWaitFor([&] { return userRows(screen) == 24; }, 5000));
    // The title count falls to 29 because the served "@count" is taken from users.size() after the
    // remove.
    EXPECT_EQ(rows(screen).first(), QStringLiteral("[黑名单：29]"));
    readToTheEnd(screen);
    // 拉黑26 moved up into page 1 when the block was lifted: page 1 is read again for it.
    EXPECT_EQ(blocked.pagesAsked, (QList<int> { 1, 1, 2 }));
    EXPECT_EQ(userNames(screen), numbered(2, 30, QStringLiteral("拉黑")));
    EXPECT_EQ(rows(screen).last(), QStringLiteral("拉黑30")) << "no 更多";
}

// A block lifted while the next page is held back: whether the server made that page
// before it lifted the block or after, every other blocked user shows once. Made after,
// page 2 misses 拉黑26, who moved up into page 1: read again, page 1 adds them last.
TEST_F(BlockListTest, AnUnblockWhileAPageIsOnItsWayLeavesNobodyUnread)
{
    // Both orders run in one test; `blocked` is reset and refilled, and show builds a new stack
    // each pass.
    for (const bool madeAfter : { true, false }) {
        SCOPED_TRACE(madeAfter ? "page made after the unblock" : "page made before it");
        blocked = ServedList {};
        blocked.fill(5001, 30, QStringLiteral("拉黑"));
        auto* screen = show(new BlockListViewController());
        FakeServerGate gate;
        bool lifted = false;
        // Fires once, on page 2 only: std::exchange returns false the first time and sets
        // `lifted`. With madeAfter, 5001 is removed before the page is built, so page 2 holds
        // indexes 25 to 28, 拉黑27 to 拉黑30, and the later DELETE finds nothing to remove.
        blocked.beforePage = [&](int page) {
            if (page != 2 || std::exchange(lifted, true))
                return;
            if (madeAfter)
                blocked.remove(5001);
            if (BlockListCell* row = cellOf(screen, QStringLiteral("拉黑1")))
                row->dismissBlockButton()->touchUpInside();
        };
        // The gate keeps page 2's reply back until open.
        blocked.holdBy = &gate;
        screen->model()->load(RequestModel::kCachePolicyNetwork, true);
        // The unblock is answered, and its row gone, while page 2 is still held.
        ASSERT_TRUE(QTest::qWaitFor([&] { return userRows(screen) == 24; }, 5000));
        // Cleared before the gate opens, so later pages are neither held nor able to trigger
        // another lift.
        blocked.beforePage = nullptr;
        blocked.holdBy = nullptr;
        gate.open();
        waitIdle(screen);

        readToTheEnd(screen);
        QStringList expected = numbered(2, 30, QStringLiteral("拉黑"));
        // With madeAfter, 拉黑26 comes only from the re-read of page 1, so it is appended last.
        if (madeAfter)
            expected.move(expected.indexOf(QStringLiteral("拉黑26")), expected.size() - 1);
        EXPECT_EQ(userNames(screen), expected) << "every other blocked user, once";
        EXPECT_EQ(rows(screen).last(), expected.last()) << "no 更多";
    }
}
