/*
 * Tests the screens that list the photos or feelings a user has commented on, against a fake
 * server that the fixture's `ServedList` pages through. Each test fills `served.entries` with
 * comment-and-medium pairs, shows a screen and then checks its sections, row texts, cells, the
 * requests it sent or the screens a tap opened. Most tests loop over both families from
 * `commentMediaFamilies()`, so `served` and other fixture state are reset or overwritten at the
 * top of each pass.
 */
#include "content/album/CommentAlbumListViewController.h"
#include "content/album/CommentAlbumTemplate.h"
#include "content/album/CommentFeelingListViewController.h"
#include "content/album/CommentFeelingTemplate.h"
#include "content/album/InstallAlbum.h"
#include "content/album/QXCommentMedia.h"
#include "content/album/QXCommentMediaTableViewCell.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "tests/content/album/AlbumTestSupport.h"

using namespace albumtest;
using contenttest::ContentScreenFixture;

namespace {

// A second user whose list is shown as someone else's, so the other-person texts and the
// commenter's name can be checked against `kOwnId`'s.
constexpr qint64 kCommentMediaListOther = 2002;

// One comment as the server sends it; `source` becomes "fromClient", which decides whether a row
// shows the client it was written from.
QJsonObject commentJson(qint64 id, qint64 commenterId, const QString& commenter,
    const QString& body, qint64 createMs, int source = 1)
{
    return QJsonObject { { "id", id }, { "bodyV3_1", body }, { "createTime", createMs },
        { "fromClient", source }, { "creator", userJson(commenterId, commenter) } };
}

// One list entry: a comment together with the medium it was written on, under the keys the reply
// parser reads.
QJsonObject pairJson(const QJsonObject& comment, const QJsonObject& medium)
{
    return QJsonObject { { "comment", comment }, { "medium", medium } };
}

// What differs between the photo list and the feeling list; `type` is passed on as `mediumType`,
// and 1 also gives the medium a photo URL.
struct CommentMediaListFamily
{
    const char* name;
    int type;
    QString word; // of the page filter
    QString emptyOwn;
    QString emptyOther;
    QString initialiser; // of the medium screen a row opens
};

// Built once and kept; photos come first, and the single-family tests rely on that by taking
// `at(0)`.
const QList<CommentMediaListFamily>& commentMediaFamilies()
{
    static const QList<CommentMediaListFamily> all {
        { "photos", 1, QStringLiteral("photo"), QStringLiteral("这里会显示你曾经评论过的照片"),
            QStringLiteral("悲剧了...这个人没有评论过的照片"), QStringLiteral("initWithPhotoId:") },
        { "feelings", 0, QStringLiteral("emotion"), QStringLiteral("这里会显示你曾经评论过的心情"),
            QStringLiteral("悲剧了...这个人没有评论过的心情"),
            QStringLiteral("initWithFeelingId:") },
    };
    return all;
}

class CommentMediaListTest : public ContentScreenFixture
{
protected:
    // Both users' routes go to the same `served`, so switching user inside a test needs no new
    // route; the key makes replies read {"@count": n, "commentMedium": [...]}.
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        installAlbum();
        served.key = QStringLiteral("commentMedium");
        for (const qint64 user : { kOwnId, kCommentMediaListOther }) {
            server.route("GET", QStringLiteral("users/%1/comments.cn.json").arg(user),
                [this](const FakeServerRequest& request) { return served.page(request); });
        }
    }

    // Type 1 gets the album screen and any other type gets the feeling screen.
    static CommentMediaListViewController* screenOf(
        const CommentMediaListFamily& family, qint64 user)
    {
        if (family.type == 1)
            return new CommentAlbumListViewController(user);
        return new CommentFeelingListViewController(user);
    }

    // Comment rows are described by their comment id, giving lines like "day 2012-03-03: 11 12";
    // other rows fall back to `sectionsOf`, so a more-button shows its text and an empty list its
    // message in angle brackets.
    static QStringList sections(CommentMediaListViewController* screen)
    {
        return sectionsOf(screen->commentDataSource(), [](const TableItemPtr& item) {
            const auto* row = dynamic_cast<const QXCommentMediaTableViewItem*>(item.get());
            return row ? QString::number(row->object()->commentItem()->id()) : QString();
        });
    }

    // The plain text of every comment row in list order, across sections; rows of other kinds are
    // skipped.
    static QStringList rowTexts(CommentMediaListViewController* screen)
    {
        QStringList texts;
        for (const TableSection& section : screen->commentDataSource()->sections()) {
            for (const TableItemPtr& item : section.items) {
                if (const auto* row = dynamic_cast<const QXCommentMediaTableViewItem*>(item.get()))
                    texts << row->text()->plainText();
            }
        }
        return texts;
    }

    ServedList served;
};

} // namespace

TEST_F(CommentMediaListTest, CommentsOfOneDayShareASectionDatedByTheFirst)
{
    for (const CommentMediaListFamily& family : commentMediaFamilies()) {
        SCOPED_TRACE(family.name);
        // Cleared so that the request count below sees only this family's screen.
        server.clearRequests();
        // Comments 11 and 12 fall on 3 March and 13 on 1 March; sections follow the comment's day
        // and not the medium's, since medium 1 is dated 1 March yet comment 11 lands on 3 March.
        // Medium 1 is listed twice and both rows stay.
        served.entries = {
            pairJson(commentJson(11, kOwnId, "我", "好看", marchMs(3, 21)),
                mediumJson(1, family.type, "一", marchMs(1, 8))),
            pairJson(commentJson(12, kOwnId, "我", "真好", marchMs(3, 9)),
                mediumJson(2, family.type, "二", marchMs(2, 8))),
            pairJson(commentJson(13, kOwnId, "我", "嗯", marchMs(1, 9)),
                mediumJson(1, family.type, "一", marchMs(1, 8))),
        };
        auto* screen = show(screenOf(family, kOwnId));
        EXPECT_EQ(screen->title(), QStringLiteral("评论过的"));
        EXPECT_EQ(sections(screen),
            (QStringList {
                QStringLiteral("day 2012-03-03: 11 12"), QStringLiteral("day 2012-03-01: 13") }));
        // The title is seconds since 2001-01-01 (Unix seconds minus 978307200) of the section's
        // first comment, here 11 at 21:00, printed with six decimals.
        EXPECT_EQ(screen->commentDataSource()->sections().first().title,
            QString::asprintf("%f", marchMs(3, 21) / 1000.0 - 978307200.0));

        const QList<FakeServerRequest> asked
            = requestsTo(QStringLiteral("users/%1/comments.cn.json").arg(kOwnId));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().queryValue("pageFilter"), QStringLiteral("type==") + family.word);
        EXPECT_EQ(asked.first().queryValue("pageNumber"), QStringLiteral("1"));
        EXPECT_EQ(asked.first().queryValue("pageSize"), QStringLiteral("25"));
        EXPECT_EQ(asked.first().queryValue("session"), kToken);
    }
}

TEST_F(CommentMediaListTest, AnEmptyListSaysWhoseItIsAndAReloadDropsWhatWasShown)
{
    for (const CommentMediaListFamily& family : commentMediaFamilies()) {
        for (const qint64 user : { kOwnId, kCommentMediaListOther }) {
            SCOPED_TRACE(std::string(family.name) + " " + std::to_string(user));
            served.entries = { pairJson(commentJson(11, user, "某人", "好看", marchMs(3, 21)),
                mediumJson(1, family.type, "一", marchMs(1, 8))) };
            auto* screen = show(screenOf(family, user));
            EXPECT_EQ(sections(screen).size(), 1);
            // The only comment was deleted elsewhere.
            served.entries.clear();
            // The reload must replace the earlier row, not keep it beside the empty message.
            screen->reload();
            waitIdle(screen);
            // Four passes: each family for the own user and for the other, each with its own empty
            // text.
            const QString empty = user == kOwnId ? family.emptyOwn : family.emptyOther;
            EXPECT_EQ(sections(screen), QStringList { QStringLiteral(": <") + empty + u'>' });
            EXPECT_TRUE(driver->isShowing(empty));
        }
    }
}

TEST_F(CommentMediaListTest, TheOwnCommentsNameWhoseMediumAndOthersNameTheCommenterToo)
{
    for (const CommentMediaListFamily& family : commentMediaFamilies()) {
        SCOPED_TRACE(family.name);
        served.entries = {
            pairJson(commentJson(11, kOwnId, "我自己", "真不错", marchMs(3, 21)),
                mediumJson(1, family.type, "春天", marchMs(1, 8), 3001, "花匠")),
            pairJson(commentJson(12, 3002, "路人<b>甲</b>", "同意", marchMs(3, 20)),
                mediumJson(2, family.type, "夏天", marchMs(1, 8), 3003, "园丁")),
        };
        auto* screen = show(screenOf(family, kOwnId));
        const QStringList texts = rowTexts(screen);
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts.at(0).contains(QStringLiteral("花匠"))) << str(texts.at(0));
        EXPECT_TRUE(texts.at(0).contains(QStringLiteral("真不错")));
        EXPECT_TRUE(texts.at(0).contains(QStringLiteral("春天")));
        // In the own list a row names the medium's creator, not the commenter.
        EXPECT_FALSE(texts.at(0).contains(QStringLiteral("我自己")));
        // A nickname is text, never markup.
        EXPECT_TRUE(texts.at(1).contains(QStringLiteral("路人<b>甲</b>"))) << str(texts.at(1));
        EXPECT_TRUE(texts.at(1).contains(QStringLiteral("园丁")));
        EXPECT_TRUE(texts.at(1).contains(QStringLiteral("夏天")));
    }
}

TEST_F(CommentMediaListTest, ARowOpensItsMediumAndALinkInItsTextThatLink)
{
    for (const CommentMediaListFamily& family : commentMediaFamilies()) {
        SCOPED_TRACE(family.name);
        opened.clear();
        // Records each profile opened and returns no screen, so `opened` lists what taps asked for
        // without pushing anything.
        AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                opened << QStringLiteral("user%1").arg(id);
                return nullptr;
            });
        served.entries = { pairJson(commentJson(11, kOwnId, "我", "很好的一天", marchMs(3, 21)),
            mediumJson(5, family.type, "", marchMs(1, 8), 3001, "花匠")) };
        auto* screen = show(screenOf(family, kOwnId));
        // Tapping the comment text opens the medium, recorded as the family's initialiser followed
        // by the medium id 5.
        ASSERT_TRUE(driver->tap(QStringLiteral("很好的一天")).ok) << str(driver->describeWindow());
        EXPECT_EQ(opened, QStringList { family.initialiser + u'5' });
        opened.clear();
        QXCommentMediaTableViewCell* cell = nullptr;
        for (TableCell* visible : screen->tableView()->visibleCells()) {
            if ((cell = qobject_cast<QXCommentMediaTableViewCell*>(visible)))
                break;
        }
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->bodyView(), nullptr);
        // 3001 is the medium creator; the tap goes to the centre of that link's first rect, mapped
        // from the body view into window coordinates.
        const QList<QRectF> link
            = cell->bodyView()->styledText()->linkRects(QStringLiteral("qx://user/3001"));
        ASSERT_FALSE(link.isEmpty());
        const QPoint at = cell->bodyView()->mapTo(window.get(), link.first().center().toPoint());
        ASSERT_TRUE(driver->tapAt(at).ok);
        EXPECT_EQ(opened, QStringList { QStringLiteral("user3001") });
    }
}

TEST_F(CommentMediaListTest, ARowTappedOnceOpensOneScreenThatOneBackLeaves)
{
    openDetailsAsScreens();
    for (const Family& family : families()) {
        SCOPED_TRACE(family.name);
        served.entries = { pairJson(commentJson(11, kOwnId, "我", "很好的一天", marchMs(3, 21)),
            mediumJson(5, family.type, "", marchMs(1, 8), 3001, "花匠")) };
        // Opened by its route, as the app does: the route of a row pushes onto its stack.
        AppMap::map()->navigator()->closeAllScreens();
        window->makeKeyAndVisible();
        // The list is opened through its URL, with "album" for photos and "feelings" otherwise, so
        // the row's own route pushes onto the current stack that `expectOneScreenPerTap` then
        // checks.
        auto* list = qobject_cast<TableScreen*>(
            AppMap::map()->openUrl(QStringLiteral("qx://user/%1/%2/commented")
                                       .arg(kOwnId)
                                       .arg(QLatin1String(family.type == 1 ? "album" : "feelings")),
                false));
        ASSERT_NE(list, nullptr);
        stack = AppMap::map()->navigator()->currentStack();
        ASSERT_NE(stack, nullptr);
        waitIdle(list);
        expectOneScreenPerTap(QStringLiteral("很好的一天"));
    }
}

TEST_F(CommentMediaListTest, PagesNeitherRepeatNorSkipAndAFailedPageIsAskedAgain)
{
    // 27 comments, five per day counting down from 20 March; with pages of 25, page 1 holds ids
    // 100 to 124 and page 2 holds 125 and 126.
    for (int i = 0; i < 27; ++i) {
        served.entries << pairJson(commentJson(100 + i, kOwnId, "我",
                                       QStringLiteral("评论%1").arg(i), marchMs(20 - i / 5, 9)),
            mediumJson(500 + i, 1, "照", marchMs(1, 8)));
    }
    auto* screen = show(screenOf(commentMediaFamilies().at(0), kOwnId));
    // After page 1 alone the list ends in the more row.
    EXPECT_EQ(sections(screen).last(), QStringLiteral(": 更多"));
    served.failingPages = { 2 };
    // Page 2 fails here, so nothing is added; the second load asks page 2 again, giving pagesAsked
    // {1, 2, 2}.
    screen->model()->load(RequestModel::kCachePolicyNetwork, true);
    waitIdle(screen);
    served.failingPages.clear();
    screen->model()->load(RequestModel::kCachePolicyNetwork, true);
    waitIdle(screen);
    const auto* model = screen->commentDataSource()->commentModel();
    ASSERT_EQ(model->items().size(), 27);
    EXPECT_EQ(model->items().last()->commentItem()->id(), 126);
    EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
    EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 2 }));
}

// A comment written while the member reads the list: the next page repeats one, which
// shows once, and the pages after it are still read to the last.
TEST_F(CommentMediaListTest, ACommentWrittenWhileReadingNeitherEndsNorSkipsTheList)
{
    for (const CommentMediaListFamily& family : commentMediaFamilies()) {
        SCOPED_TRACE(family.name);
        served.entries.clear();
        served.pagesAsked.clear();
        // 61 comments make pages of 25, 25 and 11.
        for (int i = 0; i < 61; ++i) {
            served.entries << pairJson(commentJson(100 + i, 3002, "路人",
                                           QStringLiteral("评论%1").arg(i), marchMs(20 - i / 5, 9)),
                mediumJson(500 + i, family.type, "照", marchMs(1, 8)));
        }
        auto* screen = show(screenOf(family, kCommentMediaListOther));
        // Prepended after page 1 was read, so every entry moves down one: page 2 now serves the
        // old entries 24 to 48, repeating id 124, and page 3 the old entries 49 to 60.
        served.entries.prepend(pairJson(commentJson(99, 3002, "路人", "刚写的", marchMs(21, 9)),
            mediumJson(499, family.type, "照", marchMs(1, 8))));
        // At most ten loads, so the test ends even if the list never stops offering more.
        for (int i = 0; i < 10 && screen->model()->hasMore(); ++i) {
            screen->model()->load(RequestModel::kCachePolicyNetwork, true);
            waitIdle(screen);
        }
        QList<qint64> ids;
        for (const QXCommentMediaPtr& entry : screen->commentDataSource()->commentModel()->items())
            ids << entry->commentItem()->id();
        // Ids 100 to 160, each once and in order; 99 is missing because it sits above page 1, and
        // 124 shows only once although two pages held it.
        QList<qint64> expected;
        for (qint64 id = 100; id < 161; ++id)
            expected << id;
        EXPECT_EQ(ids, expected);
        // The new comment stands above the pages read: the empty page 4 ends the list.
        EXPECT_EQ(served.pagesAsked, (QList<int> { 1, 2, 3, 4 }));
        EXPECT_NE(sections(screen).last(), QStringLiteral(": 更多"));
    }
}

TEST(QXCommentMediaTest, AReplyMayHoldOneObjectOrMissParts)
{
    // A whole pair yields both parts with their ids.
    const QXCommentMediaPtr whole = QXCommentMedia::objectWithDictionary(
        pairJson(commentJson(1, 2, "a", "b", 0), mediumJson(3, 1, "c", 0)));
    ASSERT_NE(whole->commentItem(), nullptr);
    ASSERT_NE(whole->mediaItem(), nullptr);
    EXPECT_EQ(whole->commentItem()->id(), 1);
    EXPECT_EQ(whole->mediaItem()->id(), 3);

    // An empty object yields neither part, and both row templates must still cope with that.
    const QXCommentMediaPtr bare = QXCommentMedia::objectWithDictionary(QJsonObject {});
    EXPECT_EQ(bare->commentItem(), nullptr);
    EXPECT_EQ(bare->mediaItem(), nullptr);
    // Nothing to link to and nothing to dereference: the row still comes, without a URL.
    for (const CommentMediaTemplate* rowTemplate :
        { static_cast<const CommentMediaTemplate*>(CommentAlbumTemplate::sharedTemplate()),
            static_cast<const CommentMediaTemplate*>(CommentFeelingTemplate::sharedTemplate()) }) {
        const QXCommentMediaTableViewItemPtr item = rowTemplate->itemForObject(bare);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->URL().isEmpty());
        EXPECT_NE(item->text(), nullptr);
    }
}

TEST_F(CommentMediaListTest, AListOfOneCommentMayComeAsASingleObject)
{
    // The server sends "commentMedium" as a bare object rather than a list of one, and the screen
    // still shows the one row.
    served.singleObject = true;
    served.entries = { pairJson(commentJson(11, kOwnId, "我", "好", marchMs(3, 21)),
        mediumJson(1, 1, "一", marchMs(1, 8))) };
    auto* screen = show(screenOf(commentMediaFamilies().at(0), kOwnId));
    EXPECT_EQ(sections(screen), QStringList { QStringLiteral("day 2012-03-03: 11") });
}

TEST_F(CommentMediaListTest, ARowShowsTheCommentsTimeAndClientAndAReusedRowNothingOfTheLast)
{
    struct Case
    {
        int source;
        bool sourceShown;
    };
    // Client 1 shows a source label with text and client 7 shows it empty.
    for (const Case& c : { Case { 1, true }, Case { 7, false } }) {
        SCOPED_TRACE(c.source);
        // Written two minutes ago, so the time label is expected to carry text.
        served.entries = { pairJson(commentJson(11, 3002, "路人", "好",
                                        QDateTime::currentMSecsSinceEpoch() - 120000, c.source),
            mediumJson(1, 1, "一", marchMs(1, 8))) };
        auto* screen = show(screenOf(commentMediaFamilies().at(0), kCommentMediaListOther));
        QXCommentMediaTableViewCell* cell = nullptr;
        for (TableCell* visible : screen->tableView()->visibleCells()) {
            if ((cell = qobject_cast<QXCommentMediaTableViewCell*>(visible)))
                break;
        }
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->timeLabel(), nullptr);
        EXPECT_FALSE(cell->timeLabel()->text().isEmpty());
        ASSERT_NE(cell->sourceLabel(), nullptr);
        EXPECT_EQ(!cell->sourceLabel()->text().isEmpty(), c.sourceShown);
        EXPECT_TRUE(cell->reviewLabel() == nullptr || cell->reviewLabel()->text().isEmpty());
        EXPECT_TRUE(cell->locateLabel() == nullptr || cell->locateLabel()->text().isEmpty());
        // The avatar leads to the commenter's profile, 3002, not to the medium's creator.
        EXPECT_EQ(cell->iconTargetURL(), QStringLiteral("qx://user/3002"));

        // A reused cell must drop the body and time views and the avatar target, so that nothing
        // of this row shows on the next one.
        cell->prepareForReuse();
        EXPECT_EQ(cell->bodyView(), nullptr);
        EXPECT_EQ(cell->timeLabel(), nullptr);
        EXPECT_TRUE(cell->iconTargetURL().isEmpty());
    }
}
