/*
 * A table item that pairs one user with a flag for whether the member has marked it, used for
 * picker rows that are marked and unmarked.
 */
#pragma once

#include "core/model/QXUser.h"
#include "platform/framework/table/TableItem.h"

#include <memory>

// A row of a picker: the object it shows and whether the member has marked it.
class QXSelectedObject final : public TableItem
{
public:
    explicit QXSelectedObject(QXUserPtr object)
        : m_object(std::move(object))
    { }

    [[nodiscard]] static std::shared_ptr<QXSelectedObject> initWithObject(QXUserPtr object)
    {
        return std::make_shared<QXSelectedObject>(std::move(object));
    }

    [[nodiscard]] const QXUserPtr& object() const { return m_object; }
    // Replacing the user leaves the mark as it was.
    void setObject(QXUserPtr object) { m_object = std::move(object); }
    [[nodiscard]] bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }

private:
    QXUserPtr m_object;
    // Every row starts unmarked; only setIsSelected changes the mark.
    bool m_isSelected = false;
};

using QXSelectedObjectPtr = std::shared_ptr<QXSelectedObject>;
