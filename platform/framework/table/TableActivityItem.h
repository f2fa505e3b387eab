#pragma once

#include "platform/framework/table/TableItem.h"

#include <QString>

// A row that shows a turning indicator beside a text, while part of a list is loading.
class TableActivityItem : public TableItem
{
public:
    TableActivityItem();
    ~TableActivityItem() override;

    [[nodiscard]] static std::shared_ptr<TableActivityItem> itemWithText(const QString& text);

    [[nodiscard]] const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

private:
    QString m_text;
};
