/*
 * Checks how the load-more row's cell shows a TableMoreButtonItem: its text and activity indicator
 * follow the item's loading flag each time setObject is called, and its layout puts the label over
 * the whole content view with the indicator at the left. Each test uses a fresh 320 by 55 cell on
 * the shell style sheet.
 */
#include "shell/list/QXTableMoreButtonCell.h"

#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Label.h"
#include "tests/shell/ShellStyleTestSupport.h"

namespace {

class QXTableMoreButtonCellTest : public ShellStyleTest
{
protected:
    void SetUp() override
    {
        ShellStyleTest::SetUp();
        cell.resize(320, 55);
    }

    QXTableMoreButtonCell cell { TableCell::CellStyle::Default };
};

TEST_F(QXTableMoreButtonCellTest, ReadsLoadMoreWhileIdleAndLoadingWhileThePageTravels)
{
    auto item = TableMoreButtonItem::itemWithText(QStringLiteral("更多"));
    cell.setObject(item);
    // The cell was built with the Default style, yet it reports Subtitle, so it does not keep the
    // style it was given.
    EXPECT_EQ(cell.cellStyle(), TableCell::CellStyle::Subtitle) << "whatever was asked";
    EXPECT_EQ(cell.textLabel()->text(), "点击加载更多...");
    EXPECT_FALSE(cell.isAnimating());

    item->setLoading(true);
    cell.setObject(item);
    EXPECT_EQ(cell.textLabel()->text(), "正在加载...");
    EXPECT_TRUE(cell.activityIndicator()->isAnimating());

    item->setLoading(false);
    cell.setObject(item);
    EXPECT_EQ(cell.textLabel()->text(), "点击加载更多...");
    EXPECT_FALSE(cell.activityIndicator()->isAnimating());
    // The height is asked for with no object and no table and still comes out as 55, the same
    // height SetUp gives the cell.
    EXPECT_EQ(QXTableMoreButtonCell::rowHeightForObject(nullptr, nullptr), 55);
}

TEST_F(QXTableMoreButtonCellTest, TheSameLoadingItemTwiceDoesNotRestartTheIndicator)
{
    auto item = TableMoreButtonItem::itemWithText(QStringLiteral("更多"));
    item->setLoading(true);
    cell.setObject(item);
    ASSERT_TRUE(cell.isAnimating());
    // The indicator is already running here, so the second setObject with the same loading item
    // must leave it running and keep the loading text.
    cell.setAnimating(true);
    cell.setObject(item);
    EXPECT_TRUE(cell.activityIndicator()->isAnimating());
    EXPECT_EQ(cell.textLabel()->text(), "正在加载...");
}

TEST_F(QXTableMoreButtonCellTest, TheTextFillsTheRowAndTheIndicatorSitsAtTheLeft)
{
    auto item = TableMoreButtonItem::itemWithText(QStringLiteral("更多"));
    item->setLoading(true);
    cell.setObject(item);
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.textLabel()->geometry(), cell.contentView()->rect());
    const QRect indicator = cell.activityIndicator()->geometry();
    // The label spans the full content view, so only the indicator's own frame places it: 15
    // points in from the left and centred vertically to within one point.
    EXPECT_EQ(indicator.left(), 15);
    EXPECT_NEAR(indicator.top() + indicator.height() / 2.0, cell.contentView()->height() / 2.0, 1);
}

} // namespace
