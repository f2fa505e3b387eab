/*
 * Tests ActivityDetailModel, which reads an event and then pages of its comments from the fake
 * server, seen through an ActivityDetailDataSource held by a bare table screen. RecordingScreen
 * stands in for the detail screen: it counts each rebuild the data source reports and holds the
 * selected comment id, which a rebuild resets. HostScreen builds the data source in `createModel`
 * and hands it the recorder. The tests check request order and query values, paging with the more
 * row, a refresh that ignores a second load, a lone comment sent as an object, local adds and
 * removals, a malformed event reply, and 64-bit ids in request paths.
 */
#include "tests/content/eventdetail/EventDetailTestSupport.h"

namespace {

using namespace eventtest;

// Counts the rebuilds the data source announces to its screen.
class RecordingScreen final : public ActivityDetailScreen
{
public:
    bool isOwnMediaDetail() const override { return false; }
    void chatUserId(qint64) override { }
    void addUserId(qint64) override { }
    void replyCommentId(qint64) override { }
    void reportCommentId(qint64) override { }
    void deleteCommentId(qint64) override { }
    // `selected` starts at 7, so a rebuild that resets it to 0 can be seen.
    qint64 selectedCommentId() const override { return selected; }
    void setSelectedCommentId(qint64 id) override { selected = id; }
    // `last` keeps the activity from the latest rebuild, so tests can compare it with the model's
    // own pointer.
    void didFinishLoadData(const QXActivityPtr& activity) override
    {
        ++rebuilds;
        last = activity;
    }
    qint64 selected = 7;
    int rebuilds = 0;
    QXActivityPtr last;
};

// The data source in a plain table screen, as the detail screen holds it.
class HostScreen final : public TableScreen
{
public:
    HostScreen(ActivityDetailScreen* screen, qint64 id)
        : m_screen(screen)
        , m_id(id)
    {
        setVariableHeightRows(true);
    }

protected:
    void createModel() override
    {
        // The data source gets the recorder before it is installed, so the very first rebuild
        // already reaches the recorder.
        auto* source = new ActivityDetailDataSource(m_id);
        source->setScreen(m_screen);
        setDataSource(source);
    }

private:
    ActivityDetailScreen* m_screen;
    qint64 m_id;
};

class ActivityDetailModelTest : public EventDetailFixture
{
protected:
    ActivityDetailModel* modelOf(TableScreen* screen)
    {
        // Gives null if the screen's model is not an ActivityDetailModel.
        return qobject_cast<ActivityDetailModel*>(screen->model());
    }

    HostScreen* host()
    {
        // The host asks for the served event's id and reports to the recorder.
        return show(new HostScreen(&recorder, served.id));
    }

    RecordingScreen recorder;
};

TEST_F(ActivityDetailModelTest, ReadsTheEventThenItsCommentsAndPagesOn)
{
    // 30 comments with 25 on a page (the `pageSize` checked below) leave 5 for a second page, so
    // the last row is the more row.
    served.setCommentCount(30);
    auto* screen = host();
    EXPECT_EQ(served.asked, (QStringList { "event", "comments 1" }));
    const FakeServerRequest event
        = requestsTo(QStringLiteral("events/%1.cn.json").arg(kFarEvent)).value(0);
    EXPECT_EQ(event.queryValue(QStringLiteral("session")), kToken);
    const FakeServerRequest page
        = requestsTo(QStringLiteral("events/%1/comments.cn.json").arg(kFarEvent)).value(0);
    EXPECT_EQ(page.queryValue(QStringLiteral("pageSize")), QStringLiteral("25"));
    EXPECT_EQ(page.queryValue(QStringLiteral("session")), kToken);

    ActivityDetailModel* model = modelOf(screen);
    EXPECT_EQ(model->activity()->id(), kFarEvent);
    EXPECT_EQ(model->activity()->comments().size(), 25);
    EXPECT_EQ(model->maxCommentCount(), 30);
    QStringList rows = rowsOf(screen);
    EXPECT_EQ(rows.first(), QStringLiteral("event"));
    EXPECT_EQ(rows.at(1), QStringLiteral("[评论(30)]"));
    EXPECT_EQ(rows.last(), QStringLiteral("更多"));
    // Every rebuild closes the open comment strip and tells the screen.
    EXPECT_EQ(recorder.selected, 0);
    EXPECT_GE(recorder.rebuilds, 2);
    EXPECT_EQ(recorder.last, model->activity());

    // `load(0, true)` asks for the next page: page 2 adds the 5 remaining comments (25 + 5 = 30),
    // and the more row goes.
    model->load(0, true);
    waitIdle(screen);
    EXPECT_EQ(served.asked.last(), QStringLiteral("comments 2"));
    EXPECT_EQ(model->activity()->comments().size(), 30);
    EXPECT_NE(rowsOf(screen).last(), QStringLiteral("更多"));
    EXPECT_EQ(model->pageNumber(), 2);
}

TEST_F(ActivityDetailModelTest, ARefreshStartsAgainFromAFreshEventAndPageOne)
{
    served.setCommentCount(30);
    auto* screen = host();
    ActivityDetailModel* model = modelOf(screen);
    model->load(0, true);
    waitIdle(screen);
    const QXActivityPtr before = model->activity();
    served.body = QStringLiteral("改到周日了");
    model->load(0, false);
    // No second load while the first is on its way, not even between its two requests.
    model->load(0, true);
    waitIdle(screen);
    // `mid(3)` skips the first load's event, page 1 and page 2 requests, leaving only the two the
    // refresh sent.
    EXPECT_EQ(served.asked.mid(3), (QStringList { "event", "comments 1" }));
    // The refresh replaces the activity object, so the pointer differs, the new body shows, and
    // only page one's 25 comments are held.
    EXPECT_NE(model->activity(), before);
    EXPECT_EQ(model->activity()->body(), QStringLiteral("改到周日了"));
    EXPECT_EQ(model->activity()->comments().size(), 25);
}

TEST_F(ActivityDetailModelTest, OneCommentMayComeAsAnObject)
{
    served.setCommentCount(1);
    // The server sends the single comment as a JSON object instead of a list, and the model must
    // still make one comment row.
    served.singleComment = true;
    auto* screen = host();
    EXPECT_EQ(rowsOf(screen), (QStringList { "event", "[评论(1)]", "comment 1" }));
}

TEST_F(ActivityDetailModelTest, AnEventWithoutCommentsHasNoCommentSection)
{
    auto* screen = host();
    EXPECT_EQ(rowsOf(screen), (QStringList { "event" }));
}

TEST_F(ActivityDetailModelTest, CommentsAddedAndRemovedHereMoveTheCounts)
{
    auto* screen = host();
    ActivityDetailModel* model = modelOf(screen);
    const int rebuilds = recorder.rebuilds;
    // `fetchComment` adds the comment locally; the final check of two requests shows it asked the
    // server for nothing.
    model->fetchComment(QXComment::objectWithDictionary(commentJson(77)));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(screen), (QStringList { "event", "[评论(1)]", "comment 77" }));
    EXPECT_EQ(model->activity()->commentsSize(), 1);

    // An id that is not shown changes no count, and the rows are rebuilt all the same.
    model->removeComment(12345);
    QCoreApplication::processEvents();
    EXPECT_EQ(model->maxCommentCount(), 1);
    // Two rebuilds since the mark: one from `fetchComment` and one from removing the unknown id.
    EXPECT_EQ(recorder.rebuilds, rebuilds + 2);

    model->removeComment(77);
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(screen), (QStringList { "event" }));
    EXPECT_EQ(model->maxCommentCount(), 0);
    EXPECT_EQ(model->activity()->commentsSize(), 0);
    EXPECT_EQ(served.asked.size(), 2);
}

TEST_F(ActivityDetailModelTest, AReplyThatIsNoEventFailsTheLoad)
{
    // The reply is a JSON array where an event object is expected. The model flags an error, loads
    // no activity, shows no rows and reports no rebuild.
    server.route("GET", QStringLiteral("events/*.cn.json"), FakeServerReply::json("[1, 2]"));
    auto* screen = show(new HostScreen(&recorder, served.id));
    ActivityDetailModel* model = modelOf(screen);
    EXPECT_TRUE(model->hasError());
    EXPECT_FALSE(model->isActivityLoaded());
    EXPECT_EQ(rowsOf(screen), QStringList());
    EXPECT_EQ(recorder.rebuilds, 0);
}

TEST(ActivityDetailModelRequests, AskForTheWhole64BitId)
{
    // `kFarEvent` is 4294967301, which is 2^32 + 5, so a path built from a 32-bit truncation would
    // read 5 instead.
    const auto event = ActivityDetailModel::activityRequest(kFarEvent);
    EXPECT_EQ(event.path, QStringLiteral("events/4294967301.cn.json"));
    const auto page = ActivityDetailModel::commentPageRequest(kFarEvent, 3);
    EXPECT_EQ(page.path, QStringLiteral("events/4294967301/comments.cn.json"));
}

} // namespace
