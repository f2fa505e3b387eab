/*
 * Scrolls a content child sideways. Scroller owns the position and its bounds and calls place() on
 * each move, which sets the child's x to minus the offset. TouchArbiter reports horizontal presses
 * and drags: a press stops any fling, and drags feed the scroller. The bounds depend on both
 * widths, so they are re-synced before each drag and before any offset is set.
 */
#include "platform/kit/HorizontalScrollView.h"

#include "platform/kit/Scroller.h"
#include "platform/kit/TouchArbiter.h"

#include <algorithm>

HorizontalScrollView::HorizontalScrollView(QWidget* parent)
    : QWidget(parent)
    , m_content(new QWidget(this))
    , m_scroller(new Scroller(this))
    , m_arbiter(new TouchArbiter(this, TouchArbiter::Axis::Horizontal))
{
    m_scroller->setMovedHandler([this](qreal position) { place(position); });
    using Touch = TouchArbiter::Touch;
    constexpr auto kAxis = TouchArbiter::Axis::Horizontal;
    m_arbiter->setPressHandler([this](const Touch&) { m_scroller->stop(); });
    m_arbiter->setDragHandlers(
        [this](const Touch& touch) {
            syncBounds();
            m_scroller->beginDrag(touch.timestamp);
        },
        [this](const Touch& touch) { m_scroller->dragBy(-touch.delta(kAxis), touch.timestamp); },
        [this](const Touch& touch) {
            // The last movement is applied before endDrag(), so the fling starts from it.
            m_scroller->dragBy(-touch.delta(kAxis), touch.timestamp);
            m_scroller->endDrag(touch.timestamp);
        });
}

HorizontalScrollView::~HorizontalScrollView() = default;

void HorizontalScrollView::setContentWidth(int width)
{
    m_contentWidth = std::max(width, 0);
    syncBounds();
    setContentOffset(contentOffset());
}

qreal HorizontalScrollView::contentOffset() const
{
    return m_scroller->position();
}

void HorizontalScrollView::setContentOffset(qreal offset)
{
    syncBounds();
    const qreal clamped = std::clamp(offset, m_scroller->minimum(), m_scroller->maximum());
    m_scroller->setPosition(clamped);
    place(clamped);
}

void HorizontalScrollView::resizeEvent(QResizeEvent*)
{
    // The largest offset depends on the view's width, so a resize re-clamps the offset.
    setContentOffset(contentOffset());
}

void HorizontalScrollView::syncBounds()
{
    // A content width of 500 in a 320-wide view scrolls 0 to 180. Narrower content does not
    // scroll.
    m_scroller->setBounds(0, std::max(0, m_contentWidth - width()));
}

void HorizontalScrollView::place(qreal offset)
{
    // The content is at least as wide as the view; qRound snaps it to whole pixels.
    m_content->setGeometry(-qRound(offset), 0, std::max(m_contentWidth, width()), height());
}
