/*
 * Keyed archiving for the shared user info of a row, which subclasses extend by calling these
 * first.
 */
#include "platform/framework/table/TableItem.h"

namespace {
const QString kUserInfoKey = QStringLiteral("userInfo");
}

TableItem::TableItem() = default;

TableItem::~TableItem() = default;

void TableItem::encode(QVariantMap& coder) const
{
    // An invalid variant is left out, so decoding such an archive keeps whatever info the item
    // already has.
    if (m_userInfo.isValid())
        coder.insert(kUserInfoKey, m_userInfo);
}

void TableItem::decode(const QVariantMap& coder)
{
    if (coder.contains(kUserInfoKey))
        m_userInfo = coder.value(kUserInfoKey);
}
