/*
 * Checks the shell's list data sources and the rows they serve. QXListDataSource and
 * QXSectionDataSource get the same cases: a shell item gets its shell cell, and that includes
 * subclasses. An item the shell has no rule for gets the framework's cell, and an item no source
 * maps gets plain TableCell. Further tests cover the empty-list picture, how the control item
 * archives its background flag, how the control cell sizes controls and resets on reuse, the
 * caption cell's layout and clearing, and the text field cell's styling and its handing back of
 * the field to the item.
 */
#include "shell/base/QXListDataSource.h"

#include "platform/framework/StyledButton.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/TableTestSupport.h"
#include "platform/framework/table/TableActivityItem.h"
#include "platform/framework/table/TableActivityItemCell.h"
#include "platform/framework/table/TableControlCell.h"
#include "platform/framework/table/TableMoreButtonCell.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Switch.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/base/QXTableCaptionCell.h"
#include "shell/base/QXTableCaptionItem.h"
#include "shell/base/QXTableControlCell.h"
#include "shell/base/QXTableControlItem.h"
#include "shell/base/QXTableTextFieldCell.h"
#include "shell/base/QXTableTextFieldItem.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tabletest;

namespace {

// A kind of control item of a later screen: still the shell's control row.
class SwitchRowItem final : public QXTableControlItem
{
};

// One mapping case: a name for failure messages, a factory for the item, and a predicate the
// resulting cell class must satisfy.
struct MappingCase
{
    const char* name;
    std::function<TableItemPtr()> item;
    std::function<bool(const TableCellClass&)> expected;
};

// Wraps TableCellClass::is<Cell>() in a predicate, so the case table can hold expected classes as
// values.
template <class Cell> std::function<bool(const TableCellClass&)> is()
{
    return [](const TableCellClass& c) { return c.is<Cell>(); };
}

TEST(QXListDataSourceTest, BothSourcesGiveTheShellsItemsTheirCells)
{
    const MappingCase cases[] = {
        { "control",
            [] { return QXTableControlItem::itemWithCaption(QStringLiteral("c"), nullptr); },
            is<QXTableControlCell>() },
        { "kind of control", [] { return std::make_shared<SwitchRowItem>(); },
            is<QXTableControlCell>() },
        { "caption",
            [] {
                return QXTableCaptionItem::itemWithCaption(
                    QStringLiteral("a"), QStringLiteral("b"));
            },
            is<QXTableCaptionCell>() },
        // No rule of the shell: the framework's answer.
        { "framework control",
            [] { return TableControlItem::itemWithCaption(QStringLiteral("c"), nullptr); },
            is<TableControlCell>() },
        { "text", [] { return TableTextItem::itemWithText(QStringLiteral("t")); },
            is<TableTextItemCell>() },
        { "more", [] { return TableMoreButtonItem::itemWithText(QStringLiteral("更多")); },
            is<TableMoreButtonCell>() },
        { "activity", [] { return TableActivityItem::itemWithText(QStringLiteral("Loading...")); },
            is<TableActivityItemCell>() },
        { "text field (mapped by no source)",
            [] { return QXTableTextFieldItem::itemWithCaption(QStringLiteral("c"), nullptr); },
            is<TableCell>() },
    };
    // Each item is made once and given to both sources with a null table view; the two must agree
    // on every case.
    QXListDataSource list;
    QXSectionDataSource sections;
    for (const MappingCase& c : cases) {
        const TableItemPtr item = c.item();
        EXPECT_TRUE(c.expected(list.cellClassForObject(nullptr, item))) << c.name;
        EXPECT_TRUE(c.expected(sections.cellClassForObject(nullptr, item))) << c.name;
    }
}

TEST(QXListDataSourceTest, OnlyTheFlatListHasTheEmptyPicture)
{
    // Only the flat list names a picture for the empty state; the sectioned source returns an
    // empty name.
    EXPECT_EQ(QXListDataSource().imageForEmpty(), QStringLiteral("list_none@2x.png"));
    EXPECT_EQ(QXSectionDataSource().imageForEmpty(), QString());
}

TEST(QXTableControlItemTest, TheBackgroundFlagIsArchivedOnlyWhenSet)
{
    const auto shown = QXTableControlItem::itemWithCaption(QStringLiteral("c"), nullptr);
    // The factory shows the background by default, and the third argument turns it off. A
    // default-constructed item starts with it off.
    const auto hidden = QXTableControlItem::itemWithCaption(QStringLiteral("c"), nullptr, false);
    EXPECT_TRUE(shown->background());
    EXPECT_FALSE(QXTableControlItem().background());

    QVariantMap coder;
    // A set flag is archived as the integer 1 under "background".
    shown->encode(coder);
    EXPECT_EQ(coder.value(QStringLiteral("background")), QVariant(1));
    QXTableControlItem readBack;
    readBack.decode(coder);
    EXPECT_TRUE(readBack.background());

    QVariantMap empty;
    // A cleared flag is not written at all.
    hidden->encode(empty);
    EXPECT_FALSE(empty.contains(QStringLiteral("background")));
    // Decoding a map without the key sets the flag back to false, even on an item that held true
    // from the earlier decode.
    readBack.decode(empty);
    EXPECT_FALSE(readBack.background());
}

TEST(QXTableControlCellTest, StyledButtonsAndSwitchesKeepTheirOwnSize)
{
    QXTableControlCell cell;
    cell.resize(320, 44);
    // A StyledButton keeps its own 60 × 30 size and sits against the right margin. A control row
    // cannot be selected.
    auto* button = new StyledButton();
    button->resize(60, 30);
    const auto buttonRow = QXTableControlItem::itemWithCaption(QStringLiteral("按钮"), button);
    cell.setObject(buttonRow);
    cell.layoutSubviews();
    EXPECT_EQ(button->size(), QSize(60, 30));
    EXPECT_EQ(button->geometry().right() + 1, 320 - TableCell::kMargin);
    EXPECT_EQ(cell.selectionStyle(), TableCell::SelectionStyle::None);

    // A control that is neither a styled button nor a switch is stretched across the row.
    auto* field = new QLineEdit();
    const auto fieldRow = QXTableControlItem::itemWithCaption(QStringLiteral("字"), field);
    cell.setObject(fieldRow);
    cell.layoutSubviews();
    EXPECT_GT(field->width(), 200) << "other controls fill the row";
    // Setting the next object takes the previous row's button out of the cell, leaving it with no
    // parent.
    EXPECT_FALSE(button->parent()) << "the first row's button went back to its item";
}

TEST(QXTableControlCellTest, ARowWithoutBackgroundGetsAnEmptyBackgroundViewEveryTime)
{
    QXTableControlCell cell;
    // A row whose background is off gets an empty background view. After reuse with a
    // background-on row the view is gone, so the choice never carries over from one row to the
    // next.
    cell.setObject(QXTableControlItem::itemWithCaption(QStringLiteral("a"), new Switch(), false));
    ASSERT_TRUE(cell.backgroundView());
    EXPECT_TRUE(cell.backgroundView()->children().isEmpty());
    cell.prepareForReuse();
    cell.setObject(QXTableControlItem::itemWithCaption(QStringLiteral("b"), new Switch()));
    EXPECT_FALSE(cell.backgroundView()) << "a reused cell does not keep the last row's choice";
}

TEST(QXTableCaptionCellTest, CaptionAndContentStandSideBySideCentredInTheRow)
{
    QXTableCaptionCell cell;
    cell.resize(320, 44);
    EXPECT_EQ(QXTableCaptionCell::rowHeightForObject(nullptr, nullptr), 44);
    cell.setObject(QXTableCaptionItem::itemWithCaption(
        QStringLiteral("城市"), QStringLiteral("北京"), QStringLiteral("qx://city")));
    cell.layoutSubviews();
    EXPECT_EQ(cell.cellStyle(), TableCell::CellStyle::Value2);
    EXPECT_EQ(cell.captionLabel()->text(), QStringLiteral("城市"));
    EXPECT_EQ(cell.contentLabel()->text(), QStringLiteral("北京"));
    // Without a sheet's styles, the default text of 14 pixels.
    const int line = int(std::ceil(QFontMetricsF(Fonts::system(14)).height()));
    // Both labels are one line high, centred with integer division (44 - line) / 2. The caption is
    // 30 wide from x 10, so it ends at 40, and the content starts 8 points later at 48 with a
    // width of 170.
    EXPECT_EQ(cell.captionLabel()->geometry(), QRect(10, (44 - line) / 2, 30, line));
    EXPECT_EQ(cell.contentLabel()->geometry(), QRect(48, (44 - line) / 2, 170, line));

    // Reused for a row without a caption item: nothing of the old texts stays.
    cell.setObject(TableTextItem::itemWithText(QStringLiteral("x")));
    EXPECT_EQ(cell.captionLabel()->text(), QString());
    EXPECT_EQ(cell.contentLabel()->text(), QString());
}

TEST(QXTableTextFieldCellTest, CaptionAndFieldTakeTheirPlaces)
{
    QXTableTextFieldCell cell;
    cell.resize(320, 44);
    auto* field = new QLineEdit();
    // QPointer reports when the field is destroyed without owning it.
    QPointer<QLineEdit> watch(field);
    {
        // The item lives only in this block, so at the closing brace its last owner goes away
        // along with the field.
        auto item = QXTableTextFieldItem::itemWithCaption(QStringLiteral("邮箱"), field);
        cell.setObject(item);
        cell.layoutSubviews();
        EXPECT_EQ(cell.textLabel()->text(), QStringLiteral("邮箱"));
        EXPECT_EQ(cell.textLabel()->geometry(), QRect(10, 10, 72, 24));
        // Clear of the group's border, and the longest caption in use fits on one line.
        EXPECT_GE(cell.textLabel()->x(), 8);
        EXPECT_LE(
            QFontMetricsF(cell.textLabel()->font()).horizontalAdvance(QStringLiteral("确认新密码")),
            cell.textLabel()->width());
        EXPECT_EQ(cell.textLabel()->font().pixelSize(), 14);
        EXPECT_TRUE(cell.textLabel()->font().bold());
        EXPECT_EQ(cell.textLabel()->textColor(), QColor(40, 35, 15));
        // The field fills the row's height and starts at 88, past the caption label's right edge
        // at 82.
        EXPECT_EQ(field->geometry(), QRect(88, 0, 181, 44));
        EXPECT_GT(field->x(), cell.textLabel()->geometry().right());
        EXPECT_EQ(field->font().pixelSize(), 14);
        EXPECT_EQ(field->palette().color(QPalette::Text), QColor(50, 50, 50));
        EXPECT_TRUE(field->isClearButtonEnabled());
        EXPECT_TRUE(cell.contentView()->isAncestorOf(field));
        EXPECT_EQ(cell.selectionStyle(), TableCell::SelectionStyle::None);

        // A row of another kind takes the field out of the cell. The field survives because its
        // item still holds it.
        cell.setObject(TableTextItem::itemWithText(QStringLiteral("other")));
        EXPECT_FALSE(field->parent()) << "the field goes back to its item";
        EXPECT_TRUE(watch);
    }
    EXPECT_FALSE(watch) << "and dies with it";
}

} // namespace
