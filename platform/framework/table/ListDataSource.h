/*
 * The list is this source's whole state. The mutable items() and setItems() replace rows directly,
 * and nothing here signals the change.
 */
#pragma once

#include "platform/framework/table/TableDataSource.h"

#include <QList>

// One flat list of rows in a single section without a title.
class ListDataSource : public TableDataSource
{
    Q_OBJECT

public:
    explicit ListDataSource(QObject* parent = nullptr);
    explicit ListDataSource(const QList<TableItemPtr>& items, QObject* parent = nullptr);
    ~ListDataSource() override;

    [[nodiscard]] const QList<TableItemPtr>& items() const { return m_items; }
    [[nodiscard]] QList<TableItemPtr>& items() { return m_items; }
    void setItems(const QList<TableItemPtr>& items) { m_items = items; }

    // Reports one section even when there are no rows; callers use isEmpty() to tell that case.
    [[nodiscard]] int numberOfSections() const override { return 1; }
    [[nodiscard]] int numberOfRowsInSection(int section) const override;
    [[nodiscard]] TableItemPtr objectForRowAtIndexPath(const IndexPath& indexPath) const override;
    [[nodiscard]] IndexPath indexPathForObject(const TableItemPtr& object) const override;
    [[nodiscard]] bool isEmpty() const override { return m_items.isEmpty(); }

private:
    // Shared item pointers in row order; nothing stops the same item appearing twice.
    QList<TableItemPtr> m_items;
};
