/*
 * Checks the placeholder cell that a list shows when it has no rows. For each list type code,
 * QXEmptyListItem::itemWithType builds an item, and the test checks the item's subtext and arrow
 * flag. show() then puts the item into one 320 × 60 cell, and the test reads back the labels and
 * the arrow. The same cell is reused from case to case and test to test, so each check also shows
 * that the cell fully replaces what the previous item set.
 */
#include "shell/list/QXEmptyListCell.h"

#include "platform/framework/table/TableTextItem.h"
#include "platform/kit/Label.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/shell/ShellStyleTestSupport.h"

namespace {

// One expected row: the list type code, the subtext that type must carry, and whether it shows an
// arrow.
struct TypeCase
{
    int type;
    const char* text;
    bool arrow;
};

// Codes 0 to 17 each have their own text; 18 and -1 expect an empty subtext and no arrow, so codes
// past the known ones still give a blank placeholder item.
const TypeCase kTypes[] = {
    { 0, "快组织活动找朋友放松下吧", true },
    { 1, "看来好友们都很忙", false },
    { 2, "去这里看看系统推荐的美女帅哥", true },
    { 3, "悲剧了...这个人没有好友", false },
    { 4, "去这里上传你的照片", true },
    { 5, "这里会显示你曾经评论过的照片", false },
    { 6, "悲剧了...这个人没有上传照片", false },
    { 7, "悲剧了...这个人没有评论过的照片", false },
    { 8, "去这里发布你的心情", true },
    { 9, "这里会显示你曾经评论过的心情", false },
    { 10, "悲剧了...这个人没有发布心情", false },
    { 11, "悲剧了...这个人没有评论过的心情", false },
    { 12, "你没有最近访客", false },
    { 13, "悲剧了...这个人没有最近访客", false },
    { 14, "去这里找好友聊天吧", true },
    { 15, "快去添加好友，才会看到好友新鲜事哦", false },
    { 16, "还没有关于你的信息，快去跟咕友互动起来！", false },
    { 17, "还没有人在你的黑名单里", false },
    { 18, "", false },
    { -1, "", false },
};

class QXEmptyListCellTest : public ShellStyleTest
{
protected:
    // The size is set before the object so layout works on the full 320-point width;
    // layoutIfNeeded then forces the geometry so the tests can read frames at once.
    void show(const TableItemPtr& item)
    {
        cell.resize(320, 60);
        cell.setObject(item);
        cell.layoutIfNeeded();
    }

    QXEmptyListCell cell;
};

TEST_F(QXEmptyListCellTest, EveryListTypeHasItsPlaceholder)
{
    for (const TypeCase& c : kTypes) {
        const auto item = QXEmptyListItem::itemWithType(c.type);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.text)) << c.type;
        EXPECT_EQ(item->hasArrow(), c.arrow) << c.type;

        show(item);
        // The title is the same for every type; only the subtext and the arrow vary.
        EXPECT_EQ(cell.titleLabel()->text(), "一片空白...");
        EXPECT_EQ(cell.subtextLabel()->text(), QString::fromUtf8(c.text)) << c.type;
        EXPECT_EQ(cell.arrowView()->isHidden(), !c.arrow) << c.type;
    }
    // The height is fixed at 60 and needs neither a table nor an object, so both are passed as
    // null.
    EXPECT_EQ(QXEmptyListCell::rowHeightForObject(nullptr, nullptr), 60);
}

TEST_F(QXEmptyListCellTest, WithoutArrowTheTextsAreCentred)
{
    for (int type : { 5, 18 }) {
        show(QXEmptyListItem::itemWithType(type));
        const QRect title = cell.titleLabel()->geometry();
        const QRect subtext = cell.subtextLabel()->geometry();
        // With no arrow, both texts centre on x 160, half the 320-point width. QRect::bottom() is
        // top + height - 1, so bottom() + 1 + 5 leaves a 5-point gap under the title.
        EXPECT_EQ(title.top(), 10) << type;
        EXPECT_NEAR(title.center().x(), 160, 1) << type;
        EXPECT_NEAR(subtext.left() + subtext.width() / 2.0, 160, 1) << type;
        EXPECT_EQ(subtext.top(), title.bottom() + 1 + 5) << type;
    }
}

TEST_F(QXEmptyListCellTest, WithArrowTheTextsStandBesideIt)
{
    show(QXEmptyListItem::itemWithType(4));
    const QRect arrow = cell.arrowView()->geometry();
    // The arrow sits at (10, 10). right() + 1 is the first column past it, so both texts start 10
    // points to its right.
    EXPECT_EQ(arrow.topLeft(), QPoint(10, 10));
    EXPECT_EQ(cell.titleLabel()->geometry().topLeft(), QPoint(arrow.right() + 1 + 10, 10));
    EXPECT_EQ(cell.subtextLabel()->x(), arrow.right() + 1 + 10);
    EXPECT_EQ(cell.subtextLabel()->y(), cell.titleLabel()->geometry().bottom() + 1 + 5);
}

TEST_F(QXEmptyListCellTest, AReusedRowDropsTheLastListsTextAndArrow)
{
    // Type 14 sets a text and shows the arrow. The plain text item that follows must clear both,
    // or the reused row would show the earlier list's placeholder.
    show(QXEmptyListItem::itemWithType(14));
    show(TableTextItem::itemWithText(QStringLiteral("不是占位")));
    EXPECT_TRUE(cell.subtextLabel()->text().isEmpty());
    EXPECT_TRUE(cell.arrowView()->isHidden());
}

} // namespace
