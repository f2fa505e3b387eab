/*
 * Feeds one notice for each feed type and three comments through their templates into a real 320
 * px table view, then scrolls it page by page. On each page every visible cell is laid out, and
 * its body text and bottom labels are checked against each other and against the cell's edges. A
 * picture of each page is kept. RowsSource picks the cell class for each item, and OpenStrip
 * stands in as the comment rows' delegate.
 */
#include "content/rows/QXCommentTableViewCell.h"
#include "content/rows/QXNotifyTableViewCell.h"
#include "content/templates/CommentTemplate.h"
#include "content/templates/FeedTemplate.h"
#include "core/model/QXActivity.h"
#include "core/model/QXMedia.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableView.h"
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"
#include "tests/content/rows/RowsTestSupport.h"

#include <QTest>

using namespace rowstest;

namespace {

class RowsSource final : public SectionDataSource
{
public:
    using SectionDataSource::SectionDataSource;

    // Comment items get the comment cell; every other item, here each templated notice, gets the
    // notice cell.
    TableCellClass cellClassForObject(const TableView*, const TableItemPtr& object) const override
    {
        if (dynamic_cast<const QXCommentTableViewItem*>(object.get()))
            return TableCellClass::of<QXCommentTableViewCell>();
        return TableCellClass::of<QXNotifyTableViewCell>();
    }
};

// Every medium shares id 100 and a count of 12 comments; only type, body and thumbnail vary.
QXMediaPtr medium(int type, const QString& body, const QString& thumbnail = {})
{
    auto media = std::make_shared<QXMedia>();
    media->setId(100);
    media->setMediaType(type);
    media->setBody(body);
    media->setThumbnail(thumbnail);
    media->setCommentsSize(12);
    return media;
}

// The activity starts three days from now and ends a day later, and its location has both a city
// and a remark.
QXActivityPtr event(const QString& thumbnail)
{
    auto activity = std::make_shared<QXActivity>();
    activity->setId(200);
    activity->setBody(QStringLiteral("周六一起去香山爬山，山顶野餐，欢迎带上朋友"));
    activity->setThumbnail(thumbnail);
    activity->setStartTime(QDateTime::currentDateTime().addDays(3));
    activity->setFinishedTime(QDateTime::currentDateTime().addDays(4));
    activity->setLocation(city(QStringLiteral("北京")));
    activity->location()->setRemark(QStringLiteral("香山公园东门"));
    return activity;
}

// One notice of every type that has a row, from a friend with a long name.
QList<TableItemPtr> feedRows()
{
    const QString photo = QStringLiteral("/photo/origin/7.jpg");
    struct Kind
    {
        int type;
        QXEntityPtr entity;
    };
    // Type 6 appears once with a thumbnail and once without, and type 7 carries no entity, so rows
    // are checked both with and without those parts.
    const Kind kinds[] = {
        { 4, medium(QXMediumPhoto, QStringLiteral("海边的日落"), photo) },
        { 5, medium(QXMediumFeeling, QStringLiteral("今天终于把房间收拾干净了，心情大好！")) },
        { 6, event(photo) },
        { 6, event({}) },
        { 7, nullptr },
        { 8, medium(QXMediumPhoto, QStringLiteral("海边的日落"), photo) },
        { 9, medium(QXMediumFeeling, QStringLiteral("开心")) },
        { 10, event(photo) },
        { 14, event({}) },
        { 24, medium(QXMediumWallPost, QStringLiteral("周末来玩呀")) },
    };
    QList<TableItemPtr> rows;
    int id = 1;
    for (const Kind& kind : kinds) {
        auto notify = std::make_shared<QXNotify>();
        // id is bumped right after use, so source, time and city read the next value. The first
        // notice (id 1) sees 2: source 5, two hours ago, the first city. The second sees 3: source
        // 4 and the second city.
        notify->setId(id++);
        notify->setType(kind.type);
        notify->setSender(person(7, 1, QStringLiteral("一个名字很长很长的朋友")));
        notify->setReceiver(person(8, 0, QStringLiteral("小红")));
        notify->setOwner(person(9, 0, QStringLiteral("小刚")));
        notify->setEntity(kind.entity);
        notify->setSource(id % 2 ? 4 : 5);
        notify->setTime(QDateTime::currentDateTime().addSecs(-3600L * id));
        notify->setLocation(city(id % 3 ? QStringLiteral("北京") : QStringLiteral("乌鲁木齐")));
        auto comment = std::make_shared<QXComment>();
        comment->setBody(QStringLiteral("拍得真好，下次也带上我"));
        notify->setComment(comment);
        // A type the template gives no item for fails here with its number and is left out, so the
        // size check in the test then stops the run.
        const auto item = FeedTemplate::sharedTemplate()->itemForObject(notify);
        EXPECT_TRUE(item) << "type " << kind.type;
        if (item)
            rows.append(item);
    }
    return rows;
}

QList<TableItemPtr> commentRows(QXCommentTableViewItemDelegate* delegate)
{
    QList<TableItemPtr> rows;
    for (int i = 1; i <= 3; ++i) {
        auto comment = std::make_shared<QXComment>();
        comment->setId(i);
        comment->setCreator(person(6 + i, i % 2, QStringLiteral("评论者%1").arg(i)));
        comment->setBody(QStringLiteral("这张照片的光线真好，是用什么相机拍的？"));
        comment->setSource(4);
        comment->setCreateTime(QDateTime::currentDateTime().addSecs(-300L * i));
        if (i == 2)
            comment->setThumbnailUrl(QStringLiteral("/photo/origin/9.jpg"));
        auto item = CommentTemplate::sharedTemplate()->itemForObject(comment);
        // Each comment item reports to the given delegate, which must outlive the rows.
        item->setDelegate(delegate);
        rows.append(item);
    }
    return rows;
}

// A comment delegate that ignores every action, answers true for isOwnMediaDetail and names
// comment 2, the one with a thumbnail, as selected.
class OpenStrip final : public QXCommentTableViewItemDelegate
{
public:
    bool isOwnMediaDetail() const override { return true; }
    void chatUserId(qint64) override { }
    void addUserId(qint64) override { }
    void replyCommentId(qint64) override { }
    void reportCommentId(qint64) override { }
    void deleteCommentId(qint64) override { }
    qint64 selectedCommentId() const override { return 2; }
    void setSelectedCommentId(qint64) override { }
};

class TemplatedRowsTest : public RowsTest
{
};

// Every row of a template shows whole: its text within the text's frame and above the
// bottom line, the bottom labels side by side within the row. The pictures are kept
// for a look (DUV_SHOWCASE_DIR).
TEST_F(TemplatedRowsTest, RowsOfEveryKindFitTheirFrames)
{
    OpenStrip strip;
    TableSection feed { QString(), feedRows() };
    TableSection comments { QString(), commentRows(&strip) };
    // Ten notices means the template made an item for every entry of feedRows.
    ASSERT_EQ(feed.items.size(), 10);
    RowsSource source({ feed, comments });
    QXBaseTableViewVarHeightDelegate delegate(nullptr);
    TableView table;
    table.resize(320, 480);
    table.setDataSource(&source);
    table.setDelegate(&delegate);
    table.reloadData();
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

    int page = 0;
    int checked = 0;
    // Each pass checks the visible cells, keeps a picture, then scrolls by the view height less
    // 40, capped at the end. The loop stops once the offset reaches the end. With a 480 px view
    // each step is 440, so pages overlap by 40 and a cell can be checked twice.
    while (true) {
        QCoreApplication::processEvents();
        for (TableCell* cell : table.visibleCells()) {
            // Laying the cell out first makes the geometry read below final, not whatever an
            // earlier layout left.
            cell->layoutIfNeeded();
            const std::string at = QStringLiteral("row %1.%2")
                                       .arg(cell->indexPath().section)
                                       .arg(cell->indexPath().row)
                                       .toStdString();
            StyledTextView* body = nullptr;
            QList<StyledView*> bottom;
            if (auto* notice = qobject_cast<QXNotifyTableViewCell*>(cell)) {
                body = notice->bodyView();
                bottom = { notice->timeLabel(), notice->sourceLabel(), notice->locateLabel(),
                    notice->reviewLabel() };
            } else if (auto* comment = qobject_cast<QXCommentTableViewCell*>(cell)) {
                body = comment->bodyView();
                bottom = { comment->timeLabel(), comment->sourceLabel() };
                // When a comment shows its picture, the picture must sit between the text and the
                // time label.
                if (comment->imageButton()->isVisibleTo(comment)) {
                    EXPECT_LE(body->geometry().bottom(), comment->imageButton()->geometry().top())
                        << at;
                    EXPECT_LE(comment->imageButton()->geometry().bottom(),
                        comment->timeLabel()->geometry().top())
                        << at;
                }
            }
            ASSERT_TRUE(body) << at;
            // The 0.5 allows for a fractional text height inside a view whose height is whole
            // pixels.
            EXPECT_LE(body->styledText()->height(), body->height() + 0.5) << at;
            int right = 0;
            // Each non-empty label must start below the text and sit strictly right of the one
            // before; the first must sit right of x 0. It must also end at least 10 px short of
            // the cell's right edge. Empty labels take no place and are skipped.
            for (StyledView* label : bottom) {
                if (label->text().isEmpty())
                    continue;
                EXPECT_GE(label->geometry().top(), body->geometry().bottom()) << at;
                EXPECT_GT(label->geometry().left(), right) << at;
                EXPECT_LE(label->geometry().right(), cell->width() - 10) << at;
                right = label->geometry().right();
            }
            ++checked;
        }
        keepPicture(table.grab().toImage(), QStringLiteral("templated-rows-%1.png").arg(page++));
        if (table.contentOffset().y() >= table.maximumContentOffsetY())
            break;
        table.setContentOffset(QPointF(0,
            std::min(
                table.contentOffset().y() + table.height() - 40, table.maximumContentOffsetY())));
    }
    // 13 is ten notices plus three comments. Overlapping pages can count a cell twice, so this
    // proves only a lower bound, not that every row was reached.
    EXPECT_GE(checked, 13);
}

} // namespace
