/*
 * A table cell showing one StyledText. rowHeightForObject() lays the text out to the table width
 * less both margins and adds padding. setObject() hands the text to the view, and layoutSubviews()
 * places the view with the same insets.
 */
#include "shell/list/QXStyledTextCell.h"

#include "core/navigation/AppMap.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableView.h"

#include <cmath>

QXStyledTextCell::QXStyledTextCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
    , m_view(new StyledTextView(contentView()))
{
    // Every tapped link is passed to the app's route table.
    m_view->setLinkHandler(this, [](const QString& url) { AppMap::map()->openUrl(url); });
}

QXStyledTextCell::~QXStyledTextCell() = default;

qreal QXStyledTextCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    const StyledTextPtr text = QXStyledTextItem::objectOf(object);
    if (!text || !tableView)
        return kDefaultRowHeight;
    // Layout has to run before height() is read. A text 41.2 high gives ceil 42 + 2 × 8 = 58.
    text->layout(tableView->width() - 2 * kMargin);
    return std::ceil(text->height()) + 2 * kPadding;
}

void QXStyledTextCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    m_view->setStyledText(QXStyledTextItem::objectOf(object));
}

void QXStyledTextCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    m_view->setGeometry(kMargin, kPadding, contentView()->width() - 2 * kMargin,
        contentView()->height() - 2 * kPadding);
}
