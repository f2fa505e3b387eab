/*
 * Puts a delete button over a row's content and decides when it shows. setShown() shows or hides
 * it and stores the tap action. setSwipeToDelete() arms a horizontal swipe that calls setShown()
 * itself, and reset() clears both for a reused row. Every show and hide goes through setShown(),
 * so the m_shownChanged callback sees all of them.
 */
#include "shell/list/QXRowDeleteControl.h"

#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/TouchArbiter.h"

namespace {

// A fixed frame in the content view's coordinates, used for every row.
const QRect kRowDeleteFrame(250, 20, 60, 30);

} // namespace

QXRowDeleteControl::QXRowDeleteControl(QWidget* row, QWidget* content)
    : QObject(row)
    , m_button(new Button(content))
    , m_swipe(new TouchArbiter(row, TouchArbiter::Axis::Horizontal))
{
    m_button->setTitle(QStringLiteral("删除"));
    m_button->setTitleColor(Qt::white);
    m_button->setTitleFont(Fonts::boldSystem(14));
    m_button->setBackgroundColor(QColor(204, 45, 45));
    m_button->setGeometry(kRowDeleteFrame);
    m_button->hide();
    connect(m_button, &Button::touchUpInside, this, [this] {
        // A copy: the row may be reused (and its action replaced) while this runs.
        if (const std::function<void()> onDelete = m_onDelete)
            onDelete();
    });

    // Swiping starts disabled; setSwipeToDelete() enables it only when given a non-empty action.
    m_swipe->setEnabled(false);
    using Touch = TouchArbiter::Touch;
    m_swipe->setDragHandlers([](const Touch&) {}, [](const Touch&) {},
        [this](const Touch& touch) {
            // Example: start x 200 and current x 165 give -35, which is at most -30, so the button
            // shows with the swipe action. A move of +30 or more hides it, and anything in between
            // does nothing.
            const qreal moved = touch.position.x() - touch.start.x();
            if (moved <= -kSwipeDistance && m_swipeDelete)
                setShown(true, m_swipeDelete);
            else if (moved >= kSwipeDistance)
                setShown(false);
        });
}

QXRowDeleteControl::~QXRowDeleteControl() = default;

void QXRowDeleteControl::setShown(bool shown, std::function<void()> onDelete)
{
    // Hiding drops the stored action, so a tap can never run an action left over from an earlier
    // show.
    m_onDelete = shown ? std::move(onDelete) : std::function<void()>();
    m_button->setVisible(shown);
    if (shown)
        m_button->raise();
    if (m_shownChanged)
        m_shownChanged(shown);
}

bool QXRowDeleteControl::isShown() const
{
    return !m_button->isHidden();
}

void QXRowDeleteControl::setSwipeToDelete(std::function<void()> onDelete)
{
    m_swipeDelete = std::move(onDelete);
    m_swipe->setEnabled(bool(m_swipeDelete));
}

void QXRowDeleteControl::reset()
{
    setShown(false);
    setSwipeToDelete({});
}

void QXRowDeleteControl::setShownChanged(std::function<void(bool)> changed)
{
    m_shownChanged = std::move(changed);
}
