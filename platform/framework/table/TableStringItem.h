#pragma once

#include "platform/framework/table/TableItem.h"

#include <QString>

// A row that is nothing but a string (action rows such as "publish a photo": the screen
// reads the string when the row is touched).
class TableStringItem final : public TableItem
{
public:
    explicit TableStringItem(const QString& string = {});
    ~TableStringItem() override;

    [[nodiscard]] static std::shared_ptr<TableStringItem> itemWithString(const QString& string);

    [[nodiscard]] const QString& string() const { return m_string; }

private:
    QString m_string;
};
