/*
 * Builds subtitle rows and stores them in a QVariantMap, adding the subtitle and image URL to the
 * keys the text item writes.
 */
#include "platform/framework/table/TableSubtitleItem.h"

namespace {
const QString kSubtitleKey = QStringLiteral("subtitle");
const QString kImageUrlKey = QStringLiteral("imageURL");
}

TableSubtitleItem::TableSubtitleItem() = default;

TableSubtitleItem::~TableSubtitleItem() = default;

std::shared_ptr<TableSubtitleItem> TableSubtitleItem::itemWithText(
    const QString& text, const QString& subtitle, const QString& imageUrl, const QString& url)
{
    auto item = std::make_shared<TableSubtitleItem>();
    item->setText(text);
    item->setSubtitle(subtitle);
    item->setImageUrl(imageUrl);
    item->setUrl(url);
    return item;
}

void TableSubtitleItem::encode(QVariantMap& coder) const
{
    TableTextItem::encode(coder);
    // An empty field writes no key; decode then keeps that field's current value.
    if (!m_subtitle.isEmpty())
        coder.insert(kSubtitleKey, m_subtitle);
    if (!m_imageUrl.isEmpty())
        coder.insert(kImageUrlKey, m_imageUrl);
}

void TableSubtitleItem::decode(const QVariantMap& coder)
{
    // Only keys present overwrite. defaultImage is neither written nor read, so it must be set
    // again after decoding.
    TableTextItem::decode(coder);
    if (coder.contains(kSubtitleKey))
        m_subtitle = coder.value(kSubtitleKey).toString();
    if (coder.contains(kImageUrlKey))
        m_imageUrl = coder.value(kImageUrlKey).toString();
}
