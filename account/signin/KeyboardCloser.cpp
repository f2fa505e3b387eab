/*
 * Watches every mouse press in the application and, when one lands on a bare part of the watched
 * screen, takes the focus away from the given fields. isControl() and refusesTouchOn() decide
 * which widgets count as not bare. The filter never consumes an event.
 */
#include "account/signin/KeyboardCloser.h"

#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableCell.h"
#include "platform/kit/Control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Custom controls, line edits and any QAbstractButton count as controls.
bool isControl(const QWidget* widget)
{
    return qobject_cast<const Control*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractButton*>(widget);
}

} // namespace

KeyboardCloser::KeyboardCloser(QWidget* screen, const QList<QLineEdit*>& fields)
    : QObject(screen)
    , m_screen(screen)
{
    for (QLineEdit* field : fields)
        m_fields.append(field);
    // The filter sits on the whole application because a press goes to the child widget under the
    // finger, never to the screen itself.
    qApp->installEventFilter(this);
}

KeyboardCloser::~KeyboardCloser() = default;

bool KeyboardCloser::refusesTouchOn(const QWidget* widget)
{
    // No widget means nothing to judge, so the press is left alone.
    if (!widget)
        return true;
    if (isControl(widget) || qobject_cast<const TableCell*>(widget)
        || qobject_cast<const StyledTextView*>(widget) || qobject_cast<const UrlImageView*>(widget))
        return true;
    const QWidget* parent = widget->parentWidget();
    // Only the direct parent is checked, so a widget nested two levels inside a table cell still
    // closes the keyboard.
    return parent && (isControl(parent) || qobject_cast<const TableCell*>(parent));
}

bool KeyboardCloser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !m_screen || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Presses outside this screen are ignored, so other screens' touches never move these fields'
    // focus.
    if ((widget != m_screen && !m_screen->isAncestorOf(widget)) || refusesTouchOn(widget))
        return false;
    for (const QPointer<QLineEdit>& field : std::as_const(m_fields)) {
        if (field && field->hasFocus())
            field->clearFocus();
    }
    // Returning false lets the press go on to its widget after the fields have given up the focus.
    return false;
}
