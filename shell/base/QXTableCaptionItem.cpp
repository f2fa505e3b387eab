/*
 * Builds caption items in one call from their caption, content and two links.
 */
#include "shell/base/QXTableCaptionItem.h"

QXTableCaptionItem::QXTableCaptionItem() = default;

QXTableCaptionItem::~QXTableCaptionItem() = default;

std::shared_ptr<QXTableCaptionItem> QXTableCaptionItem::itemWithCaption(
    const QString& caption, const QString& content, const QString& url, const QString& accessoryUrl)
{
    // Link arguments the caller leaves out arrive as empty strings.
    auto item = std::make_shared<QXTableCaptionItem>();
    item->setCaption(caption);
    item->setContent(content);
    item->setUrl(url);
    item->setAccessoryUrl(accessoryUrl);
    return item;
}
