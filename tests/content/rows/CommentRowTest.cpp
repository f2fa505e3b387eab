/*
 * Tests for QXCommentTableViewCell, the comment row of a medium's detail. FakeCommentsScreen is
 * the row's delegate: it records each strip action in calls as "verb id" text. It also keeps the
 * selected comment id, which rows read to know whether their strip is open and set when tapped.
 * commentItem builds an item from an id, a creator and words. Tests show items either in a bare
 * cell sized by rowHeightForObject or in a TableView over CommentsSource, then tap rows, strip
 * buttons, the avatar and the picture. relations, person, opened, becomeGuest and signIn come from
 * RowsTest.
 */
#include "content/rows/QXCommentTableViewCell.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Button.h"
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"
#include "shell/style/QXConatinerButton.h"
#include "tests/content/rows/RowsTestSupport.h"
#include "tests/platform/kit/TouchTestSupport.h"

#include <QTest>
#include <cmath>

using namespace rowstest;

namespace {

// The screen under the comments: remembers the open strip and what the strip asked.
class FakeCommentsScreen final : public QXCommentTableViewItemDelegate
{
public:
    // Decides delete on others' comments: a friend's comment offers delete only when this is true.
    bool isOwnMediaDetail() const override { return ownMedium; }
    // chat and add carry the commenter's user id; reply, report and delete carry the comment's id.
    void chatUserId(qint64 userId) override { calls.append(QStringLiteral("chat %1").arg(userId)); }
    void addUserId(qint64 userId) override { calls.append(QStringLiteral("add %1").arg(userId)); }
    void replyCommentId(qint64 id) override { calls.append(QStringLiteral("reply %1").arg(id)); }
    void reportCommentId(qint64 id) override { calls.append(QStringLiteral("report %1").arg(id)); }
    void deleteCommentId(qint64 id) override { calls.append(QStringLiteral("delete %1").arg(id)); }
    qint64 selectedCommentId() const override { return selected; }
    // The cell sets 0 here when a second tap closes its strip.
    void setSelectedCommentId(qint64 id) override { selected = id; }
    void tappedcommentImage(const QString& path, const QString& body) override
    {
        calls.append(QStringLiteral("image %1 %2").arg(path, body));
    }

    bool ownMedium = false;
    // Id of the comment whose strip is open; 0 for none.
    qint64 selected = 0;
    QStringList calls;
};

QXCommentTableViewItemPtr commentItem(qint64 id, const QXUserPtr& creator,
    QXCommentTableViewItemDelegate* delegate, const QString& words = QStringLiteral("说得好"))
{
    auto comment = std::make_shared<QXComment>();
    comment->setId(id);
    comment->setCreator(creator);
    comment->setBody(words);
    // Source 5 shows "来自Android" in the row; the reuse test sets 7, which shows no source text.
    comment->setSource(5);
    // Created 61 seconds ago, so the time label reads "1分钟前".
    comment->setCreateTime(QDateTime::currentDateTime().addSecs(-61));
    auto item = QXCommentTableViewItem::itemWithObject(comment, rowText(creator, words));
    item->setDelegate(delegate);
    return item;
}

QStringList stripTitles(const QXCommentTableViewCell& cell)
{
    QStringList titles;
    for (Button* button : cell.stripButtons())
        titles.append(button->title());
    return titles;
}

// Every row of the list gets a QXCommentTableViewCell, whatever its item.
class CommentsSource final : public SectionDataSource
{
public:
    using SectionDataSource::SectionDataSource;

    TableCellClass cellClassForObject(const TableView*, const TableItemPtr&) const override
    {
        return TableCellClass::of<QXCommentTableViewCell>();
    }
};

// Comments in a list as the medium's detail shows them.
class CommentRowTest : public RowsTest
{
protected:
    // One untitled section in a 320 by 480 table. The ASSERT waits for the window to be exposed,
    // so geometry and taps act on a shown table.
    void showList(const QList<QXCommentTableViewItemPtr>& items)
    {
        TableSection section { QString(), {} };
        for (const auto& item : items)
            section.items.append(item);
        source = std::make_unique<CommentsSource>(QList<TableSection> { section });
        table = std::make_unique<TableView>();
        table->resize(320, 480);
        table->setDataSource(source.get());
        table->setDelegate(&listDelegate);
        table->reloadData();
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    }

    // Null when the row has no cell on screen.
    QXCommentTableViewCell* cellAt(int row) const
    {
        return qobject_cast<QXCommentTableViewCell*>(table->cellForRowAtIndexPath({ 0, row }));
    }

    // A tap on the row away from its avatar, text and picture.
    void tapRow(int row)
    {
        const QRectF rect = table->rectForRowAtIndexPath({ 0, row });
        // Five points in from the row's top-right corner. Subtracting the content offset turns the
        // content point into a table point.
        touch::tap(table.get(), QPointF(rect.right() - 5, rect.top() + 5) - table->contentOffset());
        QCoreApplication::processEvents();
    }

    FakeCommentsScreen screen;
    // Variable-height delegate, so a row's height follows rowHeightForObject, an open strip
    // included.
    QXBaseTableViewVarHeightDelegate listDelegate { nullptr };
    std::unique_ptr<CommentsSource> source;
    std::unique_ptr<TableView> table;
};

TEST_F(CommentRowTest, TheStripOffersWhatTheRelationAllows)
{
    struct Case
    {
        const char* what;
        qint64 commenter;
        QXUserRelation relation;
        bool ownMedium;
        QStringList titles;
    };
    const QString reply = QStringLiteral("回复"), chat = QStringLiteral("聊天"),
                  report = QStringLiteral("举报"), remove = QStringLiteral("删除"),
                  add = QStringLiteral("好友");
    // Own comments offer reply and delete. A friend's offers reply, chat and report. A stranger's,
    // or one with a friend request either way, offers reply, add and report. On the member's own
    // medium, others' comments also offer delete.
    const Case cases[] = {
        { "own comment", kMe, QXUserRelation::Self, false, { reply, remove } },
        { "own comment on own medium", kMe, QXUserRelation::Self, true, { reply, remove } },
        { "a friend's", 7, QXUserRelation::Friend, false, { reply, chat, report } },
        { "a friend's on own medium", 7, QXUserRelation::Friend, true,
            { reply, chat, report, remove } },
        { "a stranger's", 8, QXUserRelation::Stranger, false, { reply, add, report } },
        { "asked to be friends", 8, QXUserRelation::RequestSent, false, { reply, add, report } },
        { "asking to be friends", 8, QXUserRelation::RequestReceived, true,
            { reply, add, report, remove } },
    };
    for (const Case& c : cases) {
        // relations keeps entries between cases; each case sets its commenter's entry.
        relations[c.commenter] = c.relation;
        screen.ownMedium = c.ownMedium;
        const auto item = commentItem(5, person(c.commenter), &screen);
        // Selecting id 5 opens this comment's strip, so the height from rowHeightForObject
        // includes it.
        screen.selected = 5;
        QXCommentTableViewCell cell;
        cell.resize(320, int(QXCommentTableViewCell::rowHeightForObject(nullptr, item)));
        cell.setObject(item);
        cell.show();
        cell.layoutIfNeeded();
        EXPECT_EQ(stripTitles(cell), c.titles) << c.what;
        int x = 50;
        for (Button* button : cell.stripButtons()) {
            EXPECT_TRUE(button->isVisibleTo(&cell)) << c.what;
            // Buttons sit 55 apart from x 50 at y 5, each 50 by 24: x 50, 105, 160, 215.
            EXPECT_EQ(button->geometry(), QRect(x, 5, 50, 24)) << c.what;
            x += 55;
        }
        // The strip is the bottom 35 points of the full-width cell.
        EXPECT_EQ(cell.functionArea()->geometry(), QRect(0, cell.height() - 35, 320, 35)) << c.what;
    }
}

TEST_F(CommentRowTest, StripTapsReachTheScreenWithTheirIds)
{
    relations[7] = QXUserRelation::Friend;
    relations[8] = QXUserRelation::Stranger;
    screen.ownMedium = true;
    // On own medium the friend's comment offers four buttons, and the stranger's offers add.
    showList({ commentItem(31, person(7), &screen), commentItem(32, person(8), &screen) });

    tapRow(0);
    ASSERT_EQ(screen.selected, 31);
    // cellAt(0) is looked up again for each title, and its strip must still be open after the
    // previous tap.
    for (const QString& title : { QStringLiteral("回复"), QStringLiteral("聊天"),
             QStringLiteral("举报"), QStringLiteral("删除") }) {
        QXCommentTableViewCell* cell = cellAt(0);
        ASSERT_TRUE(cell && cell->isStripOpen());
        for (Button* button : cell->stripButtons()) {
            if (button->title() == title)
                touch::tap(button);
        }
    }
    tapRow(1);
    ASSERT_EQ(screen.selected, 32);
    for (Button* button : cellAt(1)->stripButtons()) {
        if (button->title() == QStringLiteral("好友"))
            touch::tap(button);
    }
    // Comment actions carry comment 31, and chat carries the friend's user id 7; add carries the
    // stranger's user id 8.
    EXPECT_EQ(screen.calls,
        (QStringList { QStringLiteral("reply 31"), QStringLiteral("chat 7"),
            QStringLiteral("report 31"), QStringLiteral("delete 31"), QStringLiteral("add 8") }));
}

TEST_F(CommentRowTest, ATapOpensTheStripAndASecondTapClosesIt)
{
    showList({ commentItem(1, person(7), &screen), commentItem(2, person(8), &screen),
        commentItem(3, person(9), &screen) });
    const qreal closed = table->rectForRowAtIndexPath({ 0, 0 }).height();

    tapRow(0);
    EXPECT_EQ(screen.selected, 1);
    // The open strip adds 35 to the row's height.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }).height(), closed + 35);
    ASSERT_TRUE(cellAt(0));
    EXPECT_TRUE(cellAt(0)->functionArea()->isVisible());
    keepPicture(table->grab().toImage(), QStringLiteral("comment-rows-strip-open.png"));

    // Opening another closes the first: one open strip per screen.
    tapRow(1);
    EXPECT_EQ(screen.selected, 2);
    // Row 0 shrinks back to its closed height.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 0 }).height(), closed);
    EXPECT_FALSE(cellAt(0)->functionArea()->isVisible());
    EXPECT_TRUE(cellAt(1)->functionArea()->isVisible());

    tapRow(1);
    // A tap on the open row closes it: selected drops to 0 and no row stays selected.
    EXPECT_EQ(screen.selected, 0);
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    EXPECT_EQ(table->rectForRowAtIndexPath({ 0, 1 }).height(), closed);
    EXPECT_FALSE(cellAt(1)->functionArea()->isVisible());

    // Rows made again while scrolling do not count as taps.
    tapRow(2);
    EXPECT_EQ(screen.selected, 3);
    // Reloading the open row and moving the offset make the cell again without going through a
    // tap.
    table->reloadRowsAtIndexPaths({ { 0, 2 } });
    table->setContentOffset(QPointF(0, 0));
    EXPECT_EQ(screen.selected, 3);
    EXPECT_TRUE(cellAt(2)->isStripOpen());
}

TEST_F(CommentRowTest, AStripOpenedAtTheBottomEdgeScrollsIntoView)
{
    QList<QXCommentTableViewItemPtr> items;
    for (int id = 1; id <= 12; ++id)
        items.append(commentItem(id, person(id), &screen));
    showList(items);
    // The first row whose strip (35 high) would end below the list's bottom edge.
    int row = 0;
    // Walks down to the first row that fits but whose 35-high strip would not.
    while (table->rectForRowAtIndexPath({ 0, row }).bottom() + 35 <= table->height())
        ++row;
    ASSERT_LT(row, 11) << "a row after it, so it is not the list's last";
    // The row's top is inside the table, so the tap 5 points below it lands.
    ASSERT_LT(table->rectForRowAtIndexPath({ 0, row }).top() + 5, table->height());

    tapRow(row);
    ASSERT_EQ(screen.selected, row + 1);
    const QRectF opened = table->rectForRowAtIndexPath({ 0, row });
    // Waits up to 2 seconds for the list to scroll until the opened row ends inside the table,
    // with half a point allowed for rounding.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return opened.bottom() - table->contentOffset().y() <= table->height() + 0.5; },
        2000))
        << "the strip ends at " << opened.bottom() - table->contentOffset().y();
}

TEST_F(CommentRowTest, AGuestOpensNeitherTheStripNorTheProfile)
{
    // As a guest, the row tap, the strip and the avatar link are all off.
    becomeGuest();
    showList({ commentItem(1, person(7), &screen) });
    tapRow(0);
    EXPECT_EQ(screen.selected, 0);
    QXCommentTableViewCell* cell = cellAt(0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->functionArea()->isVisible());
    EXPECT_TRUE(cell->iconTargetURL().isEmpty());
    touch::tap(cell->iconButton());
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());

    // After signing in, a new cell for the same user links the avatar to that user's profile.
    signIn();
    const auto member = commentItem(2, person(7), &screen);
    QXCommentTableViewCell memberCell;
    memberCell.setObject(member);
    touch::tap(memberCell.iconButton());
    EXPECT_EQ(opened, QStringList { QStringLiteral("profile 7") });
}

TEST_F(CommentRowTest, APictureAndAnOpenStripMakeTheRowTaller)
{
    const auto plain = commentItem(1, person(7), &screen);
    const auto pictured = commentItem(2, person(7), &screen);
    pictured->object()->setThumbnailUrl(QStringLiteral("photo/2.jpg"));
    const qreal base = QXCommentTableViewCell::rowHeightForObject(nullptr, plain);
    // The plain row is its text's height rounded up, plus 40.
    EXPECT_EQ(base, std::ceil(plain->text()->height()) + 40);
    // A picture adds 55. The open strip of id 2 adds 35 more and leaves the plain row, id 1,
    // unchanged.
    EXPECT_EQ(QXCommentTableViewCell::rowHeightForObject(nullptr, pictured), base + 55);
    screen.selected = 2;
    EXPECT_EQ(QXCommentTableViewCell::rowHeightForObject(nullptr, pictured), base + 55 + 35);
    EXPECT_EQ(QXCommentTableViewCell::rowHeightForObject(nullptr, plain), base);

    // The picture stands under the text and above the bottom line, touching neither.
    QXCommentTableViewCell cell;
    cell.resize(320, int(base + 55 + 35));
    cell.setObject(pictured);
    cell.show();
    cell.layoutIfNeeded();
    const QRect picture = cell.imageButton()->geometry();
    EXPECT_TRUE(cell.imageButton()->isVisibleTo(&cell));
    EXPECT_EQ(picture.size(), QSize(55, 55));
    // A 55-point square at x 57.
    EXPECT_EQ(picture.left(), 57);
    EXPECT_LE(
        cell.bodyView()->geometry().top() + std::ceil(pictured->text()->height()), picture.top());
    EXPECT_LT(picture.bottom(), cell.timeLabel()->geometry().top());
    // The time label ends 10 points above the 35-high strip.
    EXPECT_EQ(cell.timeLabel()->geometry().bottom() + 1, cell.height() - 35 - 10);
    EXPECT_EQ(cell.activityImageView()->urlPath().isEmpty(), false);
    keepPicture(cell.grab().toImage(), QStringLiteral("comment-row-picture.png"));

    touch::tap(cell.imageButton());
    // The image tap passes the thumbnail path and the comment's words.
    EXPECT_EQ(screen.calls, QStringList { QStringLiteral("image photo/2.jpg 说得好") });
}

TEST_F(CommentRowTest, AReusedRowShowsNothingOfThePreviousComment)
{
    relations[7] = QXUserRelation::Friend;
    const auto first = commentItem(1, person(7), &screen, QStringLiteral("第一条"));
    first->object()->setThumbnailUrl(QStringLiteral("photo/1.jpg"));
    const auto second
        = commentItem(2, person(8, 0, QStringLiteral("小红")), &screen, QStringLiteral("第二条"));
    second->object()->setSource(7);
    // The first comment's strip is open before reuse.
    screen.selected = 1;

    QXCommentTableViewCell cell;
    cell.resize(320, int(QXCommentTableViewCell::rowHeightForObject(nullptr, first)));
    cell.show();
    cell.setObject(first);
    cell.hideCellTopLineView();
    cell.layoutIfNeeded();
    EXPECT_TRUE(shownTexts(cell).contains(QStringLiteral("来自Android")));
    EXPECT_TRUE(cell.functionArea()->isVisible());

    // prepareForReuse drops the item and every shown text.
    cell.prepareForReuse();
    EXPECT_EQ(cell.item(), nullptr);
    EXPECT_TRUE(shownTexts(cell).isEmpty());
    cell.setObject(second);
    cell.resize(320, int(QXCommentTableViewCell::rowHeightForObject(nullptr, second)));
    cell.layoutIfNeeded();
    // Runs posted deletions, so labels left from the first comment are gone before the texts are
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownTexts(cell),
        (QStringList { QStringLiteral("1分钟前"), QStringLiteral("小红第二条") }));
    // The second comment has no picture and id 2 is not selected, so it shows neither a picture
    // nor a strip. Its top rule shows again after hideCellTopLineView on the first comment.
    EXPECT_FALSE(cell.imageButton()->isVisibleTo(&cell));
    EXPECT_FALSE(cell.functionArea()->isVisible());
    EXPECT_TRUE(cell.horizontalView()->isVisibleTo(&cell));
    EXPECT_EQ(stripTitles(cell),
        (QStringList { QStringLiteral("回复"), QStringLiteral("好友"), QStringLiteral("举报") }));
    // The avatar links to the second commenter, user 8.
    EXPECT_EQ(cell.iconTargetURL(), QStringLiteral("qx://user/8"));

    // A comment without an id shows only the background and the rule.
    cell.setObject(commentItem(0, person(7), &screen));
    EXPECT_TRUE(shownTexts(cell).isEmpty());
    EXPECT_TRUE(cell.stripButtons().isEmpty());
}

TEST_F(CommentRowTest, TheFirstRowOfAListHasNoTopRule)
{
    showList({ commentItem(1, person(7), &screen), commentItem(2, person(8), &screen) });
    // The first row hides its top rule; later rows show a 2-point full-width rule at their top.
    EXPECT_FALSE(cellAt(0)->horizontalView()->isVisible());
    EXPECT_TRUE(cellAt(1)->horizontalView()->isVisible());
    EXPECT_EQ(cellAt(1)->horizontalView()->geometry(), QRect(0, 0, 320, 2));
}

} // namespace
