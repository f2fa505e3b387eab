/*
 * Adds the two link strings to the item archive, under their own keys, after the base item's
 * fields.
 */
#include "platform/framework/table/TableLinkedItem.h"

namespace {
const QString kUrlKey = QStringLiteral("URL");
const QString kAccessoryUrlKey = QStringLiteral("accessoryURL");
}

TableLinkedItem::TableLinkedItem() = default;

TableLinkedItem::~TableLinkedItem() = default;

void TableLinkedItem::encode(QVariantMap& coder) const
{
    // The base fields come first, as the header asks of every subclass.
    TableItem::encode(coder);
    // Empty links are not written, so decoding such an archive leaves the current link values in
    // place.
    if (!m_url.isEmpty())
        coder.insert(kUrlKey, m_url);
    if (!m_accessoryUrl.isEmpty())
        coder.insert(kAccessoryUrlKey, m_accessoryUrl);
}

void TableLinkedItem::decode(const QVariantMap& coder)
{
    TableItem::decode(coder);
    if (coder.contains(kUrlKey))
        m_url = coder.value(kUrlKey).toString();
    if (coder.contains(kAccessoryUrlKey))
        m_accessoryUrl = coder.value(kAccessoryUrlKey).toString();
}
