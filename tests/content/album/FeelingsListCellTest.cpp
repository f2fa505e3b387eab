/*
 * Checks a feelings row in two steps. First comes the static height the table asks for before any
 * cell exists. Then a real cell is filled from a media item, laid out at that height, and emptied
 * again as a reused row would be. The default style sheet is installed at the start, and its test
 * categories are removed at the end, so later tests start without them.
 */
#include "content/album/FeelingsListCell.h"

#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Label.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/widgets/QXLinkLabel.h"
#include "tests/content/album/AlbumTestSupport.h"

#include <gtest/gtest.h>

using namespace albumtest;

namespace {

// Builds one media item from the shared album fixture JSON with the given body and comment count.
// The author id 3001 is what the name link's URL is later checked against.
TableItemPtr feelingItem(const QString& body, int comments)
{
    QJsonObject json = mediumJson(9, 0, body, marchMs(3, 15, 20), 3001, QStringLiteral("林小满"));
    json.insert("commentsSize", comments);
    return TableObjectItem<QXMedia>::itemWithObject(QXMedia::objectWithDictionary(json));
}

} // namespace

TEST(FeelingsListCellTest, ShowsWhoWhatAndWhenAndGrowsWithTheText)
{
    QXDefaultStyleSheet::install();
    const TableItemPtr shortOne = feelingItem(QStringLiteral("好"), 3);
    // Two hundred repeated characters wrap over many lines at a 320-wide cell. That is what lets
    // the long row pass one-line height plus 60.
    const TableItemPtr longOne = feelingItem(QString(200, QChar(u'长')), 0);
    // One line of text and 60 more, never under 70; a long text takes the lines it needs.
    const qreal oneLine = FeelingsListCell::rowHeightForObject(nullptr, shortOne);
    EXPECT_GE(oneLine, 70);
    EXPECT_LT(oneLine, 90);
    EXPECT_GT(FeelingsListCell::rowHeightForObject(nullptr, longOne), oneLine + 60);
    // With no item at all the row still gets the 70-point floor.
    EXPECT_EQ(FeelingsListCell::rowHeightForObject(nullptr, nullptr), 70);

    FeelingsListCell cell;
    // The cell gets its frame before the object is set, so layoutSubviews places the children
    // inside the height the table would have given it.
    cell.resize(320, int(FeelingsListCell::rowHeightForObject(nullptr, shortOne)));
    cell.setObject(shortOne);
    cell.layoutSubviews();
    EXPECT_EQ(cell.nameLink()->label()->text(), QStringLiteral("林小满"));
    EXPECT_EQ(cell.nameLink()->url(), QStringLiteral("qx://user/3001"));
    EXPECT_EQ(cell.nameLink()->pos(), QPoint(84, 10));
    EXPECT_EQ(cell.bodyLabel()->text(), QStringLiteral("好"));
    EXPECT_EQ(cell.timeLabel()->text(), QStringLiteral("15:20"));
    EXPECT_EQ(cell.countLabel()->text(), QStringLiteral("3评论"));
    // geometry().right() is inclusive, so adding 1 gives the label's outer edge. That is 310,
    // leaving 10 points of margin in the 320-wide cell.
    EXPECT_EQ(cell.countLabel()->geometry().right() + 1, 310);

    // A reused row keeps nothing of the last feeling.
    cell.setObject(nullptr);
    EXPECT_TRUE(cell.nameLink()->label()->text().isEmpty());
    EXPECT_TRUE(cell.nameLink()->url().isEmpty());
    EXPECT_TRUE(cell.bodyLabel()->text().isEmpty());
    EXPECT_TRUE(cell.countLabel()->text().isEmpty());
    QXDefaultStyleSheet::removeCategoriesForTests();
}
