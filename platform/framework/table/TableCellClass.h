#pragma once

#include "platform/framework/table/TableCell.h"

#include <QByteArray>
#include <concepts>
#include <typeinfo>

// A cell class as a value: how to make one and how high its row is for an item. Data
// sources answer it per item; the table pools cells by its identifier.
class TableCellClass final
{
public:
    using Factory = TableCell* (*)();
    using RowHeight = qreal (*)(const TableView*, const TableItemPtr&);

    TableCellClass() = default;

    template <std::derived_from<TableCell> Cell> [[nodiscard]] static TableCellClass of()
    {
        return TableCellClass(
            QByteArray(typeid(Cell).name()), []() -> TableCell* { return new Cell(); },
            &Cell::rowHeightForObject);
    }

    [[nodiscard]] bool isValid() const { return m_factory != nullptr; }
    [[nodiscard]] const QByteArray& identifier() const { return m_identifier; }
    template <std::derived_from<TableCell> Cell> [[nodiscard]] bool is() const
    {
        return m_identifier == QByteArray(typeid(Cell).name());
    }

    /// A new cell, its reuse identifier set.
    [[nodiscard]] TableCell* create() const;
    [[nodiscard]] qreal rowHeight(const TableView* tableView, const TableItemPtr& object) const;

    friend bool operator==(const TableCellClass& a, const TableCellClass& b)
    {
        return a.m_identifier == b.m_identifier;
    }

private:
    TableCellClass(QByteArray identifier, Factory factory, RowHeight rowHeight)
        : m_identifier(std::move(identifier))
        , m_factory(factory)
        , m_rowHeight(rowHeight)
    { }

    QByteArray m_identifier;
    Factory m_factory = nullptr;
    RowHeight m_rowHeight = nullptr;
};
