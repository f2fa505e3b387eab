#pragma once

#include "platform/framework/table/TableCellClass.h"
#include "shell/base/QXSectionDataSource.h"

#include <functional>

// The sectioned source of the place and event panes' tables. The event rows' items
// (QXEventCalendarItem, QXEventLocationItem) get their own cells (QXEventCalendarCell,
// QXEventLocationCell); their folder registers the pairs with registerCell(), so the
// compose framework needs none of their classes. Every other item gets the base's cell.
class QXPostDataSource : public QXSectionDataSource
{
    Q_OBJECT

public:
    /// Whether an item is of the registered kind.
    using ItemTest = std::function<bool(const TableItem* item)>;

    explicit QXPostDataSource(QObject* parent = nullptr);
    explicit QXPostDataSource(const QList<TableSection>& sections, QObject* parent = nullptr);
    ~QXPostDataSource() override;

    /// Items of the class `Item` get cells of `Cell`.
    template <class Item, class Cell> static void registerCell()
    {
        registerCell(
            [](const TableItem* item) { return dynamic_cast<const Item*>(item) != nullptr; },
            TableCellClass::of<Cell>());
    }
    static void registerCell(ItemTest test, TableCellClass cellClass);

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
};
