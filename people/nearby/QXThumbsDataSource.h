#pragma once

#include "platform/framework/table/TableDataSource.h"

#include <memory>

class NearByUserSource;
class QXThumbsTableViewCellDelegate;
class TableMoreButtonItem;

// The rows of the nearby grid: one row per `columnCount` users (the row's item is its
// first user), then, while the server has more, a load-more row. The cells of user rows
// report touched tiles to the given delegate.
class QXThumbsDataSource final : public TableDataSource
{
    Q_OBJECT

public:
    static constexpr int kDefaultColumns = 4;

    QXThumbsDataSource(NearByUserSource* source, QXThumbsTableViewCellDelegate* delegate,
        QObject* parent = nullptr);
    ~QXThumbsDataSource() override;

    [[nodiscard]] NearByUserSource* photoSource() const;

    /// Columns that fit a table `width` points wide: 4 on a 320-point screen.
    [[nodiscard]] static int columnCountForWidth(int width);
    [[nodiscard]] int columnCount() const { return m_columns; }

    /// The server has users past those loaded.
    [[nodiscard]] bool hasMoreToLoad() const;

    [[nodiscard]] int numberOfSections() const override { return 1; }
    [[nodiscard]] int numberOfRowsInSection(int section) const override;
    [[nodiscard]] TableItemPtr objectForRowAtIndexPath(const IndexPath& indexPath) const override;
    [[nodiscard]] IndexPath indexPathForObject(const TableItemPtr& object) const override;
    [[nodiscard]] bool isEmpty() const override;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void cellWillAppear(TableView* tableView, TableCell* cell, const IndexPath& indexPath) override;
    void tableViewDidLoadModel(TableView* tableView) override;

    [[nodiscard]] QString titleForEmpty() const override;
    [[nodiscard]] QString subtitleForEmpty() const override;
    [[nodiscard]] QString titleForError(const ModelError& error) const override;
    [[nodiscard]] QString subtitleForError(const ModelError& error) const override;

private:
    [[nodiscard]] int userRows() const;

    QXThumbsTableViewCellDelegate* m_cellDelegate;
    std::shared_ptr<TableMoreButtonItem> m_moreItem;
    int m_columns = kDefaultColumns;
};
