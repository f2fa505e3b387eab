/*
 * Shows one hot medium as a row of styled text inside fixed margins and padding. itemForMedium
 * builds the row's item from the author's nickname and the body. rowHeightForObject lays that text
 * out at the table's width less two margins and derives the row height from it. layoutSubviews
 * gives the text view the same margins, so the measured width and the drawn width match. Links in
 * the text open through AppMap.
 */
#include "content/hotmedia/MediaRowCell.h"

#include "core/navigation/AppMap.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableView.h"

#include <cmath>

MediaRowCell::MediaRowCell()
    : TableCell(CellStyle::Default)
    , m_view(new StyledTextView(contentView()))
{
    m_view->setLinkHandler(this, [](const QString& url) { AppMap::map()->openUrl(url); });
}

MediaRowCell::~MediaRowCell() = default;

QXEntityTableViewItemPtr MediaRowCell::itemForMedium(const QXMediaPtr& medium)
{
    if (!medium)
        return nullptr;
    // A medium with no creator, or a creator with an empty nickname, shows its body alone;
    // otherwise the row reads "name：body", joined by a full-width colon.
    const QString name = medium->creator() ? medium->creator()->nickname() : QString();
    const QString text
        = name.isEmpty() ? medium->body() : QStringLiteral("%1：%2").arg(name, medium->body());
    return QXEntityTableViewItem::itemWithObject(medium, StyledText::fromPlainText(text));
}

qreal MediaRowCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const QXEntityTableViewItem*>(object.get());
    // A row that is not an entity item, has no text, or has no table gets kDefaultRowHeight.
    if (!item || !item->text() || !tableView)
        return kDefaultRowHeight;
    item->text()->layout(tableView->width() - 2 * kMargin);
    // A text height of 41.2 rounds up to 42, plus 2 × 8 padding, giving a row of 58.
    return std::ceil(item->text()->height()) + 2 * kPadding;
}

void MediaRowCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const auto* item = dynamic_cast<const QXEntityTableViewItem*>(object.get());
    // Another kind of item clears the text, so a reused cell shows nothing from its last row.
    m_view->setStyledText(item ? item->text() : nullptr);
    // What the row says, for a reader and for a script's taps.
    m_view->setAccessibleName(item && item->text() ? item->text()->plainText() : QString());
}

void MediaRowCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    m_view->setGeometry(kMargin, kPadding, contentView()->width() - 2 * kMargin,
        contentView()->height() - 2 * kPadding);
}
