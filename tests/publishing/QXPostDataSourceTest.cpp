/*
 * Checks how QXPostDataSource picks a cell class for each item. A type registered with
 * registerCell gets its registered cell, and registering the same pair twice acts like registering
 * it once. An item type with no registration gets the same cell class that a plain
 * QXSectionDataSource gives it.
 */
#include "publishing/compose/QXPostDataSource.h"

#include "shell/base/QXTableCaptionCell.h"
#include "shell/base/QXTableCaptionItem.h"

#include <gtest/gtest.h>

namespace {

// Stand-ins for the event rows' item and cell, which their own folder registers.
struct CalendarLikeItem final : QXTableCaptionItem
{
};

class CalendarLikeCell final : public QXTableCaptionCell
{
};

TEST(QXPostDataSource, RegisteredItemsGetTheirCellsAndOthersTheBasesCell)
{
    QXPostDataSource::registerCell<CalendarLikeItem, CalendarLikeCell>();
    QXPostDataSource::registerCell<CalendarLikeItem, CalendarLikeCell>(); // twice is once

    const auto calendar = std::make_shared<CalendarLikeItem>();
    const auto caption = std::make_shared<QXTableCaptionItem>();
    QXPostDataSource source({ TableSection { QString(), { calendar, caption } } });
    EXPECT_TRUE(source.cellClassForObject(nullptr, calendar).is<CalendarLikeCell>());

    QXSectionDataSource base;
    // The base source's answer becomes the expected value, so the test follows whatever cell the
    // base registers for caption items instead of naming one.
    const TableCellClass baseCell = base.cellClassForObject(nullptr, caption);
    ASSERT_TRUE(baseCell.isValid());
    EXPECT_EQ(source.cellClassForObject(nullptr, caption), baseCell);
    EXPECT_FALSE(source.cellClassForObject(nullptr, caption).is<CalendarLikeCell>());
}

} // namespace
