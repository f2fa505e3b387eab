/*
 * A horizontal pager. Its pages sit side by side in one content widget that is shifted left by the
 * offset, and that offset is the state currentPage, dragging and the wheel all read. A drag moves
 * the content directly, with resistance past either end. A release picks the start page or a
 * neighbour and animates there, and the end of each animation applies the target offset exactly.
 * An event filter on the content keeps the offset and didScroll in step with each animated frame.
 */
#include "account/onboarding/help/HelpPagingView.h"

#include "platform/kit/Animator.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

// Past either end the pages follow the finger only this much.
constexpr qreal kEdgeResistance = 0.3;
// A drag must cover more than this fraction of the width to turn the page.
constexpr qreal kTurnFraction = 0.2;

} // namespace

HelpPagingView::HelpPagingView(QWidget* parent)
    : QWidget(parent)
{
    m_content = new QWidget(this);
    // The content and its pages let mouse events pass through, so presses reach this view's own
    // handlers.
    m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // While the pages settle, each frame's position is the offset.
    m_content->installEventFilter(this);
}

HelpPagingView::~HelpPagingView() = default;

void HelpPagingView::addPage(QWidget* page)
{
    // Reparented into the content, so the content's deletion takes the page with it.
    page->setParent(m_content);
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pages.append(page);
    layoutPages();
    page->show();
}

int HelpPagingView::currentPage() const
{
    if (width() <= 0 || m_pages.isEmpty())
        return 0;
    // Example: width 320 and offset 500 round 1.5625 up to page 2, which is then clamped to the
    // last page.
    const int page = int(std::lround(m_offset / width()));
    return qBound(0, page, pageCount() - 1);
}

qreal HelpPagingView::maximumOffset() const
{
    // Never negative: with no pages, or with one, the maximum is 0.
    return qMax<qreal>(0, (pageCount() - 1) * width());
}

void HelpPagingView::scrollToPage(int page, bool animated)
{
    // Clamped to the pages that exist; with no pages any request becomes page 0.
    setContentOffsetX(qBound(0, page, qMax(0, pageCount() - 1)) * qreal(width()), animated);
}

void HelpPagingView::setContentOffsetX(qreal offset, bool animated)
{
    // The immediate path stops any slide, applies the offset and notifies at once.
    if (!animated) {
        Animator::finishAll(m_content);
        m_offset = offset;
        m_content->move(-qRound(offset), 0);
        emit didScroll(m_offset);
        return;
    }
    // The guard makes a completion that fires after this view is gone do nothing.
    const QPointer<HelpPagingView> self(this);
    // The animation moves only the content. Its completion runs this method again without
    // animation, so the offset ends exactly on the target and didScroll reports it.
    AnimationOptions options = AnimationOptions::lasting(kSettleMs, [self, offset] {
        if (self)
            self->setContentOffsetX(offset, false);
    });
    Animator::moveTo(m_content, QPoint(-qRound(offset), 0), std::move(options));
}

bool HelpPagingView::eventFilter(QObject* watched, QEvent* event)
{
    // Only frames that change the rounded offset update it, so the move made by the immediate
    // path, which already matches, is not reported twice.
    if (watched == m_content && event->type() == QEvent::Move
        && -m_content->x() != qRound(m_offset)) {
        m_offset = -m_content->x();
        emit didScroll(m_offset);
    }
    return QWidget::eventFilter(watched, event);
}

void HelpPagingView::layoutPages()
{
    const int w = width();
    const int h = height();
    // At least 1 wide, so a pager with no pages still has a valid content size.
    m_content->resize(qMax(1, w * pageCount()), h);
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i))
            m_pages.at(i)->setGeometry(i * w, 0, w, h);
    }
}

void HelpPagingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int page = currentPage();
    layoutPages();
    // Keeps the page in view across a resize by moving to that page's offset at the new width.
    setContentOffsetX(page * qreal(width()));
}

void HelpPagingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press stops any settle animation, so the drag starts from where the pages are.
    Animator::finishAll(m_content);
    m_dragging = true;
    m_pressPos = event->position().toPoint();
    m_pressOffset = m_offset;
}

void HelpPagingView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    qreal offset = m_pressOffset - (event->position().x() - m_pressPos.x());
    // Example: dragging 100 points right on the first page gives offset -100, which becomes -30.
    if (offset < 0)
        offset *= kEdgeResistance;
    else if (offset > maximumOffset())
        offset = maximumOffset() + (offset - maximumOffset()) * kEdgeResistance;
    setContentOffsetX(offset);
}

void HelpPagingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // The start page comes from the offset at press time. Example: width 320 and start page 1
    // (offset 320); a drag to offset 400 moves 80, more than 64, so the target is page 2, while a
    // move of 50 stays on page 1.
    const int start = int(std::lround(m_pressOffset / qMax(1, width())));
    const qreal moved = m_offset - m_pressOffset;
    int target = start;
    if (moved > width() * kTurnFraction)
        target = start + 1;
    else if (moved < -width() * kTurnFraction)
        target = start - 1;
    // scrollToPage clamps, so a drag past either end settles back on the first or last page.
    scrollToPage(target, true);
}

void HelpPagingView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // The larger of the two axes decides, so both horizontal and vertical wheels turn pages.
    const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (step == 0)
        return;
    // A negative step turns to the next page and a positive one to the previous page; a zero step
    // has already returned without accepting the event.
    scrollToPage(currentPage() + (step < 0 ? 1 : -1), true);
    event->accept();
}
