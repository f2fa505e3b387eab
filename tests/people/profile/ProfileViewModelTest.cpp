/*
 * Tests the profile's ProfileViewModel and the ProfileSectionedDataSource that lays out its rows,
 * both run against the fixture's fake API server. Each test builds a data source for one user id,
 * loads its model and waits for the wall or for the model to go idle. It then checks the requests
 * the server saw, the account and model state, and each section's row kinds. A first load sends a
 * profile request and then a request for wall page one. A load with the more flag asks for the
 * next page, and a network-policy load starts again at page one. The fixture's wallSize,
 * singleObject, failingPages and wallDelayMs are set before a load to shape the wall replies.
 */
#include "platform/framework/table/TableActivityItem.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "tests/people/profile/ProfileTestSupport.h"
#include "tests/support/LaterReply.h"

namespace {

// The rows' kinds per section: "header", "Margin", ..., "post", "Loading...", "更多".
QList<QStringList> sectionKinds(ProfileSectionedDataSource& source)
{
    // Rebuilds the sections from the model's current state without a table view, so each call to
    // this helper reflects the latest load.
    source.tableViewDidLoadModel(nullptr);
    QList<QStringList> sections;
    for (const TableSection& section : source.sections()) {
        QStringList kinds;
        // Any item that is not a user cell, string, more button or activity row is counted as a
        // wall post.
        for (const TableItemPtr& item : section.items) {
            // The cell type indexes the list: 1 gives header, 2 buttons, 3 details, 4 tiles; 0 or
            // any out-of-range type gives "" through QStringList::value.
            if (const ProfileUserCellItem* row = ProfileUserCellItem::of(item))
                kinds << QStringList { "", "header", "buttons", "details", "tiles" }.value(
                    row->type());
            else if (auto* string = dynamic_cast<TableStringItem*>(item.get()))
                kinds << string->string();
            else if (auto* more = dynamic_cast<TableMoreButtonItem*>(item.get()))
                kinds << more->text();
            else if (auto* activity = dynamic_cast<TableActivityItem*>(item.get()))
                kinds << activity->text();
            else
                kinds << "post";
        }
        sections << kinds;
    }
    return sections;
}

} // namespace

// Your own profile uses the account object itself as its user, starts at page 1 with no wall
// count, and copies the profile reply into the account.
TEST_F(ProfileTest, OwnProfileUpdatesTheAccountInPlaceThenAsksForTheFirstWallPage)
{
    profiles.insert(kOwnId, userJson(kOwnId, QStringLiteral("我自己")));
    ProfileSectionedDataSource source(kOwnId);
    ProfileViewModel* model = source.model();
    EXPECT_EQ(model->user().get(), static_cast<QXUser*>(&AppAccount::account()));
    EXPECT_EQ(model->pageNumber(), 1);
    EXPECT_EQ(model->maxWallMessageCount(), 0);

    model->load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(waitForWall(model));
    EXPECT_EQ(AppAccount::account().nickname(), QStringLiteral("我自己"));
    EXPECT_EQ(AppAccount::account().createPhotosSize(), 3);
    // The reply changes the nickname and photos but leaves the session token as it was.
    EXPECT_EQ(AppAccount::account().backendToken(), kToken);

    // The two requests come in a fixed order: the profile first, then wall page 1 with page size
    // 25, each carrying the member's session.
    ASSERT_EQ(server.requestCount(), 2);
    const FakeServerRequest profile = server.requests().at(0);
    EXPECT_EQ(profile.apiPath, QStringLiteral("users/1001.cn.json"));
    EXPECT_EQ(profile.queryItems, (QList<QPair<QString, QString>> { { "session", kToken } }));
    EXPECT_EQ(profile.header("content-type"), QByteArray("application/json; charset=UTF-8"));
    const FakeServerRequest wall = server.requests().at(1);
    EXPECT_EQ(wall.apiPath, QStringLiteral("users/1001/doodles.cn.json"));
    EXPECT_EQ(wall.queryItems,
        (QList<QPair<QString, QString>> {
            { "pageNumber", "1" }, { "pageSize", "25" }, { "session", kToken } }));
    EXPECT_EQ(model->wallMessageList().size(), 3);
    // The wall count starts at 0 and follows the reply once the page is in.
    EXPECT_EQ(model->maxWallMessageCount(), 3);
}

// An anonymous account with id 0 never becomes the profile's user. Both of its requests carry
// anonymitySession and never session.
TEST_F(ProfileTest, AGuestSendsItsAnonymousSessionOnBothRequests)
{
    AppAccount& account = AppAccount::account();
    account.setType(QXAccountTypeAnonymous);
    account.setId(0);
    account.setBackendToken(QStringLiteral("guest-token"));
    ProfileSectionedDataSource source(2002);
    EXPECT_NE(source.model()->user().get(), static_cast<QXUser*>(&account));
    source.model()->load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(waitForWall(source.model()));
    ASSERT_EQ(server.requestCount(), 2);
    for (const FakeServerRequest& request : server.requests()) {
        EXPECT_EQ(
            request.queryValue(QStringLiteral("anonymitySession")), QStringLiteral("guest-token"));
        EXPECT_FALSE(request.hasQueryItem(QStringLiteral("session")));
    }
}

// Another id in the reply fails the load and keeps the old nickname. A reply with no id loads and
// is applied to the own account. A JSON array is not an object and fails.
TEST_F(ProfileTest, AProfileReplyNeverChangesWhoTheProfileIs)
{
    struct Case
    {
        const char* name;
        QJsonObject reply;
        bool loads;
    };
    QJsonObject withoutId = userJson(kOwnId, QStringLiteral("没有编号"));
    withoutId.remove(QStringLiteral("id"));
    const Case cases[] = {
        { "another id", userJson(7, QStringLiteral("别人")), false },
        { "no id", withoutId, true },
        { "not an object", {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppAccount::account().setNickname(QStringLiteral("原来"));
        // An empty case object stands for the array reply.
        profileOverride = c.reply.isEmpty()
            ? FakeServerReply::json("[1,2]")
            : FakeServerReply::json(QJsonDocument(c.reply).toJson());
        ProfileSectionedDataSource source(kOwnId);
        source.model()->load(RequestModel::kCachePolicyDefault, false);
        ASSERT_TRUE(waitIdle(source.model()));
        // In every case the account keeps its own id.
        EXPECT_EQ(AppAccount::account().id(), kOwnId);
        EXPECT_EQ(source.model()->hasError(), !c.loads);
        EXPECT_EQ(AppAccount::account().nickname(),
            c.loads ? QStringLiteral("没有编号") : QStringLiteral("原来"));
    }
}

// Only the user in the unapproved set loses the Margin row between header and buttons.
TEST_F(ProfileTest, BlockHasSixRowsWhileTheUsersRequestAwaitsAnAnswerElseSeven)
{
    const QStringList seven { "header", "Margin", "buttons", "Margin", "details", "Margin",
        "tiles" };
    const QStringList six { "header", "buttons", "Margin", "details", "Margin", "tiles" };
    struct Case
    {
        const char* name;
        qint64 id;
        QStringList block;
    };
    AppAccount& account = AppAccount::account();
    account.setFriendsId({ 2 });
    account.setFriendsInvitedId({ 3 });
    account.setFriendsUnapprovedId({ 4 });
    // Ids 2, 3 and 4 match the sets filled just above; 5 is in none of them.
    for (const Case& c :
        { Case { "self", kOwnId, seven }, Case { "friend", 2, seven }, Case { "invited", 3, seven },
            Case { "unapproved", 4, six }, Case { "stranger", 5, seven } }) {
        SCOPED_TRACE(c.name);
        ProfileSectionedDataSource source(c.id);
        source.model()->load(RequestModel::kCachePolicyDefault, false);
        ASSERT_TRUE(waitForWall(source.model()));
        EXPECT_EQ(sectionKinds(source).value(0), c.block);
        EXPECT_EQ(source.sections().value(1).title, QStringLiteral("涂鸦墙"));
    }
}

TEST_F(ProfileTest, WallRowsAndTheMoreRow)
{
    struct Case
    {
        const char* name;
        int wallSize;
        bool single;
        int posts;
        bool more;
    };
    // With a page size of 25, exactly 25 posts give no more row, while 26 show 25 posts plus a
    // third section holding only the more row. An empty wall still keeps its titled section.
    for (const Case& c : { Case { "empty wall keeps its title", 0, false, 0, false },
             Case { "one post as a single object", 1, true, 1, false },
             Case { "one post in an array", 1, false, 1, false },
             Case { "a full page and no more", 25, false, 25, false },
             Case { "more than a page", 26, false, 25, true } }) {
        SCOPED_TRACE(c.name);
        wallSize = c.wallSize;
        singleObject = c.single;
        ProfileSectionedDataSource source(2002);
        source.model()->load(RequestModel::kCachePolicyDefault, false);
        ASSERT_TRUE(waitForWall(source.model()));
        const QList<QStringList> sections = sectionKinds(source);
        ASSERT_EQ(sections.size(), c.more ? 3 : 2);
        EXPECT_EQ(source.sections().at(1).title, QStringLiteral("涂鸦墙"));
        EXPECT_EQ(sections.at(1), QStringList(c.posts, QStringLiteral("post")));
        if (c.more) {
            EXPECT_EQ(sections.at(2), QStringList { "更多" });
        }
    }
}

// 60 posts fill pages of 25, 25 and 10.
TEST_F(ProfileTest, MorePagesAccumulateAndAFailedPageIsAskedForAgain)
{
    wallSize = 60;
    singleObject = false;
    ProfileSectionedDataSource source(2002);
    ProfileViewModel* model = source.model();
    model->load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(waitForWall(model));
    EXPECT_EQ(model->pageNumber(), 1);

    // A failed page 2 keeps the page number at 1, keeps the 25 posts already loaded and keeps the
    // more row.
    failingPages.insert(2);
    model->load(RequestModel::kCachePolicyDefault, true);
    ASSERT_TRUE(waitIdle(model));
    EXPECT_TRUE(model->hasError());
    EXPECT_EQ(model->pageNumber(), 1);
    EXPECT_EQ(model->wallMessageList().size(), 25);
    EXPECT_EQ(sectionKinds(source).value(2), QStringList { "更多" });

    // The next two loads ask for page 2 again and then page 3, so the log reads 1, 2, 2, 3.
    model->load(RequestModel::kCachePolicyDefault, true);
    ASSERT_TRUE(waitIdle(model));
    model->load(RequestModel::kCachePolicyDefault, true);
    ASSERT_TRUE(waitIdle(model));
    const QList<FakeServerRequest> walls = requestsTo(QStringLiteral("doodles"));
    QStringList pages;
    for (const FakeServerRequest& request : walls)
        pages << request.queryValue(QStringLiteral("pageNumber"));
    EXPECT_EQ(pages, (QStringList { "1", "2", "2", "3" }));
    EXPECT_EQ(model->pageNumber(), 3);
    EXPECT_EQ(model->wallMessageList().size(), 60);
    EXPECT_EQ(model->wallMessageList().last()->id(), 9059);
    // Once all 60 posts are in, the more section is gone.
    EXPECT_EQ(sectionKinds(source).size(), 2);
}

// 80 posts over three pages leave 75 loaded before the refresh.
TEST_F(ProfileTest, ARefreshShowsTheProfileWithLoadingThenPageOneAlone)
{
    wallSize = 80;
    singleObject = false;
    ProfileSectionedDataSource source(2002);
    ProfileViewModel* model = source.model();
    model->load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(waitForWall(model));
    for (int page = 2; page <= 3; ++page) {
        model->load(RequestModel::kCachePolicyDefault, true);
        ASSERT_TRUE(waitIdle(model));
    }
    ASSERT_EQ(model->wallMessageList().size(), 75);

    // Delaying page 1 keeps the refresh waiting long enough to see the wall section hold a single
    // Loading row and no more section.
    wallDelayMs.insert(1, 400);
    model->load(RequestModel::kCachePolicyNetwork, false);
    ASSERT_TRUE(QTest::qWaitFor([model] { return model->isWaitingForWall(); }, 5000));
    EXPECT_EQ(sectionKinds(source).value(1), QStringList { "Loading..." });
    EXPECT_EQ(sectionKinds(source).size(), 2);
    ASSERT_TRUE(waitForWall(model));
    // After the refresh only page one's 25 posts remain.
    EXPECT_EQ(sectionKinds(source).value(1), QStringList(25, QStringLiteral("post")));
    EXPECT_EQ(model->pageNumber(), 1);
}

// Page 2 is delayed so that its reply arrives after the refresh has started.
TEST_F(ProfileTest, ARefreshDropsTheWallPageOnItsWay)
{
    wallSize = 60;
    singleObject = false;
    ProfileSectionedDataSource source(2002);
    ProfileViewModel* model = source.model();
    model->load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(waitForWall(model));

    wallDelayMs.insert(2, 300);
    model->load(RequestModel::kCachePolicyDefault, true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return requestsTo("doodles").size() == 2; }, 5000));
    // The page on its way holds up no refresh.
    EXPECT_TRUE(model->isLoadingWallPage());
    EXPECT_FALSE(model->isLoading());
    wallDelayMs.clear();
    model->load(RequestModel::kCachePolicyNetwork, false);
    ASSERT_TRUE(waitForWall(model));
    // Answered in order: the old page's reply is in before a later one.
    ASSERT_TRUE(
        waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("users/2002/doodles.cn.json"))));
    // The late page was dropped: there are still 25 posts, all distinct, and the model is on page
    // 1.
    EXPECT_EQ(model->wallMessageList().size(), 25);
    QSet<qint64> ids;
    for (const QXMediaPtr& medium : model->wallMessageList())
        ids.insert(medium->id());
    EXPECT_EQ(ids.size(), 25);
    EXPECT_EQ(model->pageNumber(), 1);
}

// When wall page 1 fails, the model reports an error and stops waiting.
TEST_F(ProfileTest, AFailedFirstWallPageLeavesNoEndlessLoadingRow)
{
    failingPages.insert(1);
    ProfileSectionedDataSource source(2002);
    ProfileViewModel* model = source.model();
    model->load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return requestsTo("doodles").size() == 1; }, 5000));
    ASSERT_TRUE(waitIdle(model));
    EXPECT_TRUE(model->hasError());
    EXPECT_FALSE(model->isWaitingForWall());
    // The wall section stays but is empty, with no Loading row left behind, and no more section
    // appears.
    EXPECT_EQ(sectionKinds(source).value(1), QStringList());
    EXPECT_EQ(sectionKinds(source).size(), 2);
}
