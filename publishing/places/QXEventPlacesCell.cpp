/*
 * Draws one place row and computes its height. The same title and subtitle attributes serve the
 * static height measurement and the labels' set-up, so both use the same fonts and line rules.
 * setObject fills both labels from the row's place, with subtitleFor giving the grey line.
 * layoutSubviews puts the wrapped title at the top padding and the single subtitle line at the
 * bottom padding.
 */
#include "publishing/places/QXEventPlacesCell.h"

#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"

namespace {

const QColor kSubtitleColour(128, 128, 128);

TextPainter::Attributes titleAttributes()
{
    TextPainter::Attributes attributes;
    attributes.font = Fonts::system(16, true);
    attributes.lineBreakMode = LineBreakMode::WordWrap;
    attributes.numberOfLines = 0;
    return attributes;
}

TextPainter::Attributes subtitleAttributes()
{
    TextPainter::Attributes attributes;
    attributes.font = Fonts::system(14);
    attributes.lineBreakMode = LineBreakMode::TruncateTail;
    attributes.numberOfLines = 1;
    return attributes;
}

qreal textWidth(qreal tableWidth)
{
    // This is the text width the height is measured against: the table width minus both cell
    // margins, both 10-point paddings and the accessory width.
    return tableWidth - 2 * TableCell::kMargin - 2 * QXEventPlacesCell::kPadding
        - TableCell::kAccessoryWidth;
}

} // namespace

QXEventPlacesCell::QXEventPlacesCell(QWidget* parent)
    : TableCell(CellStyle::Subtitle, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    Label* title = textLabel();
    title->setFont(titleAttributes().font);
    title->setNumberOfLines(0);
    title->setLineBreakMode(LineBreakMode::WordWrap);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label* subtitle = detailTextLabel();
    subtitle->setFont(subtitleAttributes().font);
    subtitle->setTextColor(kSubtitleColour);
    subtitle->setNumberOfLines(1);
    subtitle->setLineBreakMode(LineBreakMode::TruncateTail);
    subtitle->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

QXEventPlacesCell::~QXEventPlacesCell() = default;

QString QXEventPlacesCell::subtitleFor(const QXPlaces& place)
{
    if (!place.vicinity().isEmpty())
        return place.vicinity();
    return QStringLiteral("没有找到?将\"%1\"做为活动地址")
        .arg(BidiIsolation::isolated(place.name()));
}

qreal QXEventPlacesCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    const QXPlacesPtr place = TableObjectItem<QXPlaces>::objectOf(object);
    // Without a place or a table there is nothing to measure, so the default height is used.
    if (!place || !tableView)
        return kDefaultRowHeight;
    const qreal width = textWidth(tableView->width());
    // The typed place's sentence is measured too, so it is never clipped.
    return 2 * kPadding + TextPainter::measure(place->name(), titleAttributes(), width).height()
        + TextPainter::measure(subtitleFor(*place), subtitleAttributes(), width).height();
}

void QXEventPlacesCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    m_item = TableObjectItem<QXPlaces>::objectOf(object);
    // A row without a place clears both labels, so no earlier text stays.
    textLabel()->setText(m_item ? m_item->name() : QString());
    detailTextLabel()->setText(m_item ? subtitleFor(*m_item) : QString());
    // Layout is requested again because the title height depends on the new name.
    setNeedsLayout();
}

void QXEventPlacesCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const QRect content = contentView()->rect();
    const qreal width = content.width() - 2 * kPadding;
    const qreal titleHeight
        = m_item ? TextPainter::measure(m_item->name(), titleAttributes(), width).height() : 0;
    // One line's height is measured on a sample glyph, so the subtitle gets exactly one line
    // whatever its text.
    const qreal lineHeight
        = TextPainter::measure(QStringLiteral("国"), subtitleAttributes()).height();
    textLabel()->setGeometry(QRectF(kPadding, kPadding, width, titleHeight).toAlignedRect());
    // The subtitle is pinned to the bottom padding, so any extra row height falls between the two
    // labels.
    detailTextLabel()->setGeometry(
        QRectF(kPadding, content.height() - kPadding - lineHeight, width, lineHeight)
            .toAlignedRect());
}
