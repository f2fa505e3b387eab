/*
 * Builds one-text rows and stores the text under one key of a QVariantMap, after whatever the
 * linked item stores.
 */
#include "platform/framework/table/TableTextItem.h"

namespace {
const QString kTextKey = QStringLiteral("text");
}

TableTextItem::TableTextItem() = default;

TableTextItem::~TableTextItem() = default;

std::shared_ptr<TableTextItem> TableTextItem::itemWithText(const QString& text, const QString& url)
{
    auto item = std::make_shared<TableTextItem>();
    item->setText(text);
    item->setUrl(url);
    return item;
}

void TableTextItem::encode(QVariantMap& coder) const
{
    TableLinkedItem::encode(coder);
    // An empty text writes no key, and decode then leaves the field untouched.
    if (!m_text.isEmpty())
        coder.insert(kTextKey, m_text);
}

void TableTextItem::decode(const QVariantMap& coder)
{
    TableLinkedItem::decode(coder);
    if (coder.contains(kTextKey))
        m_text = coder.value(kTextKey).toString();
}
