/*
 * Keeps a destination row's badge alongside the subtitle item's fields and carries it through
 * encode and decode under the key "bagde".
 */
#include "shell/menu/QXMenuLinkItem.h"

#include <QVariantMap>

QXMenuLinkItem::QXMenuLinkItem() = default;

QXMenuLinkItem::~QXMenuLinkItem() = default;

std::shared_ptr<QXMenuLinkItem> QXMenuLinkItem::itemWithText(
    const QString& text, const QString& subtitle, const QString& url)
{
    auto item = std::make_shared<QXMenuLinkItem>();
    item->setText(text);
    item->setSubtitle(subtitle);
    item->setUrl(url);
    return item;
}

void QXMenuLinkItem::encode(QVariantMap& coder) const
{
    TableSubtitleItem::encode(coder);
    coder.insert(QStringLiteral("bagde"), m_bagde);
}

void QXMenuLinkItem::decode(const QVariantMap& coder)
{
    TableSubtitleItem::decode(coder);
    // A map without the key leaves the current badge unchanged.
    if (coder.contains(QStringLiteral("bagde")))
        m_bagde = coder.value(QStringLiteral("bagde")).toString();
}
