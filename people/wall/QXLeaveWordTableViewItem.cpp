/*
 * Builds the table item for one wall post. It holds the post and its styled text, and the row's
 * link is kept by the base class through setUrl().
 */
#include "people/wall/QXLeaveWordTableViewItem.h"

QXLeaveWordTableViewItem::QXLeaveWordTableViewItem(
    QXMediaPtr object, StyledTextPtr text, const QString& url)
    : m_object(std::move(object))
    , m_text(std::move(text))
{
    setUrl(url);
}

QXLeaveWordTableViewItem::~QXLeaveWordTableViewItem() = default;

QXLeaveWordTableViewItemPtr QXLeaveWordTableViewItem::itemWithObject(
    const QXMediaPtr& object, const StyledTextPtr& text, const QString& url)
{
    return std::make_shared<QXLeaveWordTableViewItem>(object, text, url);
}

QXLeaveWordTableViewItemPtr QXLeaveWordTableViewItem::itemWithObject(
    const QXMediaPtr& object, const StyledTextPtr& text)
{
    // Passes an empty URL, so URL() answers empty for a row made this way.
    return itemWithObject(object, text, QString());
}
