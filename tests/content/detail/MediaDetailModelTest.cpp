/*
 * Loads a medium's detail through MediaDetailDataSource and its MediaDetailModel against the
 * fixture's fake server. The server serves the medium JSON and pages of comments from
 * ServedComments. Tests check both the model's state and the table sections the source builds.
 * describe turns the sections into one line so a whole layout compares at once. RowRecorder
 * rebuilds and records that line at each delegate callback, which catches layouts shown in
 * between. load, loadMore and loadToTheEnd wait until the model stops loading and then rebuild the
 * rows, so each check sees what the screen would.
 */
#include "content/detail/MediaDetailModel.h"

#include "content/detail/MediaDetailContentBodyItem.h"
#include "content/detail/MediaDetailContentImageItem.h"
#include "content/detail/MediaDetailDataSource.h"
#include "content/rows/QXCommentTableViewItem.h"
#include "platform/framework/table/RequestModelDelegate.h"
#include "platform/framework/table/TableActivityItem.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "tests/content/detail/MediaDetailTestSupport.h"

namespace {

using contenttest::ContentScreenFixture;
using detailtest::FakeDetailScreen;
using detailtest::ServedComments;

// The medium id used in every route and expected path, as in media/77.cn.json.
constexpr qint64 kMedium = 77;

// One line per row: "user ID", "image PATH", "body TEXT [framed] [to ID]", "medium ID",
// "comment ID", the activity row's text, the more row's text.
QString describe(const TableItemPtr& item)
{
    // Object rows are tried first. The remaining kinds are told apart by dynamic_cast, and an
    // unknown row reads ? so a mismatch shows in the compared text.
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(item))
        return QStringLiteral("user %1").arg(user->id());
    if (const QXMediaPtr medium = TableObjectItem<QXMedia>::objectOf(item))
        return QStringLiteral("medium %1").arg(medium->id());
    if (const auto* image = dynamic_cast<const MediaDetailContentImageItem*>(item.get()))
        return QStringLiteral("image %1").arg(image->imageURL());
    if (const auto* body = dynamic_cast<const MediaDetailContentBodyItem*>(item.get())) {
        QString text = QStringLiteral("body %1").arg(body->body());
        // In the cases below, a feeling or wall post gives a framed body, and a wall post also
        // adds `to` with the wall owner's id.
        if (body->hasBackground())
            text += QStringLiteral(" framed");
        if (body->targetUser())
            text += QStringLiteral(" to %1").arg(body->targetUser()->id());
        return text;
    }
    if (const auto* comment = dynamic_cast<const QXCommentTableViewItem*>(item.get()))
        return QStringLiteral("comment %1").arg(comment->object()->id());
    if (const auto* more = dynamic_cast<const TableMoreButtonItem*>(item.get()))
        return more->text();
    if (const auto* activity = dynamic_cast<const TableActivityItem*>(item.get()))
        return activity->text();
    return QStringLiteral("?");
}

// "TITLE: row, row | TITLE: row" for every section.
QString describe(const MediaDetailDataSource& source)
{
    QStringList sections;
    for (const TableSection& section : source.sections()) {
        QStringList rows;
        for (const TableItemPtr& item : section.items)
            rows << describe(item);
        // A section without a title still prints ": ", so the first section reads ": user ..." and
        // the more section reads ": 更多".
        sections << section.title + QStringLiteral(": ") + rows.join(QStringLiteral(", "));
    }
    return sections.join(QStringLiteral(" | "));
}

QStringList commentIds(const MediaDetailModel& model)
{
    QStringList ids;
    for (const QXCommentPtr& comment : model.comments())
        ids << QString::number(comment->id());
    return ids;
}

QStringList idTexts(const QList<qint64>& ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts;
}

// Rebuilds the rows at every step of the model, as the screen does, and keeps them.
class RowRecorder final : public RequestModelDelegate
{
public:
    explicit RowRecorder(MediaDetailDataSource* source)
        : m_source(source)
    {
        // Registers with the source's model, so the model's load callbacks arrive here.
        source->model()->addDelegate(this);
    }

    void modelDidFinishLoad(RequestModel*) override { snapshot(QStringLiteral("finished")); }
    void modelDidChange(RequestModel*) override { snapshot(QStringLiteral("changed")); }
    void modelDidFailLoadWithError(RequestModel*, const ModelError& error) override
    {
        // A failure records only its code, without rebuilding, so a failed load appears as a
        // single "failed N" step.
        steps << QStringLiteral("failed %1").arg(error.code);
    }

    QStringList steps;

private:
    void snapshot(const QString& step)
    {
        // Rebuilds the sections from the model before describing them, as the screen does on each
        // callback. Null stands in for the table view.
        m_source->tableViewDidLoadModel(nullptr);
        steps << step + QStringLiteral(" ") + describe(*m_source);
    }

    MediaDetailDataSource* m_source;
};

class MediaDetailModelTest : public ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        medium = detailtest::photoJson(kMedium);
        server.route("GET", QStringLiteral("media/%1.cn.json").arg(kMedium),
            [this](const FakeServerRequest&) {
                // The status and body are read per request, so a test can break the medium reply
                // between loads. An empty mediumBody serves the JSON built from `medium`.
                if (mediumStatus != 200)
                    return FakeServerReply::json("{}", mediumStatus);
                return FakeServerReply::json(
                    mediumBody.isEmpty() ? QJsonDocument(medium).toJson() : mediumBody);
            });
        server.route("GET", QStringLiteral("media/%1/comments.cn.json").arg(kMedium),
            [this](const FakeServerRequest& request) { return served.page(request); });
        source = std::make_unique<MediaDetailDataSource>(kMedium);
        // The screen receives the image and comment rows as their delegate, and receives the
        // delete-button call.
        source->setScreen(&screen);
    }

    void TearDown() override
    {
        // Destroys the source, and with it the model, before the fixture tears down the server and
        // app state it used.
        source.reset();
        ContentScreenFixture::TearDown();
    }

    MediaDetailModel* model() const { return source->mediaModel(); }

    void waitForModel()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model()->isLoading(); }, 5000));
        // Waiting alone leaves the sections stale. Rebuilding here makes them match the model.
        source->tableViewDidLoadModel(nullptr);
    }

    void load()
    {
        // false starts over from the medium and page 1. loadMore passes true to ask the next
        // comment page.
        model()->load(RequestModel::kCachePolicyNetwork, false);
        waitForModel();
    }

    void loadMore()
    {
        model()->load(RequestModel::kCachePolicyNetwork, true);
        waitForModel();
    }

    // Loads every page there is.
    void loadToTheEnd()
    {
        // Capped at 100 loads, so a model that keeps reporting more fails the expectation instead
        // of hanging.
        for (int i = 0; i < 100 && model()->hasMore(); ++i)
            loadMore();
        EXPECT_FALSE(model()->hasMore());
    }

    QJsonObject medium;
    QByteArray mediumBody;
    int mediumStatus = 200;
    ServedComments served;
    FakeDetailScreen screen;
    std::unique_ptr<MediaDetailDataSource> source;
};

TEST_F(MediaDetailModelTest, RequestsCarryTheMembersOrTheGuestsSession)
{
    for (const bool guest : { false, true }) {
        SCOPED_TRACE(guest);
        server.clearRequests();
        served.sessions.clear();
        // The account type decides which query key carries the token: session for a member,
        // anonymitySession for a guest.
        AppAccount::account().setType(guest ? QXAccountTypeAnonymous : QXAccountTypeOwn);
        // A new source is made per pass, so its first requests go out under the account type just
        // set.
        source = std::make_unique<MediaDetailDataSource>(kMedium);
        load();
        const QString key = guest ? QStringLiteral("anonymitySession") : QStringLiteral("session");
        const QString other
            = guest ? QStringLiteral("session") : QStringLiteral("anonymitySession");
        const QList<FakeServerRequest> media = requestsTo(QStringLiteral("media/77.cn.json"));
        ASSERT_EQ(media.size(), 1);
        EXPECT_EQ(media.first().queryValue(key), kToken);
        EXPECT_TRUE(media.first().queryValue(other).isEmpty());
        EXPECT_EQ(media.first().header("Content-Type"), "application/json; charset=UTF-8");
        const QList<FakeServerRequest> pages
            = requestsTo(QStringLiteral("media/77/comments.cn.json"));
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages.first().queryValue("pageNumber"), QStringLiteral("1"));
        // The first load asks comment page 1 with a page size of 25.
        EXPECT_EQ(pages.first().queryValue("pageSize"), QStringLiteral("25"));
        // Each comment request is expected to carry the same session key as the medium request.
        EXPECT_EQ(served.sessions, QStringList { key + QLatin1Char('=') + kToken });
    }
}

TEST_F(MediaDetailModelTest, TheMediumShowsWithALoadingRowUntilItsCommentsArrive)
{
    served.setCount(3);
    // The 300 ms delay holds the comments back, so the first finished step has the medium alone.
    served.delayMs = 300;
    RowRecorder recorder(source.get());
    model()->load(RequestModel::kCachePolicyNetwork, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.steps.isEmpty(); }, 5000));
    EXPECT_TRUE(model()->isLoading()) << "the comments are still on their way";
    EXPECT_TRUE(model()->isLoadingMore()) << "no refresh header for the comments";
    waitForModel();
    // There are two finished steps. The first has the medium, a count of 0 and a Loading... row.
    // The second has the three comments and the count from their page.
    EXPECT_EQ(recorder.steps,
        (QStringList {
            "finished : user 2001, image /media/photo-77.jpg, body 好天气, medium 77 | 评论(0): "
            "Loading...",
            "finished : user 2001, image /media/photo-77.jpg, body 好天气, medium 77 | 评论(3): "
            "comment 3, comment 2, comment 1",
        }));
}

TEST_F(MediaDetailModelTest, ThirtyCommentsComeInTwoPagesAndTheMoreRowGoes)
{
    served.setCount(30);
    load();
    // While more comments remain there are three sections: the medium, the first 25 of 30
    // comments, and an untitled section holding the more row.
    ASSERT_EQ(source->sections().size(), 3);
    EXPECT_EQ(source->sections().at(1).title, QStringLiteral("评论(30)"));
    EXPECT_EQ(source->sections().at(1).items.size(), 25);
    EXPECT_EQ(describe(source->sections().at(2).items.first()), QStringLiteral("更多"));
    EXPECT_TRUE(source->sections().at(2).title.isEmpty());
    EXPECT_EQ(model()->pageNumber(), 1);
    loadMore();
    // After the second page all 30 are held and the more section is gone.
    ASSERT_EQ(source->sections().size(), 2);
    EXPECT_EQ(source->sections().at(1).items.size(), 30);
    EXPECT_EQ(model()->pageNumber(), 2);
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2 }));
    EXPECT_EQ(commentIds(*model()), idTexts(served.ids));

    // A refresh reads the medium again and starts the comments over.
    server.clearRequests();
    load();
    EXPECT_EQ(requestsTo(QStringLiteral("media/77.cn.json")).size(), 1);
    // The refresh asks page 1 again rather than going on to page 3.
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 1 }));
    EXPECT_EQ(source->sections().at(1).items.size(), 25);
}

TEST_F(MediaDetailModelTest, ACommentPageMayHoldOneObjectOrNoList)
{
    const struct
    {
        const char* name;
        bool single;
        bool omit;
        const char* rows;
    } cases[] {
        { "one object", true, false, "评论(1): comment 1" },
        { "no list", false, true, "评论(1): " },
    };
    // singleObject serves the comment as one object instead of an array, and omitList leaves the
    // list out. One object still gives one row, no list gives none, and neither counts as an
    // error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        served.setCount(1);
        served.singleObject = c.single;
        served.omitList = c.omit;
        source = std::make_unique<MediaDetailDataSource>(kMedium);
        load();
        EXPECT_FALSE(model()->hasError());
        const QStringList sections = describe(*source).split(QStringLiteral(" | "));
        ASSERT_EQ(sections.size(), 2) << str(describe(*source));
        EXPECT_EQ(sections.at(1), QString::fromUtf8(c.rows));
        EXPECT_FALSE(model()->isWaitingForComments());
    }
}

TEST_F(MediaDetailModelTest, TheFirstSectionFollowsWhatTheMediumHas)
{
    QJsonObject photo = detailtest::photoJson(kMedium);
    QJsonObject untold = photo;
    // An empty description drops the body row.
    untold.insert("description", QString());
    QJsonObject feeling = photo;
    feeling.remove("urlV3_1");
    // With no image URL and mediumType 0, there is no image row and the body is framed.
    feeling.insert("mediumType", 0);
    QJsonObject wallPost = feeling;
    wallPost.insert("mediumType", 2);
    // mediumType 2 with an owner adds "to 3003" to the framed body.
    wallPost.insert("owner", detailtest::userJson(3003, QStringLiteral("墙主")));
    const struct
    {
        const char* name;
        QJsonObject json;
        const char* rows;
    } cases[] {
        { "photo", photo, "user 2001, image /media/photo-77.jpg, body 好天气, medium 77" },
        { "photo without text", untold, "user 2001, image /media/photo-77.jpg, medium 77" },
        { "feeling", feeling, "user 2001, body 好天气 framed, medium 77" },
        { "wall post", wallPost, "user 2001, body 好天气 framed to 3003, medium 77" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        medium = c.json;
        source = std::make_unique<MediaDetailDataSource>(kMedium);
        source->setScreen(&screen);
        load();
        EXPECT_EQ(describe(*source),
            QStringLiteral(": ") + QString::fromUtf8(c.rows) + QStringLiteral(" | 评论(0): "));
        for (const TableItemPtr& item : source->sections().first().items) {
            if (auto* image = dynamic_cast<MediaDetailContentImageItem*>(item.get())) {
                // Image rows must report to the screen set on the source.
                EXPECT_EQ(image->delegate(), &screen);
            }
        }
    }
}

TEST_F(MediaDetailModelTest, CommentRowsAnswerToTheScreenAndKeepTheirIdentityAcrossPages)
{
    served.setCount(30);
    load();
    ASSERT_EQ(source->sections().at(1).items.size(), 25);
    const TableItemPtr first = source->sections().at(1).items.first();
    loadMore();
    ASSERT_EQ(source->sections().at(1).items.size(), 30);
    // The first row is the same object after the second page, so rows already built are kept, not
    // remade.
    EXPECT_EQ(source->sections().at(1).items.first(), first);
    for (const TableItemPtr& item : source->sections().at(1).items) {
        auto* row = dynamic_cast<QXCommentTableViewItem*>(item.get());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->delegate(), &screen);
    }
    // A refresh makes its rows anew.
    load();
    // A refresh replaces the rows, so the first row is a new object.
    EXPECT_NE(source->sections().at(1).items.first(), first);
}

TEST_F(MediaDetailModelTest, TheOwnerAndTheWallsOwnerGetTheDeleteButtonAndAGuestNever)
{
    const struct
    {
        const char* name;
        qint64 creator;
        qint64 wallOwner; // 0: not a wall post
        bool guest;
        bool button;
    } cases[] {
        { "own photo", kOwnId, 0, false, true },
        { "wall post on the own wall", 2001, kOwnId, false, true },
        { "own wall post on another wall", kOwnId, 3003, false, true },
        { "another's photo", 2001, 0, false, false },
        { "another's wall post elsewhere", 2001, 3003, false, false },
        { "guest", kOwnId, kOwnId, true, false },
    };
    // The delete button goes to the creator or to the wall's owner when signed in as a member. A
    // guest never gets it, even when both ids are their own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppAccount::account().setType(c.guest ? QXAccountTypeAnonymous : QXAccountTypeOwn);
        medium = detailtest::photoJson(kMedium);
        medium.insert("creator", detailtest::userJson(c.creator, QStringLiteral("作者")));
        if (c.wallOwner)
            medium.insert("owner", detailtest::userJson(c.wallOwner, QStringLiteral("墙主")));
        screen.calls.clear();
        // A non-zero selection is set first, so the check after loading shows that the rebuild
        // resets it to 0.
        screen.selected = 55;
        source = std::make_unique<MediaDetailDataSource>(kMedium);
        source->setScreen(&screen);
        load();
        EXPECT_EQ(screen.calls.contains(QStringLiteral("addDeleteButton")), c.button);
        EXPECT_EQ(screen.selected, 0) << "every rebuild closes the open comment strip";
    }
}

TEST_F(MediaDetailModelTest, AReplyThatIsNoMediumFailsTheLoad)
{
    const struct
    {
        const char* name;
        QByteArray body;
        int status;
        int code;
    } cases[] {
        { "array", "[]", 200, -1011 },
        { "empty object", "{}", 200, -1011 },
        { "no creator", R"({"id":77,"description":"x"})", 200, -1011 },
        { "creator without id", R"({"id":77,"creator":{"nickname":"x"}})", 200, -1011 },
        { "not JSON", "<html>", 200, -1011 },
        { "deleted", "", 404, 404 },
    };
    // Each malformed 200 reply fails with code -1011, while the 404 keeps its status as the code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mediumBody = c.body;
        mediumStatus = c.status;
        served.pagesAsked.clear();
        source = std::make_unique<MediaDetailDataSource>(kMedium);
        source->setScreen(&screen);
        RowRecorder recorder(source.get());
        load();
        EXPECT_TRUE(model()->hasError());
        EXPECT_EQ(model()->lastError().code, c.code);
        EXPECT_EQ(model()->error().code(), c.code);
        EXPECT_EQ(model()->media(), nullptr);
        EXPECT_TRUE(source->sections().isEmpty()) << "no creator row without a creator";
        // Without a medium no section is built and no comment page is asked, so the recorder sees
        // only the failure.
        EXPECT_TRUE(served.pagesAsked.isEmpty());
        EXPECT_EQ(recorder.steps, QStringList { QStringLiteral("failed %1").arg(c.code) });
    }
}

TEST_F(MediaDetailModelTest, AFailedRefreshKeepsWhatWasShown)
{
    served.setCount(3);
    load();
    const QString shown = describe(*source);
    // An array is no medium, so this refresh fails and must leave the sections from before
    // unchanged.
    mediumBody = "[]";
    load();
    EXPECT_TRUE(model()->hasError());
    EXPECT_EQ(describe(*source), shown);
}

TEST_F(MediaDetailModelTest, AFailedFirstCommentPageLeavesNoLoadingRow)
{
    served.setCount(30);
    // Comment page 1 fails after the medium arrived. The last step is the failure, and no
    // Loading... row is left behind.
    served.failingPages = { 1 };
    RowRecorder recorder(source.get());
    load();
    EXPECT_TRUE(model()->hasError());
    ASSERT_GE(recorder.steps.size(), 2);
    EXPECT_EQ(recorder.steps.last(), QStringLiteral("failed 500"));
    EXPECT_FALSE(describe(*source).contains(QStringLiteral("Loading...")))
        << str(describe(*source));
    EXPECT_FALSE(model()->isWaitingForComments());

    // Once the comments were counted, a refresh whose first page fails offers to ask
    // for it again.
    served.failingPages.clear();
    load();
    served.failingPages = { 1 };
    // The good load counts 30 comments. The failing refresh then keeps that count, shows an empty
    // comment section, and adds the more row.
    load();
    EXPECT_EQ(describe(*source),
        QStringLiteral(": user 2001, image /media/photo-77.jpg, body 好天气, medium 77 | "
                       "评论(30):  | : 更多"));
    served.failingPages.clear();
    // The more row asks page 1 again, the fourth request for it, and gets 25 comments.
    loadMore();
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 1, 1, 1 }));
    EXPECT_EQ(model()->comments().size(), 25);
}

TEST_F(MediaDetailModelTest, CommentsNobodyFetchesLeaveNoLoadingRowAndCanBeAskedForAgain)
{
    served.setCount(3);
    // A 3000 ms delay keeps the comment page in flight long enough to cancel it.
    served.delayMs = 3000;
    RowRecorder recorder(source.get());
    model()->load(RequestModel::kCachePolicyNetwork, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model()->isWaitingForComments(); }, 5000));
    // Cancelling ends the wait. No Loading... row stays, and a more row lets the comments be asked
    // for again.
    model()->cancel();
    EXPECT_FALSE(model()->isLoading());
    EXPECT_FALSE(model()->isWaitingForComments());
    ASSERT_FALSE(recorder.steps.isEmpty());
    EXPECT_FALSE(recorder.steps.last().contains(QStringLiteral("Loading...")))
        << str(recorder.steps.last());
    EXPECT_TRUE(recorder.steps.last().endsWith(QStringLiteral(" | : 更多")))
        << str(recorder.steps.last());

    served.delayMs = 0;
    // No page was read before, so this load brings all three comments and ends the list.
    loadMore();
    EXPECT_EQ(commentIds(*model()), (QStringList { "3", "2", "1" }));
    EXPECT_FALSE(model()->hasMore());
}

TEST_F(MediaDetailModelTest, AFailedPageIsAskedForAgain)
{
    served.setCount(60);
    load();
    served.failingPages = { 2 };
    // Page 2 fails, so the page number stays 1 and the 25 comments held remain. The next load asks
    // page 2 again.
    loadMore();
    EXPECT_TRUE(model()->hasError());
    EXPECT_EQ(model()->pageNumber(), 1);
    EXPECT_EQ(model()->comments().size(), 25);
    served.failingPages.clear();
    loadMore();
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 2 }));
    EXPECT_EQ(model()->comments().size(), 50);
    loadToTheEnd();
    EXPECT_EQ(commentIds(*model()), idTexts(served.ids));
}

TEST_F(MediaDetailModelTest, ACommentPostedHereIsShownOnceAndNoneRepeats)
{
    served.setCount(30);
    load();
    // Posted on this screen: the newest on the server, so every page after moves one down.
    served.ids.prepend(31);
    auto posted = std::make_shared<QXComment>();
    posted->setId(31);
    // Telling the model puts 31 at the top and raises the count to 31 at once. The server's page 2
    // now starts at 6, which is already held and must not show twice.
    model()->commentWasAdded(posted);
    source->tableViewDidLoadModel(nullptr);
    EXPECT_EQ(source->sections().at(1).title, QStringLiteral("评论(31)"));
    EXPECT_EQ(describe(source->sections().at(1).items.first()), QStringLiteral("comment 31"));
    loadToTheEnd();
    EXPECT_EQ(commentIds(*model()), idTexts(served.ids));
}

TEST_F(MediaDetailModelTest, ACommentDeletedHereSkipsNone)
{
    served.setCount(30);
    load();
    // Comment 28 (third on page 1) is deleted: the rest moves up one place.
    served.ids.removeOne(28);
    // 28 sat at index 2. The model drops it, its count falls to 29, and an unknown id gives -1.
    const qsizetype at = model()->commentWasRemoved(28);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(model()->commentWasRemoved(999), -1);
    EXPECT_EQ(model()->maxCommentCount(), 29);
    // Page 1 again: it brings the one comment that moved up into it.
    loadMore();
    EXPECT_EQ(model()->comments().size(), 25);
    EXPECT_TRUE(model()->hasMore());
    loadMore();
    EXPECT_EQ(model()->comments().size(), 29);
    EXPECT_FALSE(model()->hasMore());
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 1, 2 }));
    EXPECT_EQ(commentIds(*model()), idTexts(served.ids));
}

TEST_F(MediaDetailModelTest, AMoreLoadReadsOnPastAPageReadAgainThatAddsNothing)
{
    served.setCount(75);
    load();
    // Comment 70 of page 1 is deleted here while page 2 travels; the server makes page 2
    // after the deletion, so comment 50 moves up into page 1.
    FakeServerGate gate;
    // The gate holds page 2 until it opens. beforeReply deletes 70 on the server once, so page 2
    // is made from the shortened list.
    served.gate = &gate;
    served.beforeReply = [&](int) {
        served.ids.removeOne(70);
        served.beforeReply = nullptr;
    };
    model()->load(RequestModel::kCachePolicyNetwork, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return served.pagesAsked.size() == 2; }, 5000));
    // The model is told while the page is held back. 70 sat at index 5 of the comments read.
    EXPECT_EQ(model()->commentWasRemoved(70), 5);
    gate.open();
    waitForModel();
    served.gate = nullptr;
    // Made after the deletion, page 2 holds 49 down to 25. That leaves out 50, which moved into
    // page 1: the 24 held plus 25 gives 49.
    EXPECT_EQ(model()->comments().size(), 49);

    // Page 1 again brings comment 50.
    served.pagesAsked.clear();
    loadMore();
    EXPECT_EQ(served.pagesAsked, QList<int> { 1 });
    EXPECT_EQ(model()->comments().size(), 50);

    // Page 2 again holds only comments read: the same load goes on to page 3.
    loadMore();
    // Page 2 again adds nothing, so the same load goes on to ask page 3.
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3 }));
    EXPECT_FALSE(model()->hasMore());
    // Comment 50 came after those read; each comment once.
    QStringList shown = commentIds(*model());
    QStringList expected = idTexts(served.ids);
    // 50 arrives after the comments already read, so the order differs from the server's and only
    // the sorted ids are compared.
    std::sort(shown.begin(), shown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
}

TEST_F(
    MediaDetailModelTest, CommentsDeletedOrAddedElsewhereBetweenPagesAreNeitherSkippedNorRepeated)
{
    const struct
    {
        const char* name;
        std::function<void(QList<qint64>&)> change;
    } cases[] {
        { "two deleted on the first page",
            [](QList<qint64>& ids) {
                ids.removeOne(70);
                ids.removeOne(55);
            } },
        { "thirty deleted across pages", [](QList<qint64>& ids) { ids.remove(5, 30); } },
        { "one deleted on a page not read", [](QList<qint64>& ids) { ids.removeOne(3); } },
        { "three added on top",
            [](QList<qint64>& ids) {
                ids.prepend(101);
                ids.prepend(102);
                ids.prepend(103);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        served.setCount(75);
        served.pagesAsked.clear();
        source = std::make_unique<MediaDetailDataSource>(kMedium);
        load();
        // Changes reach the server only, after page 1 was read. The model is never told of them.
        c.change(served.ids);
        loadToTheEnd();
        const QStringList shown = commentIds(*model());
        EXPECT_EQ(shown.size(), QSet<QString>(shown.begin(), shown.end()).size())
            << "a comment repeats";
        // Everything still on the server is shown (one that moved up into the part read
        // comes after those read); comments added on top after the first page came wait
        // for the next refresh.
        QStringList expected = idTexts(served.ids);
        // Ids above 100 were added on top after page 1 and are not expected until a refresh.
        expected.erase(std::remove_if(expected.begin(), expected.end(),
                           [](const QString& id) { return id.toInt() > 100; }),
            expected.end());
        QStringList stillShown = shown;
        // Comments shown but deleted on the server stay in the model, as nothing told of them.
        // Only those still on the server are compared.
        stillShown.erase(
            std::remove_if(stillShown.begin(), stillShown.end(),
                [&](const QString& id) { return !served.ids.contains(id.toLongLong()); }),
            stillShown.end());
        std::sort(expected.begin(), expected.end());
        std::sort(stillShown.begin(), stillShown.end());
        EXPECT_EQ(stillShown, expected) << served.pagesAsked.size();
    }
}

TEST_F(MediaDetailModelTest, TheServersPagesAreReadWholeToTheCountWhateverTheirLength)
{
    const struct
    {
        const char* name;
        int ownPageSize;
        int firstPage; // comments after the first page
        QList<int> pages; // asked in all
    } cases[] {
        { "pages capped at 20", 20, 20, { 1, 2 } },
        { "one long page", 100, 26, { 1 } },
        { "pages of five", 5, 5, { 1, 2, 3, 4, 5, 6 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        served.setCount(26);
        // ownPageSize makes the server's pages differ from the 25 asked, and the model reads on
        // until it holds the count of 26. Pages of five need six requests, and pages capped at 20
        // give 20 and then 6.
        served.ownPageSize = c.ownPageSize;
        served.pagesAsked.clear();
        source = std::make_unique<MediaDetailDataSource>(kMedium);
        load();
        EXPECT_EQ(model()->comments().size(), c.firstPage);
        EXPECT_EQ(source->sections().at(1).title, QStringLiteral("评论(26)"));
        // The more row shows only while fewer than 26 comments are held.
        EXPECT_EQ(describe(*source).endsWith(QStringLiteral(" | : 更多")), c.firstPage < 26)
            << str(describe(*source));
        loadToTheEnd();
        EXPECT_EQ(commentIds(*model()), idTexts(served.ids));
        EXPECT_EQ(served.pagesAsked, c.pages);
        EXPECT_FALSE(describe(*source).contains(QStringLiteral("更多")));
    }
}

// When the server learns of a change made here, and when the model is told, around the
// comment page asked next.
TEST_F(MediaDetailModelTest, ACommentPostedOrDeletedHereWhilePagesTravelSkipsAndRepeatsNone)
{
    const struct
    {
        const char* name;
        std::function<void(QList<qint64>&)> onServer;
        std::function<void(MediaDetailModel*)> told;
    } changes[] {
        { "a read comment deleted", [](QList<qint64>& ids) { ids.removeOne(36); },
            [](MediaDetailModel* model) { EXPECT_EQ(model->commentWasRemoved(36), 5); } },
        { "a comment posted", [](QList<qint64>& ids) { ids.prepend(100); },
            [](MediaDetailModel* model) {
                auto posted = std::make_shared<QXComment>();
                posted->setId(100);
                model->commentWasAdded(posted);
            } },
    };
    enum class Order { BeforeThePage, PageMadeBefore, PageMadeAfterToldWhileOnItsWay };
    const struct
    {
        const char* name;
        Order order;
    } orders[] {
        { "before the page is asked", Order::BeforeThePage },
        { "the page made before", Order::PageMadeBefore },
        { "the page made after, told while it travels", Order::PageMadeAfterToldWhileOnItsWay },
    };
    for (const auto& change : changes) {
        for (const auto& order : orders) {
            SCOPED_TRACE(testing::Message() << change.name << ", " << order.name);
            // 41 comments in pages of 20.
            served.setCount(41);
            served.ownPageSize = 20;
            served.gate = nullptr;
            served.beforeReply = nullptr;
            source = std::make_unique<MediaDetailDataSource>(kMedium);
            load();
            if (order.order == Order::BeforeThePage) {
                change.onServer(served.ids);
                change.told(model());
                loadToTheEnd();
            } else {
                FakeServerGate gate;
                served.gate = &gate;
                // The number of pages asked so far, so the wait below knows when the gated request
                // has arrived.
                const qsizetype asked = served.pagesAsked.size();
                if (order.order == Order::PageMadeAfterToldWhileOnItsWay) {
                    // Only for this order, the server list changes through beforeReply, once, on
                    // the way to answering the held page.
                    served.beforeReply = [&](int) {
                        change.onServer(served.ids);
                        served.beforeReply = nullptr;
                    };
                }
                model()->load(RequestModel::kCachePolicyNetwork, true);
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return served.pagesAsked.size() > asked; }, 5000));
                if (order.order == Order::PageMadeBefore)
                    change.onServer(served.ids);
                change.told(model());
                gate.open();
                waitForModel();
                served.gate = nullptr;
                loadToTheEnd();
            }
            const QStringList shown = commentIds(*model());
            EXPECT_EQ(QSet<QString>(shown.cbegin(), shown.cend()).size(), shown.size())
                << "a comment repeats";
            QStringList expected = idTexts(served.ids);
            QStringList sorted = shown;
            std::sort(expected.begin(), expected.end());
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, expected);
            // For every change and order, the model's count must match the server's list.
            EXPECT_EQ(model()->maxCommentCount(), served.ids.size());
        }
    }
}

TEST_F(MediaDetailModelTest, AnEmptyLaterPageEndsACountThatIsTooHigh)
{
    served.setCount(30);
    // The server counts more than it gives.
    server.route("GET", QStringLiteral("media/%1/comments.cn.json").arg(kMedium),
        [this](const FakeServerRequest& request) {
            FakeServerReply reply = served.page(request);
            QJsonObject object = QJsonDocument::fromJson(reply.body).object();
            // Every page claims 90 comments. Page 3 comes back empty, and that ends the list at 30
            // instead of asking on toward 90.
            object.insert("@count", 90);
            reply.body = QJsonDocument(object).toJson();
            return reply;
        });
    load();
    loadToTheEnd();
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3 }));
    EXPECT_EQ(model()->comments().size(), 30);
}

} // namespace
