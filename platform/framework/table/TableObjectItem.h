#pragma once

#include "platform/framework/table/TableItem.h"

#include <memory>

// A row that shows a model object as it is (a user, a medium): the cell reads the object.
// The object is shared, so a row updated in place shows the change when redrawn.
template <class T> class TableObjectItem final : public TableItem
{
public:
    explicit TableObjectItem(std::shared_ptr<T> object)
        : m_object(std::move(object))
    { }

    [[nodiscard]] static std::shared_ptr<TableObjectItem> itemWithObject(std::shared_ptr<T> object)
    {
        return std::make_shared<TableObjectItem>(std::move(object));
    }

    [[nodiscard]] const std::shared_ptr<T>& object() const { return m_object; }

    /// The object of `item` when it is a row of T, else null.
    [[nodiscard]] static std::shared_ptr<T> objectOf(const TableItemPtr& item)
    {
        auto* row = dynamic_cast<const TableObjectItem*>(item.get());
        return row ? row->m_object : nullptr;
    }

private:
    std::shared_ptr<T> m_object;
};
