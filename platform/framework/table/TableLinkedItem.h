#pragma once

#include "platform/framework/table/TableItem.h"

#include <QString>

// A row that leads somewhere: a tap opens `url` (a route), the accessory opens
// `accessoryUrl`. Either may be empty.
class TableLinkedItem : public TableItem
{
public:
    TableLinkedItem();
    ~TableLinkedItem() override;

    [[nodiscard]] const QString& url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    [[nodiscard]] const QString& accessoryUrl() const { return m_accessoryUrl; }
    void setAccessoryUrl(const QString& url) { m_accessoryUrl = url; }

    void encode(QVariantMap& coder) const override;
    void decode(const QVariantMap& coder) override;

private:
    QString m_url;
    QString m_accessoryUrl;
};
