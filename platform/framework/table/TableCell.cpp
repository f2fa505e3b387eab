/*
 * A table row widget. Its content view holds text, detail and image views created on first use,
 * and the cell owns an optional accessory view and background view. The cell itself paints the
 * highlight, background colour, separator line and accessory mark. Setters call setNeedsLayout(),
 * which queues one layoutSubviews() for the next event-loop turn; a resize lays out at once.
 * attach() gives the cell its table, index path and separator colour, and showsHighlight() decides
 * the highlighted look everywhere.
 */
#include "platform/framework/table/TableCell.h"

#include "platform/framework/table/TableTextItem.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

const QColor kBlueTop(5, 140, 245);
const QColor kBlueBottom(1, 93, 230);
const QColor kGrayHighlight(180, 180, 180);
const QColor kAccessoryColor(128, 128, 128);
const QColor kDetailColor(128, 128, 128);
const QColor kValue2TextColor(82, 102, 145);
constexpr int kValue2CaptionWidth = 67;

} // namespace

TableCell::TableCell(CellStyle style, QWidget* parent)
    : QWidget(parent)
    , m_cellStyle(style)
    , m_contentView(new QWidget(this))
{ }

TableCell::~TableCell() = default;

// The object is not consulted here: every row gets the table's rowHeight(), or kDefaultRowHeight
// when there is no table.
qreal TableCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    return tableView ? tableView->rowHeight() : kDefaultRowHeight;
}

TableView* TableCell::tableView() const
{
    return m_tableView;
}

void TableCell::setObject(const TableItemPtr& object)
{
    m_object = object;
    // A text item creates the label if needed; any other object only clears a label that already
    // exists.
    if (const auto* text = dynamic_cast<const TableTextItem*>(object.get())) {
        textLabel()->setText(text->text());
    } else if (m_textLabel) {
        m_textLabel->setText(QString());
    }
    setNeedsLayout();
}

// Only highlight and selection are reset; the object, labels and accessory stay until they are set
// again.
void TableCell::prepareForReuse()
{
    m_highlighted = false;
    m_selected = false;
    applyHighlight();
}

Label* TableCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label(m_contentView);
        // Font, colour and alignment are chosen once, from the style the cell was built with.
        switch (m_cellStyle) {
        case CellStyle::Value2:
            m_textLabel->setFont(Fonts::boldSystem(12));
            m_textLabel->setTextColor(kValue2TextColor);
            m_textLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case CellStyle::Subtitle:
            m_textLabel->setFont(Fonts::boldSystem(18));
            break;
        default:
            m_textLabel->setFont(Fonts::boldSystem(17));
            break;
        }
        m_textLabel->setHighlightedTextColor(Qt::white);
        // Follows the current highlight, so a label created on a selected cell is drawn
        // highlighted at once.
        m_textLabel->setHighlighted(showsHighlight());
        m_textLabel->show();
        setNeedsLayout();
    }
    return m_textLabel;
}

Label* TableCell::detailTextLabel()
{
    if (!m_detailTextLabel) {
        m_detailTextLabel = new Label(m_contentView);
        // Value2 uses a bold 15-point detail in the default colour; other styles use gray
        // 14-point, and Value1 right-aligns the detail.
        m_detailTextLabel->setFont(
            m_cellStyle == CellStyle::Value2 ? Fonts::boldSystem(15) : Fonts::system(14));
        if (m_cellStyle != CellStyle::Value2)
            m_detailTextLabel->setTextColor(kDetailColor);
        if (m_cellStyle == CellStyle::Value1)
            m_detailTextLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailTextLabel->setHighlightedTextColor(Qt::white);
        m_detailTextLabel->setHighlighted(showsHighlight());
        m_detailTextLabel->show();
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

QLabel* TableCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new QLabel(m_contentView);
        m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_imageView->setScaledContents(true);
        m_imageView->show();
        setNeedsLayout();
    }
    return m_imageView;
}

void TableCell::setAccessoryType(AccessoryType type)
{
    if (m_accessoryType == type)
        return;
    m_accessoryType = type;
    setNeedsLayout();
    update();
}

void TableCell::setAccessoryView(QWidget* view)
{
    if (m_accessoryView == view)
        return;
    // The cell owns its accessory view. The previous one is deleted, even when null is passed, and
    // the new one is reparented to the cell.
    delete m_accessoryView.data();
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    setNeedsLayout();
}

void TableCell::setBackgroundView(QWidget* view)
{
    if (m_backgroundView == view)
        return;
    delete m_backgroundView.data();
    m_backgroundView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        // Lowered under the content view, and hidden while highlighted so it does not cover the
        // highlight the cell paints.
        view->lower();
        view->setVisible(!showsHighlight());
    }
    update();
}

void TableCell::setBackgroundColor(const QColor& color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    update();
}

void TableCell::setSelectionStyle(SelectionStyle style)
{
    if (m_selectionStyle == style)
        return;
    m_selectionStyle = style;
    applyHighlight();
}

void TableCell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    applyHighlight();
}

void TableCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    applyHighlight();
}

bool TableCell::showsHighlight() const
{
    return (m_highlighted || m_selected) && m_selectionStyle != SelectionStyle::None;
}

void TableCell::applyHighlight()
{
    const bool shown = showsHighlight();
    if (m_textLabel)
        m_textLabel->setHighlighted(shown);
    if (m_detailTextLabel)
        m_detailTextLabel->setHighlighted(shown);
    if (m_backgroundView)
        m_backgroundView->setVisible(!shown);
    update();
}

void TableCell::setNeedsLayout()
{
    // Coalesces repeated calls: any number of calls before the queued one runs lead to a single
    // layout. The timer is tied to this cell, so it does not fire after the cell is destroyed.
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, [this] { layoutIfNeeded(); });
}

void TableCell::layoutIfNeeded()
{
    // A layout that already ran, for example from a resize, has cleared the flag, so the queued
    // call does nothing.
    if (!m_layoutPending)
        return;
    layoutSubviews();
}

void TableCell::layoutSubviews()
{
    m_layoutPending = false;
    // A valid separator colour reserves the bottom pixel row: a 44-high cell gets a 43-high
    // content view.
    const int separator = m_separatorColor.isValid() ? 1 : 0;
    const bool hasAccessory = m_accessoryView || m_accessoryType != AccessoryType::None;
    // The accessory column is taken out of the content width whether it holds a view or a drawn
    // mark.
    const int contentWidth = width() - (hasAccessory ? kAccessoryWidth : 0);
    m_contentView->setGeometry(0, 0, std::max(0, contentWidth), std::max(0, height() - separator));
    if (m_backgroundView)
        m_backgroundView->setGeometry(rect());
    if (m_accessoryView) {
        // An accessory view with no size yet falls back to its size hint. It is then right-aligned
        // in accessoryRect and centred vertically; right() + 1 is the rect's right edge.
        const QSize size = m_accessoryView->size().isEmpty() ? m_accessoryView->sizeHint()
                                                             : m_accessoryView->size();
        const QRect area = accessoryRect();
        m_accessoryView->setGeometry(area.right() + 1 - size.width(),
            area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    }
    layoutDefaultViews();
}

void TableCell::layoutDefaultViews()
{
    const int w = m_contentView->width();
    const int h = m_contentView->height();
    int x = kMargin;
    if (m_imageView && !m_imageView->pixmap().isNull()) {
        // The pixmap's device-independent size, capped to a square of the content height. In a
        // 43-high row, a 64×64 pixmap becomes 43×43, while a 30×30 one keeps its size and sits at
        // y = (43 − 30) / 2 = 6.
        const QSize size
            = m_imageView->pixmap().deviceIndependentSize().toSize().boundedTo(QSize(h, h));
        m_imageView->setGeometry(kMargin, (h - size.height()) / 2, size.width(), size.height());
        x = m_imageView->geometry().right() + 1 + kMargin;
    } else if (m_imageView) {
        // An image view with no pixmap is collapsed, so it leaves no gap before the text.
        m_imageView->setGeometry(0, 0, 0, 0);
    }
    const int textWidth = std::max(0, w - x - kMargin);
    const bool hasDetail = m_detailTextLabel && !m_detailTextLabel->text().isEmpty();
    switch (m_cellStyle) {
    case CellStyle::Subtitle: {
        const qreal textHeight
            = m_textLabel ? m_textLabel->sizeThatFits(QSizeF(textWidth, 0)).height() : 0;
        const qreal detailHeight
            = hasDetail ? m_detailTextLabel->sizeThatFits(QSizeF(textWidth, 0)).height() : 0;
        // Centres text and detail as a pair: with h 43, text 22 and detail 17, top is 2 and the
        // detail starts at 24.
        const int top = int((h - textHeight - detailHeight) / 2);
        if (m_textLabel)
            m_textLabel->setGeometry(x, top, textWidth, int(textHeight));
        if (m_detailTextLabel)
            m_detailTextLabel->setGeometry(x, top + int(textHeight), textWidth, int(detailHeight));
        break;
    }
    case CellStyle::Value1:
        // Both labels cover the same rect; the detail's right alignment from detailTextLabel puts
        // it at the far end.
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, textWidth, h);
        if (m_detailTextLabel)
            m_detailTextLabel->setGeometry(x, 0, textWidth, h);
        break;
    case CellStyle::Value2:
        // A fixed 67-pixel caption at kMargin; the value starts 6 pixels after it and takes the
        // rest of the width.
        if (m_textLabel)
            m_textLabel->setGeometry(kMargin, 0, kValue2CaptionWidth, h);
        if (m_detailTextLabel) {
            const int left = kMargin + kValue2CaptionWidth + 6;
            m_detailTextLabel->setGeometry(left, 0, std::max(0, w - left - kMargin), h);
        }
        break;
    case CellStyle::Default:
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, textWidth, h);
        if (m_detailTextLabel)
            m_detailTextLabel->setGeometry(0, 0, 0, 0);
        break;
    }
}

QRect TableCell::accessoryRect() const
{
    const int separator = m_separatorColor.isValid() ? 1 : 0;
    // kAccessoryWidth wide, ending 4 pixels before the cell's right edge, and stopping above the
    // separator row.
    return QRect(width() - kAccessoryWidth - 4, 0, kAccessoryWidth, height() - separator);
}

void TableCell::attach(TableView* tableView, const IndexPath& indexPath, const QColor& separator)
{
    m_tableView = tableView;
    m_indexPath = indexPath;
    // Repaints only when the separator colour changes; the table and index path are just stored.
    if (m_separatorColor != separator) {
        m_separatorColor = separator;
        update();
    }
}

void TableCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Lays out at once instead of queueing, so the children follow the new size in the same event.
    layoutSubviews();
}

void TableCell::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect body(0, 0, width(), height() - (m_separatorColor.isValid() ? 1 : 0));
    // The highlight takes the place of the background colour, which is painted only when there is
    // no background view.
    if (showsHighlight()) {
        if (m_selectionStyle == SelectionStyle::Blue) {
            QLinearGradient gradient(body.topLeft(), body.bottomLeft());
            gradient.setColorAt(0, kBlueTop);
            gradient.setColorAt(1, kBlueBottom);
            painter.fillRect(body, gradient);
        } else {
            // Any visible style other than Blue is filled gray.
            painter.fillRect(body, kGrayHighlight);
        }
    } else if (!m_backgroundView && m_backgroundColor.isValid()) {
        painter.fillRect(body, m_backgroundColor);
    }
    if (m_separatorColor.isValid())
        painter.fillRect(QRect(0, height() - 1, width(), 1), m_separatorColor);

    if (m_accessoryView || m_accessoryType == AccessoryType::None)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = accessoryRect();
    const QPointF c = area.center();
    // The mark is white over the highlight so it stays visible.
    QPen pen(showsHighlight() ? QColor(Qt::white) : kAccessoryColor, 3);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    QPainterPath mark;
    // A chevron for the disclosure indicator; every other type gets a check mark. Both are drawn
    // around the centre of the accessory rect.
    if (m_accessoryType == AccessoryType::DisclosureIndicator) {
        mark.moveTo(c + QPointF(-2, -5));
        mark.lineTo(c + QPointF(3, 0));
        mark.lineTo(c + QPointF(-2, 5));
    } else {
        mark.moveTo(c + QPointF(-6, 0));
        mark.lineTo(c + QPointF(-2, 5));
        mark.lineTo(c + QPointF(6, -6));
    }
    painter.drawPath(mark);
}
