/*
 * itemWithText makes a shared item in one call; encode and decode extend the linked item's map
 * with the text.
 */
#pragma once

#include "platform/framework/table/TableLinkedItem.h"

// A row of one text, optionally leading to a route.
class TableTextItem : public TableLinkedItem
{
public:
    TableTextItem();
    ~TableTextItem() override;

    // The url goes to the linked item through setUrl.
    [[nodiscard]] static std::shared_ptr<TableTextItem> itemWithText(
        const QString& text, const QString& url = {});

    [[nodiscard]] const QString& text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

    void encode(QVariantMap& coder) const override;
    void decode(const QVariantMap& coder) override;

private:
    QString m_text;
};
