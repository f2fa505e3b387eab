#include "content/album/AlbumCreatedViewController.h"
#include "content/album/AlbumSwitchViewController.h"
#include "content/album/CommentAlbumListViewController.h"
#include "content/album/CommentFeelingListViewController.h"
#include "content/album/FeelingsCreatedViewController.h"
#include "content/album/FeelingsSwitchViewController.h"
#include "content/album/InstallAlbum.h"
#include "content/album/QXDaySections.h"
#include "content/rows/QXEntityTableViewItem.h"
#include "core/app/AppAccount.h"
#include "core/app/QXBroadcasts.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/kit/Button.h"
#include "platform/kit/FakeClock.h"
#include "platform/net/Request.h"
#include "publishing/publish/MediaComposeController.h"
#include "shell/style/QXBarButtonItem.h"
#include "tests/content/album/AlbumTestSupport.h"
#include "tests/support/MovedPages.h"

using namespace albumtest;
using contenttest::ContentScreenFixture;

namespace {

constexpr qint64 kOther = 2002;

// The photo and feeling lists, told apart by what differs.
struct Family
{
    const char* name;
    int type; // of the served media
    QString path; // of the list, for a user: arg(id)
    QString publishRow;
    QString emptyOwn;
    QString emptyOther;
    QString deleteFailed;
    QString routeWord;
};

const QList<Family>& families()
{
    static const QList<Family> all {
        { "photos", 1, QStringLiteral("users/%1/photos.cn.json"), QStringLiteral("发布照片"),
            QStringLiteral("去这里上传你的照片"), QStringLiteral("悲剧了...这个人没有上传照片"),
            QStringLiteral("删除照片失败，请重试!"), QStringLiteral("photo") },
        { "feelings", 0, QStringLiteral("users/%1/emotions.cn.json"), QStringLiteral("发布心情"),
            QStringLiteral("去这里发布你的心情"), QStringLiteral("悲剧了...这个人没有发布心情"),
            QStringLiteral("删除心情失败，请重试!"), QStringLiteral("feeling") },
    };
    return all;
}

class AlbumCreatedTest : public ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        installAlbum();
        for (const qint64 user : { kOwnId, kOther }) {
            for (const char* word : { "photos", "emotions" }) {
                server.route("GET",
                    QStringLiteral("users/%1/%2.cn.json").arg(user).arg(QLatin1String(word)),
                    [this](const FakeServerRequest& request) { return served.page(request); });
            }
            server.route("GET", QStringLiteral("users/%1/comments.cn.json").arg(user),
                [](const FakeServerRequest&) {
                    return FakeServerReply::json(R"({"@count": 0, "commentMedium": []})");
                });
        }
        server.route("DELETE", QStringLiteral("media.cn.json"),
            [this](const FakeServerRequest& request) { return served.remove(request); });
    }

    void fill(int type, int count, qint64 firstId = 100)
    {
        served.entries.clear();
        for (int i = 0; i < count; ++i) {
            served.entries << mediumJson(firstId + i, type, QStringLiteral("条目%1").arg(i + 1),
                marchMs(28 - i / 3, 20 - i % 3));
        }
    }

    static UserMediaCreatedViewController* created(const Family& family, qint64 user)
    {
        if (family.type == 1)
            return new AlbumCreatedViewController(user);
        return new FeelingsCreatedViewController(user);
    }

    static QXTabBarController* switchScreen(const Family& family, qint64 user)
    {
        if (family.type == 1)
            return new AlbumSwitchViewController(user);
        return new FeelingsSwitchViewController(user);
    }

    // Shows a switch screen pushed as the app does and waits for its first tab's load.
    QXTabBarController* showTabs(QXTabBarController* tabs)
    {
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        stack->push(std::unique_ptr<Screen>(tabs), false);
        QCoreApplication::processEvents();
        if (auto* list = qobject_cast<TableScreen*>(tabs->selectedViewController()))
            waitIdle(list);
        return tabs;
    }

    static QStringList sections(UserMediaCreatedViewController* screen)
    {
        return sectionsOf(screen->mediaDataSource(), [](const TableItemPtr& item) {
            const auto* row = dynamic_cast<const QXEntityTableViewItem*>(item.get());
            return row ? QString::number(row->object()->id()) : QString();
        });
    }

    static QList<qint64> heldIds(UserMediaCreatedViewController* screen)
    {
        QList<qint64> ids;
        for (const QXMediaPtr& medium : screen->mediaDataSource()->mediaModel()->items())
            ids << medium->id();
        return ids;
    }

    void loadMore(UserMediaCreatedViewController* screen)
    {
        screen->model()->load(RequestModel::kCachePolicyNetwork, true);
        waitIdle(screen);
    }

    static QXBarButtonItem* barButton(Screen* screen)
    {
        return qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
    }

    static Button* deleteButtonOf(UserMediaCreatedViewController* screen, qint64 id)
    {
        for (TableCell* cell : screen->tableView()->visibleCells()) {
            const auto* row = dynamic_cast<const QXEntityTableViewItem*>(cell->object().get());
            if (!row || row->object()->id() != id)
                continue;
            return cell->contentView()->findChild<Button*>(
                UserMediaListDataSource::kDeleteButtonName, Qt::FindDirectChildrenOnly);
        }
        return nullptr;
    }

    // Deletes medium `id` of the own list through the edit mode, as the member does, and
    // waits until the server has dropped it.
    void removeByEditing(UserMediaCreatedViewController* screen, qint64 id)
    {
        if (!screen->isEditing()) {
            barButton(screen)->trigger();
            QCoreApplication::processEvents();
        }
        Button* remove = deleteButtonOf(screen, id);
        ASSERT_NE(remove, nullptr);
        const qsizetype before = served.entries.size();
        remove->touchUpInside();
        ASSERT_TRUE(QTest::qWaitFor([&] { return served.entries.size() == before - 1; }, 5000));
    }

    // Loads the next page while the list has more, at most ten times.
    void readToTheEnd(UserMediaCreatedViewController* screen)
    {
        for (int i = 0; i < 10 && screen->model()->hasMore(); ++i)
            loadMore(screen);
    }

    ServedList served;
};

} // namespace

TEST_F(AlbumCreatedTest, EachListAsksForItsUsersFirstPageAsTheServerWantsIt)
{
    struct Case
    {
        int family;
        bool guest;
        QString tokenKey;
        QString notKey;
    };
    for (const Case& c : { Case { 0, false, "session", "anonymitySession" },
             Case { 0, true, "session", "anonymitySession" },
             Case { 1, false, "session", "anonymitySession" },
             Case { 1, true, "anonymitySession", "session" } }) {
        const Family& family = families().at(c.family);
        SCOPED_TRACE(std::string(family.name) + (c.guest ? " guest" : " member"));
        server.clearRequests();
        AppAccount::account().setType(c.guest ? QXAccountTypeAnonymous : QXAccountTypeOwn);
        fill(family.type, 2);
        auto* screen = show(created(family, kOther));
        EXPECT_EQ(screen->title(), QStringLiteral("发布的"));
        const QList<FakeServerRequest> asked = requestsTo(family.path.arg(kOther));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().queryValue("pageFilter"), QStringLiteral("type==create"));
        EXPECT_EQ(asked.first().queryValue("pageNumber"), QStringLiteral("1"));
        EXPECT_EQ(asked.first().queryValue("pageSize"), QStringLiteral("25"));
        EXPECT_EQ(asked.first().queryValue(c.tokenKey), kToken);
        EXPECT_FALSE(asked.first().hasQueryItem(c.notKey));
    }
}

TEST_F(AlbumCreatedTest, MediaOfOneDayShareADatedSectionAfterTheOwnListsPublishRow)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        served.entries = {
            mediumJson(1, family.type, "a", marchMs(3, 21)),
            mediumJson(2, family.type, "b", marchMs(3, 8)),
            mediumJson(3, family.type, "c", marchMs(1, 12)),
            mediumJson(4, family.type, "d", marchMs(3, 7)),
        };
        auto* own = show(created(family, kOwnId));
        EXPECT_EQ(sections(own),
            (QStringList { QStringLiteral(": [") + family.publishRow + u']',
                QStringLiteral("day 2012-03-03: 1 2"), QStringLiteral("day 2012-03-01: 3"),
                QStringLiteral("day 2012-03-03: 4") }));
        // The title is the day's first medium's time, in seconds since 2001.
        EXPECT_EQ(own->mediaDataSource()->sections().at(1).title,
            QString::asprintf("%f", marchMs(3, 21) / 1000.0 - 978307200.0));

        auto* other = show(created(family, kOther));
        EXPECT_EQ(sections(other).first(), QStringLiteral("day 2012-03-03: 1 2"));
    }
}

// A comment written on a medium's detail, here or deeper in the navigation: its row,
// under its day's section (the publish row has the first), shows the new count when the
// member comes back.
TEST_F(AlbumCreatedTest, ARowUnderADaysSectionTakesTheCommentCountItsDetailShowed)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        served.entries = { mediumJson(1, family.type, "a", marchMs(3, 21)),
            mediumJson(2, family.type, "b", marchMs(1, 12)) };
        served.entries[0].insert("commentsSize", 4);
        auto* own = show(created(family, kOwnId));
        ASSERT_EQ(sections(own).size(), 3);
        const QXMediaPtr medium = own->mediaDataSource()->mediaModel()->items().value(0);
        ASSERT_TRUE(medium && medium->id() == 1);
        ASSERT_EQ(medium->commentsSize(), 4);

        QXBroadcasts::kCommentCountChange.post({ 1, int(QXEntity::Kind::Media), 5 });
        QXBroadcasts::kCommentCountChange.post({ 2, int(QXEntity::Kind::Activity), 7 });
        EXPECT_EQ(medium->commentsSize(), 5);
        EXPECT_EQ(own->mediaDataSource()->mediaModel()->items().value(1)->commentsSize(), 0);
    }
}

TEST_F(AlbumCreatedTest, AnEntryWithoutAnIdIsNoRow)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        QJsonObject noId = mediumJson(0, family.type, "x", marchMs(3, 9));
        noId.remove(QStringLiteral("id"));
        served.entries = { mediumJson(1, family.type, "a", marchMs(3, 21)), noId,
            mediumJson(0, family.type, "z", marchMs(3, 8)),
            mediumJson(2, family.type, "b", marchMs(3, 7)) };
        auto* other = show(created(family, kOther));
        EXPECT_EQ(sections(other), QStringList { QStringLiteral("day 2012-03-03: 1 2") });
    }
}

TEST_F(AlbumCreatedTest, AnEmptyListSaysWhoseItIs)
{
    for (const Family& family : families()) {
        for (const qint64 user : { kOwnId, kOther }) {
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(user));
            served.entries.clear();
            auto* screen = show(created(family, user));
            const QString empty = user == kOwnId ? family.emptyOwn : family.emptyOther;
            QStringList expected;
            if (user == kOwnId)
                expected << QStringLiteral(": [") + family.publishRow + u']';
            expected << QStringLiteral(": <") + empty + u'>';
            EXPECT_EQ(sections(screen), expected);
            EXPECT_TRUE(driver->isShowing(empty));
            // Its row does nothing when touched, arrow or not.
            const int depth = int(stack->screens().size());
            ASSERT_TRUE(driver->tap(empty).ok);
            EXPECT_EQ(int(stack->screens().size()), depth);
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

// Another user's moods, newest first, whose order moves between two pages: page 2 holds
// the third mood again, which moved down, before moods 26 to 30. After "点击加载更多..."
// those five follow mood 25 at the end, under their days, so the older moods come last;
// each mood shows once, and with the count held the load-more row is gone.
TEST_F(AlbumCreatedTest, APageAfterTheOrderMovedAddsItsNewMoodsAtTheEndOldestLast)
{
    const Family& feelings = families().at(1);
    fill(feelings.type, movedpages::kCount);
    served.pageIndexes = movedpages::indexesOnPage;
    auto* screen = show(created(feelings, kOther));
    ASSERT_EQ(heldIds(screen).size(), movedpages::kFirstPage);
    TableView* table = screen->tableView();
    table->scrollToRowAtIndexPath(
        IndexPath { table->numberOfSections() - 1, 0 }, TableView::ScrollPosition::Bottom);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver->tap(QStringLiteral("点击加载更多...")).ok);
    waitIdle(screen);

    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2 }));
    QList<qint64> ids;
    for (const int i : movedpages::readInOrder())
        ids << served.entries.at(i).value(u"id").toInteger();
    EXPECT_EQ(heldIds(screen), ids) << "every mood once, the new ones last";
    // Three moods a day, from the 28th back: the last days hold moods 25 to 30.
    const QStringList days = sections(screen);
    ASSERT_EQ(days.size(), movedpages::kCount / 3);
    EXPECT_EQ(days.mid(days.size() - 2),
        (QStringList { QStringLiteral("day 2012-03-20: 124 125 126"),
            QStringLiteral("day 2012-03-19: 127 128 129") }));
    EXPECT_FALSE(driver->isShowing(QStringLiteral("点击加载更多...")));
}

TEST_F(AlbumCreatedTest, PagesNeitherRepeatNorSkipAndAFailedPageIsAskedAgain)
{
    fill(1, 26);
    auto* screen = show(created(families().at(0), kOther));
    EXPECT_EQ(sections(screen).last(), QStringLiteral(": 更多"));
    EXPECT_EQ(heldIds(screen).size(), 25);

    served.failingPages = { 2 };
    loadMore(screen);
    EXPECT_EQ(heldIds(screen).size(), 25);
    EXPECT_EQ(sections(screen).last(), QStringLiteral(": 更多"));

    served.failingPages.clear();
    loadMore(screen);
    QList<qint64> expected;
    for (qint64 id = 100; id < 126; ++id)
        expected << id;
    EXPECT_EQ(heldIds(screen), expected);
    EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 2 }));

    // A failed refresh keeps what is shown, the more row's absence included.
    served.failingPages = { 1 };
    screen->reload();
    waitIdle(screen);
    EXPECT_EQ(heldIds(screen), expected);
}

// Entries without an id are left out, yet the page a "more" asks for counts them: every
// medium shows once, the last page is read and "更多" goes only at the end.
TEST_F(AlbumCreatedTest, EntriesLeftOutNeitherRepeatNorEndThePaging)
{
    struct Case
    {
        const char* name;
        int count;
        QList<int> noId; // places of the entries without an id
        bool removeFirst; // removed after page 1: the next "more" reads page 1 again
        QList<int> pagesAsked;
    };
    const auto places = [](int from, int to) {
        QList<int> all;
        for (int i = from; i < to; ++i)
            all << i;
        return all;
    };
    const QList<Case> cases {
        { "some on page 1", 32, { 3, 10, 24 }, false, { 1, 2 } },
        { "page 2 has none with an id", 55, places(25, 50), false, { 1, 2, 3 } },
        { "the last page has none with an id", 35, places(25, 35), false, { 1, 2 } },
        { "page 1 read again", 30, { 3, 10 }, true, { 1, 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(1, c.count);
        QList<qint64> expected;
        for (int i = 0; i < c.count; ++i) {
            if (c.noId.contains(i))
                served.entries[i].insert("id", 0);
            else if (i > 0 || !c.removeFirst)
                expected << 100 + i;
        }
        served.pagesAsked.clear();
        auto* screen = show(created(families().at(0), kOwnId));
        if (c.removeFirst) {
            barButton(screen)->trigger();
            QCoreApplication::processEvents();
            Button* remove = deleteButtonOf(screen, 100);
            ASSERT_NE(remove, nullptr);
            remove->touchUpInside();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return served.entries.size() == c.count - 1; }, 5000));
        }
        for (int i = 0; i < 10 && screen->model()->hasMore(); ++i)
            loadMore(screen);
        EXPECT_EQ(heldIds(screen), expected);
        EXPECT_EQ(served.pagesAsked, c.pagesAsked);
        EXPECT_EQ(screen->mediaDataSource()->mediaModel()->total(), expected.size());
        EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
    }
}

// Another user posts while the member reads the list: the next page repeats one entry,
// which shows once, and the pages after it are still read to the last.
TEST_F(AlbumCreatedTest, AnEntryPostedAtTheTopWhileReadingNeitherEndsNorSkipsTheList)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        fill(family.type, 61);
        served.pagesAsked.clear();
        auto* screen = show(created(family, kOther));
        ASSERT_EQ(heldIds(screen).size(), 25);
        served.entries.prepend(
            mediumJson(99, family.type, QStringLiteral("刚发布的"), marchMs(29, 9)));
        readToTheEnd(screen);
        QList<qint64> expected;
        for (qint64 id = 100; id < 161; ++id)
            expected << id;
        EXPECT_EQ(heldIds(screen), expected);
        // The new entry stands above the pages read: the empty page 4 ends the list.
        EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3, 4 }));
        EXPECT_FALSE(screen->model()->hasMore());
        EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));

        // A refresh starts at page 1 again and shows the new one first.
        screen->reload();
        waitIdle(screen);
        EXPECT_EQ(served.pagesAsked.last(), 1);
        EXPECT_EQ(heldIds(screen).value(0), 99);
        EXPECT_EQ(heldIds(screen).size(), 25);
    }
}

// The member deletes a photo after reading two pages, the second of which holds an entry
// without an id: "更多" reads that page again for the photo that moved up into it, the
// entry left out is still counted once, and every other photo is read.
TEST_F(AlbumCreatedTest, ADeletionAfterTwoPagesLeavesNoPhotoUnread)
{
    fill(1, 60);
    served.entries[25].insert("id", 0);
    served.pagesAsked.clear();
    auto* screen = show(created(families().at(0), kOwnId));
    loadMore(screen);
    ASSERT_EQ(heldIds(screen).size(), 49);
    removeByEditing(screen, 100);
    readToTheEnd(screen);
    QList<qint64> expected;
    for (qint64 id = 101; id < 160; ++id) {
        if (id != 125)
            expected << id;
    }
    EXPECT_EQ(heldIds(screen), expected);
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 2, 3 }));
    EXPECT_EQ(screen->mediaDataSource()->mediaModel()->total(), 58);
    EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
}

// Photos and feelings end when the entries held reach the server's count, whatever size
// its pages are: capped below the size asked, or the whole list at once.
TEST_F(AlbumCreatedTest, AListEndsWhenItHoldsTheCountWhateverSizeThePagesAre)
{
    struct Case
    {
        const char* name;
        int entries;
        int ownPageSize;
        QList<int> pagesAsked;
    };
    const QList<Case> cases {
        { "pages capped at 20 of 100", 100, 20, { 1, 2, 3, 4, 5 } },
        { "the whole list on page 1", 38, 1000, { 1 } },
    };
    for (const Family& family : families()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(family.name) + ", " + c.name);
            fill(family.type, c.entries);
            served.ownPageSize = c.ownPageSize;
            served.pagesAsked.clear();
            auto* screen = show(created(family, kOwnId));
            EXPECT_EQ(screen->model()->hasMore(), c.pagesAsked.size() > 1);
            readToTheEnd(screen);
            EXPECT_EQ(served.pagesAsked, c.pagesAsked);
            EXPECT_EQ(heldIds(screen).size(), c.entries);
            EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));

            // One deleted: every entry left is held, and no 更多 comes back.
            removeByEditing(screen, 100);
            EXPECT_EQ(heldIds(screen).size(), c.entries - 1);
            EXPECT_FALSE(screen->model()->hasMore());
            screen->mediaDataSource()->tableViewDidLoadModel(screen->tableView());
            EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
            served.ownPageSize = 0;
        }
    }
}

// A deletion and "更多" run side by side, and the server may handle them in either order:
// the page waits for the deletion's answer, so every other entry is read, once.
TEST_F(AlbumCreatedTest, ADeletionAndMoreReadEveryOtherEntryWhateverOrderTheServerTakes)
{
    for (const Family& family : families()) {
        for (const bool pageFirst : { true, false }) {
            SCOPED_TRACE(std::string(family.name) + (pageFirst ? ", page first" : ", deletion first"));
            fill(family.type, 27);
            served.pagesAsked.clear();
            auto* screen = show(created(family, kOwnId));
            FakeServerGate gate;
            served.removalGate = &gate;
            served.removeOnArrival = !pageFirst;
            barButton(screen)->trigger();
            QCoreApplication::processEvents();
            for (const qint64 id : { 100, 101 }) {
                Button* remove = deleteButtonOf(screen, id);
                ASSERT_NE(remove, nullptr);
                remove->touchUpInside();
            }
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return requestsTo(QStringLiteral("media.cn.json")).size() == 2; }, 5000));

            screen->model()->load(RequestModel::kCachePolicyNetwork, true);
            const QList<Request*> requests = screen->model()->findChildren<Request*>();
            const bool pageWent = std::any_of(requests.cbegin(), requests.cend(),
                [](const Request* request) { return request->isInFlight(); });
            EXPECT_FALSE(pageWent) << "the page waits for the deletions' answers";
            if (pageWent) { // the server makes it before it drops the entries
                ASSERT_TRUE(QTest::qWaitFor([&] { return served.pagesAsked.size() == 2; }, 5000));
            }
            served.handleRemovals();
            gate.open();
            waitIdle(screen);

            readToTheEnd(screen);
            QList<qint64> expected;
            for (qint64 id = 102; id < 127; ++id)
                expected << id;
            EXPECT_EQ(heldIds(screen), expected);
            EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
            served.removalGate = nullptr;
            served.removeOnArrival = true;
            server.clearRequests();
        }
    }
}

// A refresh asked while a deletion waits for its answer: page 1 is made after the server
// dropped the entry, which neither comes back nor counts.
TEST_F(AlbumCreatedTest, ARefreshWhileADeletionWaitsNeverBringsTheEntryBack)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        fill(family.type, 30);
        auto* screen = show(created(family, kOwnId));
        FakeServerGate gate;
        served.removalGate = &gate;
        served.removeOnArrival = false;
        barButton(screen)->trigger();
        QCoreApplication::processEvents();
        Button* remove = deleteButtonOf(screen, 101);
        ASSERT_NE(remove, nullptr);
        remove->touchUpInside();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return requestsTo(QStringLiteral("media.cn.json")).size() == 1; }, 5000));

        screen->model()->load(RequestModel::kCachePolicyNetwork, false);
        const QList<Request*> requests = screen->model()->findChildren<Request*>();
        EXPECT_TRUE(std::none_of(requests.cbegin(), requests.cend(),
            [](const Request* request) { return request->isInFlight(); }))
            << "the refresh waits for the deletion's answer";
        served.handleRemovals();
        gate.open();
        waitIdle(screen);
        EXPECT_FALSE(heldIds(screen).contains(101));
        EXPECT_EQ(screen->mediaDataSource()->mediaModel()->total(), 29);
        readToTheEnd(screen);
        EXPECT_EQ(heldIds(screen).size(), 29);
        EXPECT_FALSE(heldIds(screen).contains(101));
        served.removalGate = nullptr;
        served.removeOnArrival = true;
        server.clearRequests();
    }
}

// The member deletes a photo while "更多" is on its way: whether the server made the page
// before the deletion or after it, every other photo is read, once. Made after, page 3
// misses photo 150, which moved up into page 2: read again, page 2 adds it last.
TEST_F(AlbumCreatedTest, ADeletionWhileAPageIsOnItsWayLeavesNoPhotoUnread)
{
    for (const bool madeAfter : { true, false }) {
        SCOPED_TRACE(madeAfter ? "page made after the deletion" : "page made before it");
        fill(1, 60);
        auto* screen = show(created(families().at(0), kOwnId));
        loadMore(screen);
        barButton(screen)->trigger();
        QCoreApplication::processEvents();
        bool deleted = false;
        served.beforePage = [&](int page) {
            if (page != 3 || std::exchange(deleted, true))
                return;
            if (madeAfter)
                served.entries.removeFirst();
            if (Button* remove = deleteButtonOf(screen, 100))
                remove->touchUpInside();
        };
        loadMore(screen);
        served.beforePage = nullptr;
        ASSERT_TRUE(deleted);
        ASSERT_TRUE(QTest::qWaitFor([&] { return served.entries.size() == 59; }, 5000));
        EXPECT_FALSE(heldIds(screen).contains(100));
        readToTheEnd(screen);
        QList<qint64> expected;
        for (qint64 id = 101; id < 160; ++id)
            expected << id;
        if (madeAfter)
            expected.move(expected.indexOf(150), expected.size() - 1);
        EXPECT_EQ(heldIds(screen), expected) << "every other photo, once";
        EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
    }
}

// A page the server made before it dropped a medium deleted here still holds it: on a
// refresh on its way, or on page 1 read again after an earlier deletion, the medium
// does not come back, and the count leaves it out.
TEST_F(AlbumCreatedTest, AMediumDeletedWhileAPageIsOnItsWayDoesNotComeBack)
{
    struct Case
    {
        const char* name;
        bool more; // the page on its way: page 1 read again, or a refresh
        qint64 deletedBefore; // deleted before the page is asked for; 0: none
        qint64 deletedMeanwhile;
    };
    const QList<Case> cases {
        { "a refresh", false, 0, 101 },
        { "page 1 read again", true, 100, 101 },
    };
    for (const Family& family : families()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(family.name) + " " + c.name);
            fill(family.type, 30);
            auto* screen = show(created(family, kOwnId));
            QList<qint64> expected;
            for (qint64 id = 100; id < 130; ++id)
                expected << id;
            if (c.deletedBefore > 0) {
                removeByEditing(screen, c.deletedBefore);
                expected.removeOne(c.deletedBefore);
            } else {
                barButton(screen)->trigger();
                QCoreApplication::processEvents();
            }
            // The page is made first; the server hears of the deletion after.
            bool deleted = false;
            served.beforePage = [&](int) {
                Button* remove = deleted ? nullptr : deleteButtonOf(screen, c.deletedMeanwhile);
                if (remove) {
                    deleted = true;
                    remove->touchUpInside();
                }
            };
            served.pagesAsked.clear();
            screen->model()->load(RequestModel::kCachePolicyNetwork, c.more);
            waitIdle(screen);
            served.beforePage = nullptr;
            ASSERT_TRUE(deleted);
            EXPECT_EQ(served.pagesAsked, QList<int> { 1 });
            expected.removeOne(c.deletedMeanwhile);
            const auto* model = screen->mediaDataSource()->mediaModel();
            const QString gone = QString::number(c.deletedMeanwhile);
            EXPECT_FALSE(sections(screen).join(u' ').split(u' ').contains(gone));
            EXPECT_EQ(model->total(), expected.size());

            ASSERT_TRUE(
                QTest::qWaitFor([&] { return served.entries.size() == expected.size(); }, 5000));
            readToTheEnd(screen);
            EXPECT_EQ(heldIds(screen), expected) << "every other medium, once, in order";
            EXPECT_EQ(model->total(), expected.size());
            EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
        }
    }
}

// Whatever the server counts, the list is read to its last page and then ends: "更多"
// neither stays for ever nor asks for a page with nothing to show.
TEST_F(AlbumCreatedTest, AnExtremeCountStillEndsTheListAtTheServersLastPage)
{
    struct Case
    {
        const char* name;
        QJsonValue count;
        QList<int> pagesAsked;
        int held;
    };
    const QList<Case> cases {
        { "far too many", QJsonValue(1e15), { 1, 2, 3 }, 30 },
        { "the largest 64-bit count, as text", QStringLiteral("9223372036854775807"), { 1, 2, 3 },
            30 },
        { "one more than served", 31, { 1, 2, 3 }, 30 },
        { "negative", -5, { 1 }, 25 },
        { "fewer than are held", 3, { 1 }, 25 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(1, 30);
        served.count = c.count;
        served.pagesAsked.clear();
        auto* screen = show(created(families().at(0), kOther));
        readToTheEnd(screen);
        EXPECT_EQ(served.pagesAsked, c.pagesAsked);
        EXPECT_EQ(heldIds(screen).size(), c.held);
        EXPECT_FALSE(screen->model()->hasMore());
        EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
    }
}

TEST_F(AlbumCreatedTest, TheOwnListsEditButtonSitsOnTheSwitchScreenOnlyWhileItHasMedia)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        fill(family.type, 3);
        auto* tabs = showTabs(switchScreen(family, kOwnId));
        ASSERT_EQ(tabs->viewControllers().size(), 2);
        auto* list = qobject_cast<UserMediaCreatedViewController*>(tabs->viewControllers().at(0));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(barButton(tabs), nullptr);
        EXPECT_EQ(barButton(tabs)->kind(), QXBarButtonKindRemove);

        barButton(tabs)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(list->isEditing());
        EXPECT_EQ(barButton(tabs)->kind(), QXBarButtonKindConfirm);

        // The commented tab has no edit button; back on the published one it returns.
        tabs->setSelectedIndex(1, false);
        QCoreApplication::processEvents();
        EXPECT_EQ(tabs->rightBarItem(), nullptr);
        EXPECT_FALSE(list->isEditing());
        tabs->setSelectedIndex(0, false);
        QCoreApplication::processEvents();
        ASSERT_NE(barButton(tabs), nullptr);
        EXPECT_EQ(barButton(tabs)->kind(), QXBarButtonKindRemove);

        // Another user's list has none, and neither has an empty own list.
        auto* other = showTabs(switchScreen(family, kOther));
        EXPECT_EQ(other->rightBarItem(), nullptr);
        served.entries.clear();
        auto* empty = showTabs(switchScreen(family, kOwnId));
        EXPECT_EQ(empty->rightBarItem(), nullptr);
    }
}

// A deleted medium's row goes at once; its emptied day keeps its header, without rows,
// and the edit button stays as it is, until the list is rebuilt.
TEST_F(AlbumCreatedTest, ADeletedMediumsRowGoesButItsDayAndTheEditButtonStayUntilTheReload)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        served.entries = {
            mediumJson(1, family.type, "a", marchMs(3, 21)),
            mediumJson(2, family.type, "b", marchMs(1, 12)),
        };
        server.clearRequests();
        auto* screen = show(created(family, kOwnId));
        const QString publish = QStringLiteral(": [") + family.publishRow + u']';
        ASSERT_NE(barButton(screen), nullptr) << "standing alone, it uses its own bar";
        EXPECT_EQ(deleteButtonOf(screen, 1), nullptr);
        barButton(screen)->trigger();
        QCoreApplication::processEvents();
        Button* remove = deleteButtonOf(screen, 2);
        ASSERT_NE(remove, nullptr);
        EXPECT_TRUE(remove->isVisible());
        remove->touchUpInside();
        EXPECT_EQ(sections(screen),
            (QStringList {
                publish, QStringLiteral("day 2012-03-03: 1"), QStringLiteral("day 2012-03-01:") }));
        EXPECT_NE(screen->tableView()->headerViewForSection(2), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return served.entries.size() == 1; }, 5000));
        const QList<FakeServerRequest> asked = requestsTo(QStringLiteral("media.cn.json"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().method, QByteArray("DELETE"));
        EXPECT_EQ(asked.first().queryValue("ids"), QStringLiteral("2"));
        EXPECT_EQ(asked.first().queryValue("session"), kToken);

        // The last medium too: both days stay, and so does "确认" to end the editing.
        remove = deleteButtonOf(screen, 1);
        ASSERT_NE(remove, nullptr);
        remove->touchUpInside();
        ASSERT_TRUE(QTest::qWaitFor([&] { return served.entries.isEmpty(); }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(sections(screen),
            (QStringList {
                publish, QStringLiteral("day 2012-03-03:"), QStringLiteral("day 2012-03-01:") }));
        ASSERT_NE(barButton(screen), nullptr);
        EXPECT_EQ(barButton(screen)->kind(), QXBarButtonKindConfirm);
        EXPECT_TRUE(screen->isEditing());

        // Leaving the edit mode shows the server's list a moment later.
        FakeClock clock;
        barButton(screen)->trigger();
        EXPECT_FALSE(screen->isEditing());
        const qsizetype pages = served.pagesAsked.size();
        clock.advance(UserMediaCreatedViewController::kReloadAfterEditingMs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return served.pagesAsked.size() > pages; }, 5000));
        waitIdle(screen);
        EXPECT_TRUE(heldIds(screen).isEmpty());
        EXPECT_EQ(sections(screen),
            (QStringList { publish, QStringLiteral(": <") + family.emptyOwn + u'>' }));
        EXPECT_EQ(screen->rightBarItem(), nullptr);
    }
}

TEST_F(AlbumCreatedTest, ARefusedDeletionPutsTheMediumBackAndSaysSo)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        fill(family.type, 3);
        served.refuseRemoval = true;
        auto* screen = show(created(family, kOwnId));
        barButton(screen)->trigger();
        QCoreApplication::processEvents();
        Button* remove = deleteButtonOf(screen, 101);
        ASSERT_NE(remove, nullptr);
        remove->touchUpInside();
        EXPECT_EQ(heldIds(screen), (QList<qint64> { 100, 102 }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver->isShowing(family.deleteFailed); }, 5000));
        EXPECT_EQ(heldIds(screen), (QList<qint64> { 100, 101, 102 }));
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
    }
}

TEST_F(AlbumCreatedTest, ADeletionBeforeMoreNeitherSkipsNorRepeatsAMedium)
{
    fill(1, 30);
    auto* screen = show(created(families().at(0), kOwnId));
    barButton(screen)->trigger();
    QCoreApplication::processEvents();
    Button* remove = deleteButtonOf(screen, 100);
    ASSERT_NE(remove, nullptr);
    remove->touchUpInside();
    ASSERT_TRUE(QTest::qWaitFor([&] { return served.entries.size() == 29; }, 5000));
    while (screen->model()->hasMore())
        loadMore(screen);
    QList<qint64> expected;
    for (qint64 id = 101; id < 130; ++id)
        expected << id;
    EXPECT_EQ(heldIds(screen), expected);
}

TEST_F(AlbumCreatedTest, RowsOpenTheirMediumAndThePublishRowTheComposer)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        opened.clear();
        served.entries = { mediumJson(7, family.type, QStringLiteral("看这里"), marchMs(3, 9)) };
        (void)showTabs(switchScreen(family, kOwnId));
        ASSERT_TRUE(driver->tap(QStringLiteral("看这里")).ok) << str(driver->describeWindow());
        const QString initialiser = family.type == 1 ? QStringLiteral("initWithPhotoId:")
                                                     : QStringLiteral("initWithFeelingId:");
        EXPECT_EQ(opened, QStringList { initialiser + u'7' });

        ASSERT_TRUE(driver->tap(family.publishRow).ok);
        auto* composer = qobject_cast<MediaComposeController*>(stack->topScreen());
        ASSERT_NE(composer, nullptr) << "pushed over the switch screen";
        stack->pop(false);
        QCoreApplication::processEvents();
    }
}

TEST_F(AlbumCreatedTest, ARowTappedOnceOpensOneScreenThatOneBackLeaves)
{
    openDetailsAsScreens();
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        served.entries = { mediumJson(7, family.type, QStringLiteral("看这里"), marchMs(3, 9)) };
        // Opened by its route, as the app does: the route of a row pushes onto its stack.
        AppMap::map()->navigator()->closeAllScreens();
        window->makeKeyAndVisible();
        auto* tabs = qobject_cast<QXTabBarController*>(
            AppMap::map()->openUrl(QStringLiteral("qx://user/%1/%2/switch")
                                       .arg(kOwnId)
                                       .arg(QLatin1String(family.type == 1 ? "album" : "feelings")),
                false));
        ASSERT_NE(tabs, nullptr);
        stack = AppMap::map()->navigator()->currentStack();
        ASSERT_NE(stack, nullptr);
        QCoreApplication::processEvents();
        if (auto* list = qobject_cast<TableScreen*>(tabs->selectedViewController()))
            waitIdle(list);
        expectOneScreenPerTap(QStringLiteral("看这里"));
    }
}

TEST(QXDaySectionsTest, AnEntryWithoutATimeGetsNoMadeUpDay)
{
    const QList<QDateTime> dates { QDateTime(), QDateTime(QDate(2012, 3, 3), QTime(9, 0)) };
    const QList<TableSection> sections = QXDaySections::group(
        dates.size(), [&](qsizetype i) { return dates.at(i); },
        [](qsizetype) { return std::make_shared<TableStringItem>(QStringLiteral("x")); });
    ASSERT_EQ(sections.size(), 2);
    EXPECT_TRUE(sections.at(0).title.isEmpty());
    EXPECT_EQ(sections.at(0).items.size(), 1);
    EXPECT_FALSE(sections.at(1).title.isEmpty());
}

TEST_F(AlbumCreatedTest, AFailedFirstLoadSaysSoAndARetryShowsTheList)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        fill(family.type, 2);
        served.failingPages = { 1 };
        auto* screen = show(created(family, kOther));
        EXPECT_EQ(screen->viewState(), TableScreen::ViewState::Error);
        ASSERT_NE(screen->errorView(), nullptr);
        EXPECT_TRUE(screen->errorView()->isVisible());
        EXPECT_TRUE(driver->isShowing(TableTexts::connectionError()));

        served.failingPages.clear();
        screen->reload();
        waitIdle(screen);
        EXPECT_EQ(heldIds(screen), (QList<qint64> { 100, 101 }));
        EXPECT_NE(screen->viewState(), TableScreen::ViewState::Error);
    }
}
