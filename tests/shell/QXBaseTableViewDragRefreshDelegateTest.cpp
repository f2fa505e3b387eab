/*
 * Runs the same checks on three list delegates: drag refresh, variable height and date. It checks
 * that titled sections get cached header views 30 points high, untitled sections get none, a
 * grouped table keeps its defaults, and the first row of each section hides its top line.
 * UserRowSource makes every row a QXBaseTableViewCell so the top line can be inspected. Each test
 * builds its delegate and a 320 × 480 plain table in SetUp, then calls show(), which sets the data
 * source and delegate, reloads, shows the table and processes pending events.
 */
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableTextItem.h"
#include "platform/framework/table/TableView.h"
#include "shell/list/QXBaseSectionHeaderView.h"
#include "shell/list/QXBaseTableViewCell.h"
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"
#include "shell/list/QXDateSectionHeaderView.h"
#include "shell/list/QXDateTableViewDragRefreshDelegate.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QCoreApplication>
#include <memory>

namespace {

// Every row a user row, so the first-row rule can be seen.
class UserRowSource final : public SectionDataSource
{
public:
    using SectionDataSource::SectionDataSource;

    // Every item maps to QXBaseTableViewCell, whatever its content.
    TableCellClass cellClassForObject(const TableView*, const TableItemPtr&) const override
    {
        return TableCellClass::of<QXBaseTableViewCell>();
    }
};

// Builds a section with the given title and that many text rows, named "title-0", "title-1" and so
// on.
TableSection section(const QString& title, int rows)
{
    TableSection s { title, {} };
    for (int i = 0; i < rows; ++i)
        s.items.append(TableTextItem::itemWithText(QStringLiteral("%1-%2").arg(title).arg(i)));
    return s;
}

enum class Kind { DragRefresh, VarHeight, Date };

// Each delegate is created with a null parent. The final return only runs for a value outside the
// enum.
std::unique_ptr<TableViewDelegate> makeDelegate(Kind kind)
{
    switch (kind) {
    case Kind::DragRefresh:
        return std::make_unique<QXBaseTableViewDragRefreshDelegate>(nullptr);
    case Kind::VarHeight:
        return std::make_unique<QXBaseTableViewVarHeightDelegate>(nullptr);
    case Kind::Date:
        return std::make_unique<QXDateTableViewDragRefreshDelegate>(nullptr);
    }
    return nullptr;
}

class ListDelegateTest : public ShellStyleTest, public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        ShellStyleTest::SetUp();
        delegate = makeDelegate(GetParam());
        table = std::make_unique<TableView>(style);
        table->resize(320, 480);
    }

    void show(const QList<TableSection>& sections)
    {
        // A new source is made on each call. The table holds only a raw pointer to it, and the
        // fixture member keeps it alive.
        source = std::make_unique<UserRowSource>(sections);
        table->setDataSource(source.get());
        table->setDelegate(delegate.get());
        table->reloadData();
        table->show();
        QCoreApplication::processEvents();
    }

    // qobject_cast returns null for any other header type, so this is false for plain headers and
    // for null.
    bool isDateHeader(QWidget* view) const { return qobject_cast<QXDateSectionHeaderView*>(view); }

    TableView::Style style = TableView::Style::Plain;
    std::unique_ptr<UserRowSource> source;
    std::unique_ptr<TableViewDelegate> delegate;
    std::unique_ptr<TableView> table;
};

TEST_P(ListDelegateTest, TitledSectionsGetTheirOwnHeaderViews)
{
    // Day titles are numbers, so every delegate can read them.
    show({ section(QStringLiteral("400000000"), 2), section(QString(), 1),
        section(QStringLiteral("400000000"), 1), section(QStringLiteral("400086400"), 1) });

    QWidget* first = delegate->viewForHeaderInSection(table.get(), 0);
    ASSERT_TRUE(first);
    // The header spans the table's width of 320 and is 30 high.
    EXPECT_EQ(first->size(), QSize(320, 30));
    EXPECT_EQ(isDateHeader(first), GetParam() == Kind::Date);
    if (auto* plain = qobject_cast<QXBaseSectionHeaderView*>(first)) {
        EXPECT_EQ(plain->title(), "400000000");
    }

    // A second request for the same section returns the same pointer, so views are kept per
    // section.
    EXPECT_EQ(delegate->viewForHeaderInSection(table.get(), 0), first) << "kept, not remade";
    EXPECT_EQ(delegate->viewForHeaderInSection(table.get(), 1), nullptr) << "untitled";
    QWidget* sameTitle = delegate->viewForHeaderInSection(table.get(), 2);
    ASSERT_TRUE(sameTitle);
    EXPECT_NE(sameTitle, first) << "a view stands in one place only";
    EXPECT_NE(delegate->viewForHeaderInSection(table.get(), 3), nullptr);
}

TEST_P(ListDelegateTest, HeadersAreThirtyPointsWhereTheTableWouldDrawTwentyTwo)
{
    show({ section(QStringLiteral("400000000"), 1), section(QString(), 1) });
    EXPECT_EQ(delegate->heightForHeaderInSection(table.get(), 0), 30);
    // An untitled section gets height 0, a titled one gets 30. Once the table's header height is
    // set to 40, that value is returned unchanged.
    EXPECT_EQ(delegate->heightForHeaderInSection(table.get(), 1), 0);
    table->setSectionHeaderHeight(40);
    EXPECT_EQ(delegate->heightForHeaderInSection(table.get(), 0), 40) << "other heights pass";
}

TEST_P(ListDelegateTest, AGroupedTableKeepsItsDefaultHeaders)
{
    style = TableView::Style::Grouped;
    // The style is fixed when the table is built, so a grouped table must be created before
    // show().
    table = std::make_unique<TableView>(style);
    table->resize(320, 480);
    show({ section(QStringLiteral("400000000"), 1) });
    EXPECT_EQ(delegate->viewForHeaderInSection(table.get(), 0), nullptr);
}

TEST_P(ListDelegateTest, TheFirstRowOfEachSectionShowsNoTopLine)
{
    show({ section(QStringLiteral("400000000"), 3), section(QStringLiteral("400086400"), 2) });
    // Among visible rows, exactly the row-0 cells have a hidden top line, e.g. rows 0/0 and 1/0.
    for (const IndexPath& path : table->indexPathsForVisibleRows()) {
        auto* cell = qobject_cast<QXBaseTableViewCell*>(table->cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->topLine()->isHidden(), path.row == 0) << path.section << "/" << path.row;
    }

    // The same cell later showing another row shows the line again once filled.
    QXBaseTableViewCell cell;
    delegate->willDisplayCell(table.get(), &cell, IndexPath { 0, 0 });
    EXPECT_TRUE(cell.topLine()->isHidden());
    // Updating the cell, even with a null user, shows its line again, so willDisplayCell for row 1
    // leaves it visible.
    cell.updateCellWithUser(nullptr, 70);
    delegate->willDisplayCell(table.get(), &cell, IndexPath { 0, 1 });
    EXPECT_FALSE(cell.topLine()->isHidden());
}

// Every test above runs once for each of the three delegate kinds.
INSTANTIATE_TEST_SUITE_P(AllListDelegates, ListDelegateTest,
    ::testing::Values(Kind::DragRefresh, Kind::VarHeight, Kind::Date));

} // namespace
