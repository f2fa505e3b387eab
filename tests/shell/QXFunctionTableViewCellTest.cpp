/*
 * Checks the function row cell. A string item puts its text in the label at x 10, centred in a
 * 44-point row, with the arrow flush against the right edge at the top. The cell carries the base
 * cell tag. Any other kind of item leaves the label as it was. It also pins the subtitle row's
 * height at 54.
 */
#include "shell/list/QXFunctionTableViewCell.h"

#include "platform/framework/table/TableStringItem.h"
#include "platform/framework/table/TableTextItem.h"
#include "platform/kit/Label.h"
#include "shell/list/QXBaseTableViewCell.h"
#include "shell/list/QXTableSubtitleItemCell.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/shell/ShellStyleTestSupport.h"

namespace {

using QXFunctionTableViewCellTest = ShellStyleTest;

TEST_F(QXFunctionTableViewCellTest, ShowsAStringRowAndKeepsItForAnythingElse)
{
    QXFunctionTableViewCell cell;
    cell.resize(320, 44);
    cell.setObject(TableStringItem::itemWithString(QStringLiteral("发布照片")));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.label()->text(), "发布照片");
    EXPECT_EQ(cell.label()->x(), 10);
    EXPECT_NEAR(cell.label()->geometry().center().y(), 22, 1);
    // right() + 1 is one past the arrow's last column, so equality with 320 means it touches the
    // cell's right edge.
    EXPECT_EQ(cell.arrowView()->geometry().right() + 1, 320);
    EXPECT_EQ(cell.arrowView()->y(), 0);
    EXPECT_EQ(cell.tag(), QXBaseTableViewCell::kCellTag);
    EXPECT_EQ(QXFunctionTableViewCell::rowHeightForObject(nullptr, nullptr), 44);

    // A text item is not a string item, so the cell ignores it and the earlier string stays.
    cell.setObject(TableTextItem::itemWithText(QStringLiteral("别的")));
    EXPECT_EQ(cell.label()->text(), "发布照片");
}

TEST_F(QXFunctionTableViewCellTest, SubtitleRowIsFiftyFourPointsHigh)
{
    EXPECT_EQ(QXTableSubtitleItemCell::rowHeightForObject(nullptr, nullptr), 54);
}

} // namespace
