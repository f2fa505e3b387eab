/*
 * Lays out side-by-side wheels (components), each a list of title rows scrolled vertically by its
 * own Scroller, whose position is a pixel offset: row r rests at offset r × rowHeight(), which
 * puts it in the centred selection band. A mouse press picks the wheel under it and stops that
 * wheel. The TouchArbiter's drag handlers then feed the wheel's Scroller, and a press with no drag
 * is taken as a tap that turns to the tapped row. When a Scroller stops, wheelStopped() rounds its
 * position to a row and settle() records it, pins the offset exactly and emits rowSelected only
 * for user-driven turns. Painting draws the background, band, visible rows, edge fade, band lines
 * and column separators.
 */
#include "platform/kit/PickerView.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Scroller.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// Beyond its ends a wheel follows the finger at this fraction.
constexpr double kOverscrollResistance = 0.4;
// Pixel size of the widget font, used for titles whenever no row view is set.
constexpr int kFontPixelSize = 20;

const QColor kBackground(0xf4, 0xf4, 0xf6);
const QColor kText(0x1a, 0x1a, 0x1a);
const QColor kBandFill(0x5a, 0x8f, 0xd8, 48);
const QColor kBandLine(0x5a, 0x8f, 0xd8, 150);
const QColor kSeparator(0xc8, 0xc8, 0xcc);

} // namespace

PickerView::PickerView(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rect with kBackground first, so Qt need not clear the widget
    // beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(Fonts::system(kFontPixelSize));
    m_rowLook.textColor = kText;
    resize(320, kDefaultHeight);
    setupTouches();
}

PickerView::~PickerView() = default;

void PickerView::setRowView(const RowView& view)
{
    m_rowView = view;
    // Each wheel's offset was computed with the old row height, so every selected row is re-pinned
    // under the new geometry, without emitting rowSelected.
    resettleWheels();
}

void PickerView::setRowHeight(int height)
{
    m_rowHeight = std::max(height, 1);
    // Heights below 1 become 1, which keeps divisions by rowHeight() in rowAt() and the snap away
    // from zero; e.g. a selected row 3 at height 40 sits at offset 120 and becomes 96 after a
    // change to 32.
    resettleWheels();
}

void PickerView::resettleWheels()
{
    // The wheels' positions are in pixels: put each selected row back into the band.
    for (int c = 0; c < numberOfComponents(); ++c)
        settle(c, m_wheels[c].selected, false);
}

int PickerView::rowHeight() const
{
    // A row view with a positive height overrides the plain row height.
    return m_rowView && m_rowView->size.height() > 0 ? m_rowView->size.height() : m_rowHeight;
}

QRect PickerView::titleRectForRow(int row, int component) const
{
    const QRect rowRect = rectForRow(row, component);
    // Plain rows use the full row minus a 6-pixel inset on each side.
    if (!m_rowView)
        return rowRect.adjusted(6, 0, -6, 0);
    // The row view is centred in its column and labelFrame is taken relative to its top-left; e.g.
    // column width 200 and view width 120 put the view 40 pixels in.
    const int left = rowRect.left() + (rowRect.width() - m_rowView->size.width()) / 2;
    return m_rowView->labelFrame.translated(left, rowRect.top());
}

void PickerView::setNumberOfComponents(int count)
{
    count = std::max(count, 0);
    // Dropping wheels deletes their scrollers, and a drag on a dropped wheel is forgotten so later
    // touch handlers ignore it.
    while (m_wheels.size() > count)
        delete m_wheels.takeLast().scroller;
    while (m_wheels.size() < count)
        addWheel();
    if (m_drag.component >= count)
        m_drag = Drag();
    update();
}

void PickerView::setRowLook(const RowLook& look)
{
    m_rowLook = look;
    update();
}

void PickerView::setComponentWidths(const QList<int>& widths)
{
    m_widths = widths;
    update();
}

void PickerView::setRows(int component, const QStringList& titles)
{
    if (!isValid(component))
        return;
    stopAnimation(component);
    if (m_drag.component == component)
        m_drag = Drag();
    Wheel& wheel = m_wheels[component];
    wheel.rows = titles;
    // Keeps the current selection when it still indexes the new titles, falls back to row 0
    // otherwise, and uses -1 for an empty wheel; settle() is called without notification.
    int row = wheel.selected;
    if (titles.isEmpty())
        row = -1;
    else if (row < 0 || row >= titles.size())
        row = 0;
    settle(component, row, false);
}

QStringList PickerView::rows(int component) const
{
    return isValid(component) ? m_wheels[component].rows : QStringList();
}

int PickerView::numberOfRows(int component) const
{
    return isValid(component) ? int(m_wheels[component].rows.size()) : 0;
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (!isValid(component) || m_wheels[component].rows.isEmpty())
        return;
    row = std::clamp(row, 0, numberOfRows(component) - 1);
    stopAnimation(component);
    if (m_drag.component == component)
        m_drag = Drag();
    // An animated selection turns with notify false, so the later stop settles the row without
    // emitting rowSelected.
    if (animated)
        turnTo(component, row, kSnapMs, false);
    else
        settle(component, row, false);
}

int PickerView::selectedRow(int component) const
{
    return isValid(component) ? m_wheels[component].selected : -1;
}

QString PickerView::selectedTitle(int component) const
{
    const int row = selectedRow(component);
    return row >= 0 ? m_wheels[component].rows.at(row) : QString();
}

bool PickerView::isMoving(int component) const
{
    if (!isValid(component))
        return false;
    return m_drag.component == component || m_wheels[component].scroller->isMoving();
}

QRect PickerView::componentRect(int component) const
{
    if (!isValid(component))
        return {};
    const int count = numberOfComponents();
    // Widths act as weights, missing ones count 1 and negatives 0. E.g. widths {2,1} over three
    // components and width 300 give weights {2,1,1}, total 4, columns 0–150, 150–225 and 225–300;
    // the last column always ends at width() to absorb rounding.
    QList<int> weights = m_widths.mid(0, count);
    while (weights.size() < count)
        weights.append(1);
    int total = 0;
    for (int w : weights)
        total += std::max(w, 0);
    if (total <= 0)
        return {};
    int left = 0;
    for (int i = 0; i < component; ++i)
        left += width() * std::max(weights[i], 0) / total;
    const int right = component == count - 1
        ? width()
        : left + width() * std::max(weights[component], 0) / total;
    return QRect(left, 0, right - left, height());
}

QRect PickerView::rectForRow(int row, int component) const
{
    if (!isValid(component))
        return {};
    const QRect column = componentRect(component);
    // E.g. height 200 and row height 40 give bandTop 80; row 2 at offset 80 then has top 80,
    // exactly in the band.
    const double top = bandTop() + row * double(rowHeight()) - offset(component);
    return QRect(column.left(), int(std::lround(top)), column.width(), rowHeight());
}

QRect PickerView::selectionBand() const
{
    return QRect(0, int(std::lround(bandTop())), width(), rowHeight());
}

QSize PickerView::sizeHint() const
{
    return { 320, kDefaultHeight };
}

QList<TextTargetSource::Target> PickerView::textTargets() const
{
    QList<Target> targets;
    for (int c = 0; c < numberOfComponents(); ++c) {
        const QStringList& titles = m_wheels[c].rows;
        for (int r = 0; r < titles.size(); ++r) {
            const QRect visible = rectForRow(r, c).intersected(rect());
            // Only rows at least half inside the widget are offered as text targets.
            if (visible.height() >= rowHeight() / 2)
                targets.append({ titles.at(r), visible });
        }
    }
    return targets;
}

bool PickerView::isValid(int component) const
{
    return component >= 0 && component < m_wheels.size();
}

int PickerView::componentAt(const QPointF& point) const
{
    for (int c = 0; c < numberOfComponents(); ++c) {
        const QRect column = componentRect(c);
        // Columns are half-open, so a point on a boundary belongs to the right-hand column.
        if (point.x() >= column.left() && point.x() < column.left() + column.width())
            return c;
    }
    return -1;
}

int PickerView::rowAt(int component, double y) const
{
    // Inverse of rectForRow: with bandTop 80, offset 80 and row height 40, y = 100 gives position
    // 100 and row 2; points above row 0 or past the last row give -1.
    const double position = y - bandTop() + offset(component);
    if (position < 0)
        return -1;
    const int row = int(position / rowHeight());
    return row < numberOfRows(component) ? row : -1;
}

double PickerView::maxOffset(int component) const
{
    // The offset of the last row, and 0 for an empty wheel.
    return std::max(0, numberOfRows(component) - 1) * double(rowHeight());
}

double PickerView::bandTop() const
{
    return (height() - rowHeight()) / 2.0;
}

double PickerView::offset(int component) const
{
    return m_wheels[component].scroller->position();
}

void PickerView::addWheel()
{
    Wheel wheel;
    wheel.scroller = new Scroller(this);
    wheel.scroller->setOverscrollResistance(kOverscrollResistance);
    wheel.scroller->setMovedHandler([this](qreal) { update(); });
    const Scroller* scroller = wheel.scroller;
    // The stopped handler carries the Scroller pointer, and wheelStopped() looks up which
    // component owns it when it fires.
    wheel.scroller->setStoppedHandler([this, scroller] { wheelStopped(scroller); });
    m_wheels.append(wheel);
}

void PickerView::wheelStopped(const Scroller* scroller)
{
    for (int c = 0; c < numberOfComponents(); ++c) {
        if (m_wheels[c].scroller != scroller)
            continue;
        // Rounds the resting offset to the nearest row: offset 130 with row height 40 gives 3.25,
        // so row 3, clamped to the wheel's rows.
        const int row = numberOfRows(c) > 0
            ? std::clamp(
                int(std::lround(scroller->position() / rowHeight())), 0, numberOfRows(c) - 1)
            : -1;
        // The notify flag set by turnTo() or endDrag() decides whether this stop is reported.
        settle(c, row, m_wheels[c].notify);
        return;
    }
}

void PickerView::stopAnimation(int component)
{
    if (isValid(component))
        m_wheels[component].scroller->stop();
}

void PickerView::turnTo(int component, int row, int durationMs, bool notify)
{
    Wheel& wheel = m_wheels[component];
    wheel.notify = notify;
    // A row of -1 (empty wheel) turns to offset 0.
    wheel.scroller->scrollTo(std::max(row, 0) * double(rowHeight()), durationMs);
}

void PickerView::settle(int component, int row, bool notify)
{
    Wheel& wheel = m_wheels[component];
    // Computed before the overwrite, so rowSelected fires only for a real change to an existing
    // row.
    const bool changed = wheel.selected != row;
    wheel.selected = row;
    wheel.scroller->setPosition(std::max(row, 0) * double(rowHeight()));
    update();
    if (notify && changed && row >= 0)
        emit rowSelected(row, component);
}

void PickerView::setupTouches()
{
    // The arbiter is parented to the picker and only reports vertical drags to the three handlers.
    auto* arbiter = new TouchArbiter(this, TouchArbiter::Axis::Vertical);
    arbiter->setDragHandlers([this](const TouchArbiter::Touch& touch) { beginDrag(touch); },
        [this](const TouchArbiter::Touch& touch) { dragBy(touch); },
        [this](const TouchArbiter::Touch& touch) { endDrag(touch); });
}

void PickerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int component = componentAt(event->position());
    m_drag = Drag();
    // m_drag is already reset, so presses outside any column or on an empty wheel leave every
    // later handler inert.
    if (component < 0 || m_wheels[component].rows.isEmpty())
        return;
    // A touch catches a turning wheel where it is.
    stopAnimation(component);
    m_drag.component = component;
}

void PickerView::beginDrag(const TouchArbiter::Touch& touch)
{
    const int component = m_drag.component;
    if (!isValid(component))
        return;
    // Marks that the arbiter took the touch; dragBy() ignores touches until this is set. The
    // bounds let the Scroller resist motion past the first and last rows.
    m_drag.moved = true;
    Scroller* scroller = m_wheels[component].scroller;
    scroller->setBounds(0, maxOffset(component));
    scroller->beginDrag(touch.timestamp);
}

void PickerView::dragBy(const TouchArbiter::Touch& touch)
{
    if (m_drag.moved && isValid(m_drag.component))
        m_wheels[m_drag.component].scroller->dragBy(
            -touch.delta(TouchArbiter::Axis::Vertical), touch.timestamp);
}

void PickerView::endDrag(const TouchArbiter::Touch& touch)
{
    // Applies the last movement while m_drag still names the wheel, since dragBy() needs it.
    dragBy(touch);
    const int component = m_drag.component;
    m_drag = Drag();
    if (!isValid(component))
        return;
    Wheel& wheel = m_wheels[component];
    const int last = numberOfRows(component) - 1;
    // The wheel runs on with the drag's speed and stops on the row nearest to where
    // it would have come to rest.
    const int step = rowHeight();
    // E.g. resting at 130 with step 40 snaps to row 3, offset 120.
    wheel.scroller->setSnap({ [last, step](qreal resting) {
                                 return std::clamp(int(std::lround(resting / step)), 0, last)
                                     * qreal(step);
                             },
        kSnapMs, kMaxCoastMs });
    // A user drag reports its outcome through wheelStopped().
    wheel.notify = true;
    wheel.scroller->endDrag(touch.timestamp);
}

void PickerView::mouseReleaseEvent(QMouseEvent* event)
{
    const int component = m_drag.component;
    // When endDrag() has already cleared m_drag, the release finds no valid component and does
    // nothing.
    if (event->button() != Qt::LeftButton || !isValid(component))
        return;
    // A touch the arbiter did not take is a tap.
    const int row = rowAt(component, event->position().y());
    m_drag = Drag();
    // A tap outside the rows turns back to the current selection.
    turnTo(component, row >= 0 ? row : m_wheels[component].selected, kSnapMs, true);
}

void PickerView::wheelEvent(QWheelEvent* event)
{
    const int component = componentAt(event->position());
    // Deltas below one 120-unit notch give zero steps and are ignored; a positive delta (wheel up)
    // moves to an earlier row.
    const int steps = event->angleDelta().y() / 120;
    if (component < 0 || steps == 0 || m_wheels[component].rows.isEmpty())
        return;
    const int row
        = std::clamp(m_wheels[component].selected - steps, 0, numberOfRows(component) - 1);
    turnTo(component, row, kSnapMs, true);
    event->accept();
}

void PickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kBackground);

    const QRect band = selectionBand();
    painter.fillRect(band, kBandFill);
    for (int c = 0; c < numberOfComponents(); ++c)
        drawWheel(painter, c);

    // Rows fade out towards the top and bottom edges.
    QLinearGradient fade(0, 0, 0, height());
    QColor clear = kBackground;
    clear.setAlpha(0);
    fade.setColorAt(0.0, kBackground);
    fade.setColorAt(0.3, clear);
    fade.setColorAt(0.7, clear);
    fade.setColorAt(1.0, kBackground);
    painter.fillRect(rect(), fade);

    painter.setPen(kBandLine);
    // Half-pixel offsets keep the one-pixel lines on whole pixels.
    painter.drawLine(QPointF(0, band.top() + 0.5), QPointF(width(), band.top() + 0.5));
    painter.drawLine(QPointF(0, band.bottom() + 0.5), QPointF(width(), band.bottom() + 0.5));
    painter.setPen(kSeparator);
    for (int c = 1; c < numberOfComponents(); ++c) {
        const double x = componentRect(c).left() + 0.5;
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
}

void PickerView::drawWheel(QPainter& painter, int component) const
{
    const QRect column = componentRect(component);
    const QStringList& titles = m_wheels[component].rows;
    if (titles.isEmpty() || column.isEmpty())
        return;
    painter.save();
    painter.setClipRect(column);
    const QFont rowFont = m_rowView ? m_rowView->font : font();
    const Qt::Alignment align
        = m_rowView ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment(Qt::AlignCenter);
    painter.setFont(rowFont);
    const QFontMetrics metrics(rowFont);
    // Starts one row above the row at the top edge; when rowAt() gives -1 the loop starts at row 0
    // and skips rows above the widget.
    const int first = std::max(0, rowAt(component, 0) - 1);
    for (int r = std::max(first, 0); r < titles.size(); ++r) {
        const QRect row = rectForRow(r, component);
        // Rows grow downwards, so once one starts below the widget none further can show.
        if (row.top() > height())
            break;
        if (row.bottom() < 0)
            continue;
        const QRect textRect = titleRectForRow(r, component);
        const QString text = metrics.elidedText(titles.at(r), Qt::ElideRight, textRect.width());
        // The shadow is drawn first so the title is painted over it.
        if (m_rowLook.shadowColor.isValid()) {
            painter.setPen(m_rowLook.shadowColor);
            painter.drawText(QRectF(textRect).translated(m_rowLook.shadowOffset), align, text);
        }
        painter.setPen(m_rowLook.textColor);
        painter.drawText(textRect, align, text);
    }
    painter.restore();
}
