#pragma once

#include "platform/framework/table/ListDataSource.h"

// The base of the app's flat list sources: the shell's control and caption items get
// their cells, and an empty list shows the "list_none" picture.
//
// Subclasses map their own item classes first (their rows, strings to function rows,
// the load-more item, empty-list rows) and end with this class's answer; they rebuild
// their items from the model in tableViewDidLoadModel(), adding a load-more item
// titled "更多" while the model has more.
class QXListDataSource : public ListDataSource
{
    Q_OBJECT

public:
    static constexpr const char* kEmptyImage = "list_none@2x.png";

    explicit QXListDataSource(QObject* parent = nullptr);
    explicit QXListDataSource(const QList<TableItemPtr>& items, QObject* parent = nullptr);
    ~QXListDataSource() override;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    [[nodiscard]] QString imageForEmpty() const override;
};
