#pragma once

#include "platform/framework/table/TableItem.h"

#include <QString>
#include <memory>

/// Which list is empty; picks the placeholder's text and whether it points to an action.
using QXEmptyListType = int;

// The single row an empty list shows in place of its content.
class QXEmptyListItem final : public TableItem
{
public:
    QXEmptyListItem();
    ~QXEmptyListItem() override;

    /// The placeholder of list `type`; an unknown type has no text and no arrow.
    [[nodiscard]] static std::shared_ptr<QXEmptyListItem> itemWithType(QXEmptyListType type);

    [[nodiscard]] const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    [[nodiscard]] bool hasArrow() const { return m_hasArrow; }
    void setHasArrow(bool hasArrow) { m_hasArrow = hasArrow; }

private:
    QString m_text;
    bool m_hasArrow = false;
};
