/*
 * Keeps the bottom content inset of a table in step with how much of the table the window's
 * keyboard covers. The table's show, hide, move, resize and parent-change events and the
 * keyboard's will-show and will-hide notices all lead to update(). That method measures the
 * overlap in global coordinates and changes the inset only by the difference from the height it
 * added last time. Parent changes and shows look up the keyboard again, because the table may now
 * sit in another window.
 */
#include "platform/framework/table/TableKeyboardInset.h"

#include "platform/framework/table/TableView.h"
#include "platform/kit/Keyboard.h"

#include <QEvent>
#include <algorithm>

TableKeyboardInset::TableKeyboardInset(TableView* table, OnDrag onDrag)
    : m_table(table)
    , m_onDrag(onDrag)
{
    // The filter sees the table's events, so geometry and visibility changes recompute the
    // overlap.
    table->installEventFilter(this);
    connect(table, &TableView::willBeginDragging, this, &TableKeyboardInset::tableWillBeDragged);
    watchKeyboard();
    // Measured at once, in case the keyboard is already up when this object is made.
    update(false);
}

TableKeyboardInset::~TableKeyboardInset()
{
    if (m_table)
        m_table->removeEventFilter(this);
}

bool TableKeyboardInset::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table) {
        switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
            // A new parent or a first show may place the table under a different keyboard, so the
            // connections are redone first.
            watchKeyboard();
            update(false);
            break;
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            update(false);
            break;
        default:
            break;
        }
    }
    // Returning the base result leaves every event to reach the table as before.
    return QObject::eventFilter(watched, event);
}

void TableKeyboardInset::watchKeyboard()
{
    Keyboard* keyboard = Keyboard::of(m_table);
    // The same keyboard keeps its connections, so repeated shows add no duplicate handlers.
    if (keyboard == m_keyboard)
        return;
    // Notices from the old keyboard are dropped before switching, so only one keyboard ever drives
    // the inset.
    disconnect(m_willShow);
    disconnect(m_willHide);
    m_keyboard = keyboard;
    if (!keyboard)
        return;
    // The keyboard says where it goes before it moves: the inset moves along with it.
    m_willShow = connect(keyboard, &Keyboard::willShow, this,
        [this](const KeyboardNotice& notice) { update(notice.animated); });
    m_willHide = connect(keyboard, &Keyboard::willHide, this,
        [this](const KeyboardNotice& notice) { update(notice.animated); });
}

void TableKeyboardInset::update(bool animated)
{
    if (!m_table)
        return;
    qreal covered = 0;
    QWidget* keys = m_keyboard ? m_keyboard->panel() : nullptr;
    // A hidden keyboard or a hidden table counts as covering nothing, which gives the added height
    // back.
    if (keys && keys->parentWidget() && m_keyboard->isVisible() && m_table->isVisible()) {
        // Where the keyboard ends up, whether or not it still slides.
        const int keyboardTop
            = keys->parentWidget()->mapToGlobal(m_keyboard->shownFrame().topLeft()).y();
        const int tableBottom = m_table->mapToGlobal(QPoint(0, m_table->height())).y();
        // For example, a table whose bottom is at global y 800 with the keyboard top at 584 is
        // covered by 216. The clamp keeps the value between 0 and the table's own height.
        covered = std::clamp(tableBottom - keyboardTop, 0, m_table->height());
    }
    // Adding 1 to both sides keeps qFuzzyCompare meaningful when both values are 0.
    if (qFuzzyCompare(covered + 1, m_covered + 1))
        return;
    QMarginsF inset = m_table->contentInset();
    // Only the delta is applied, so an inset others set survives. For example, bottom 20 with 0
    // covered becomes 236 when 216 is covered, and back to 20 when the keyboard goes.
    inset.setBottom(inset.bottom() - m_covered + covered);
    m_covered = covered;
    m_table->setContentInset(inset, animated);
}

void TableKeyboardInset::tableWillBeDragged()
{
    // Editing ends only when asked for and while a keyboard is actually visible.
    if (m_onDrag == OnDrag::DismissKeyboard && m_keyboard && m_keyboard->isVisible())
        m_keyboard->endEditing();
}
