/*
 * A row of equal-width segments, one per title, with at most one selected. Touches come through
 * Control's tracking methods. A press highlights the segment under it, and moving keeps the
 * highlight on the segment under the finger while the touch is inside. A release inside, on a new
 * segment, selects it and sends ValueChanged. Setting the index in code only repaints. paintEvent
 * draws each segment's gradient face, title and divider inside one rounded outline.
 */
#include "platform/kit/SegmentedControl.h"

#include "platform/kit/Fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {

constexpr qreal kRadius = 7;
constexpr int kTitlePixelSize = 16;
// Faces run top to bottom: the selected one is blue, a pressed one starts darker at the top, and
// the others go white to grey.
const QColor kBorder(138, 145, 155);
const QColor kFaceTop(255, 255, 255);
const QColor kFaceBottom(226, 229, 233);
const QColor kPressedTop(210, 214, 220);
const QColor kSelectedTop(110, 162, 230);
const QColor kSelectedBottom(35, 104, 205);
const QColor kTitle(72, 78, 88);

} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : Control(parent)
    , m_titles(titles)
{
    // Starts at its size hint: 100 pixels wide per title, kDefaultHeight tall.
    resize(sizeHint());
}

SegmentedControl::~SegmentedControl() = default;

QString SegmentedControl::titleForSegmentAtIndex(int index) const
{
    // QList::value gives an empty string for an index out of range.
    return m_titles.value(index);
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    // An out-of-range index, such as -1 or 3 with three titles, clears the selection to
    // kNoSegment. No ValueChanged is sent here.
    const int selected = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QRectF SegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= numberOfSegments())
        return {};
    // The width is divided as reals, so 301 pixels over three segments gives 100.33 each, and the
    // last segment ends exactly at the right edge.
    const qreal width = qreal(this->width()) / numberOfSegments();
    return { index * width, 0, width, qreal(height()) };
}

int SegmentedControl::segmentAt(const QPointF& point) const
{
    if (!QRectF(rect()).contains(point) || m_titles.isEmpty())
        return kNoSegment;
    // Clamped because a QRectF also contains its right edge: with width 300 and three segments, x
    // = 300 would give index 3, which becomes 2.
    const int index = int(point.x() * numberOfSegments() / width());
    return std::clamp(index, 0, numberOfSegments() - 1);
}

QSize SegmentedControl::sizeHint() const
{
    // At least one segment's worth of width, so a control without titles still has a size.
    return { std::max(1, int(m_titles.size())) * 100, kDefaultHeight };
}

QList<TextTargetSource::Target> SegmentedControl::textTargets() const
{
    QList<Target> targets;
    // A hidden or disabled control offers no text targets.
    if (!isVisible() || !isEnabled())
        return targets;
    for (int i = 0; i < numberOfSegments(); ++i)
        targets.append({ m_titles.at(i), segmentRect(i).toRect() });
    return targets;
}

bool SegmentedControl::beginTracking(const QPointF& point)
{
    m_pressed = segmentAt(point);
    update();
    // Refuses the touch when the press falls outside the control or there are no titles.
    return m_pressed != kNoSegment;
}

bool SegmentedControl::continueTracking(const QPointF& point)
{
    // Dragging off the control clears the highlight; coming back highlights the segment under the
    // finger again.
    const int pressed = isTouchInside() ? segmentAt(point) : kNoSegment;
    if (pressed != m_pressed) {
        m_pressed = pressed;
        update();
    }
    return true;
}

void SegmentedControl::endTracking(const QPointF& point)
{
    const int chosen = isTouchInside() ? segmentAt(point) : kNoSegment;
    m_pressed = kNoSegment;
    update();
    // Releasing outside the control, or on the segment already selected, changes nothing and sends
    // no action.
    if (chosen == kNoSegment || chosen == m_selected)
        return;
    m_selected = chosen;
    sendActions(ControlEvent::ValueChanged);
}

void SegmentedControl::cancelTracking()
{
    m_pressed = kNoSegment;
    update();
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // Inset by half a pixel so the 1-pixel border lies on whole pixels.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(frame, kRadius, kRadius);
    // Faces are clipped to the rounded outline, which rounds the corners of the end segments.
    painter.setClipPath(outline);

    painter.setFont(Fonts::boldSystem(kTitlePixelSize));
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRectF segment = segmentRect(i);
        const bool selected = i == m_selected;
        QLinearGradient face(segment.topLeft(), segment.bottomLeft());
        face.setColorAt(0, selected ? kSelectedTop : (i == m_pressed ? kPressedTop : kFaceTop));
        face.setColorAt(1, selected ? kSelectedBottom : kFaceBottom);
        painter.fillRect(segment, face);
        painter.setPen(selected ? Qt::white : kTitle);
        painter.drawText(segment, Qt::AlignCenter, m_titles.at(i));
        // Draws a divider at each inner segment's left edge; the outline is drawn last, unclipped,
        // over all the faces.
        if (i > 0) {
            painter.setPen(QPen(kBorder, 1));
            painter.drawLine(QPointF(segment.left(), 0), QPointF(segment.left(), height()));
        }
    }
    painter.setClipping(false);
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}
