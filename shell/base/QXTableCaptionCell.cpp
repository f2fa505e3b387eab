/*
 * Lays out a caption row: the cell builds two click-through styled labels, setObject() fills them
 * from a QXTableCaptionItem, and layoutSubviews() sizes each to its style's line height and
 * centres it on the fixed row.
 */
#include "shell/base/QXTableCaptionCell.h"

#include "platform/framework/StyledView.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Fonts.h"
#include "shell/base/QXTableCaptionItem.h"

#include <QFontMetricsF>

namespace {

StyledView* makeLabel(const QString& styleName, QWidget* parent)
{
    auto* label = new StyledView(parent);
    label->setStyleName(styleName);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The line height of a label's text style (the sheet's default text without one).
int lineHeight(const StyledView* label)
{
    const StylePtr style = label->viewStyle();
    const TextStyle* text = style ? style->part<TextStyle>() : nullptr;
    const QFont font = text ? text->params().font : Fonts::system(Fonts::kDefaultPixelSize);
    // Rounds up so a fractional line is never clipped; a metrics height of 17.3 gives 18.
    return int(std::ceil(QFontMetricsF(font).height()));
}

} // namespace

QXTableCaptionCell::QXTableCaptionCell(CellStyle style, QWidget* parent)
    : TableLinkedItemCell(CellStyle::Value2, parent)
    , m_captionLabel(makeLabel(QStringLiteral("cellCaptionStyle"), contentView()))
    , m_contentLabel(makeLabel(QStringLiteral("cellContentStyle"), contentView()))
{ }

QXTableCaptionCell::~QXTableCaptionCell() = default;

// Every row is 44 high, whatever the item.
qreal QXTableCaptionCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    return kRowHeight;
}

void QXTableCaptionCell::setObject(const TableItemPtr& object)
{
    TableLinkedItemCell::setObject(object);
    const auto* item = dynamic_cast<const QXTableCaptionItem*>(object.get());
    // An item of another kind empties both labels instead of leaving a reused cell's old text.
    m_captionLabel->setText(item ? item->caption() : QString());
    m_contentLabel->setText(item ? item->content() : QString());
}

void QXTableCaptionCell::layoutSubviews()
{
    TableLinkedItemCell::layoutSubviews();
    const int captionHeight = lineHeight(m_captionLabel);
    const int contentHeight = lineHeight(m_contentLabel);
    m_captionLabel->setGeometry(
        kCaptionLeft, (kRowHeight - captionHeight) / 2, kCaptionWidth, captionHeight);
    // The content starts at 10 + 30 + 8 = 48; with a line height of 18, both labels sit at y = (44
    // - 18) / 2 = 13.
    m_contentLabel->setGeometry(kCaptionLeft + kCaptionWidth + kGap,
        (kRowHeight - contentHeight) / 2, kContentWidth, contentHeight);
}
