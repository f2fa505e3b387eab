/*
 * A line edit that pins its text area to a fixed rectangle by turning that rectangle into text
 * margins, reapplied on each resize, and that manages an optional done button for number and phone
 * pads. setKeyboardType creates or deletes the button. showDoneButtonOnKeyboard moves it onto the
 * keyboard panel and removeDoneButtonFromKeyboard brings it back, and the QPointer lets each step
 * see when the button is gone. Focus events clear the text on the member's own touch when asked
 * to, and emit the begin and end editing signals.
 */
#include "account/authent/QXRectedTextField.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Keyboard.h"

#include <QFocusEvent>

namespace {

const QString kFieldStyle = QStringLiteral("QLineEdit { background: white; border: 1px solid "
                                           "#9a9a9a; border-radius: 7px; padding: 0; }");

} // namespace

QXRectedTextField::QXRectedTextField(const QRect& frame, const QRect& fieldframe, QWidget* parent)
    : QLineEdit(parent)
    , m_fieldframe(fieldframe)
{
    setGeometry(frame);
    setFont(Fonts::system(14));
    setStyleSheet(kFieldStyle);
    setClearButtonEnabled(true);
    setFrame(true);
    applyFieldframe();
}

QXRectedTextField::~QXRectedTextField()
{
    // On the keyboard the button is the keyboard's child: it goes with the field.
    delete m_doneButton.data();
}

// Returns fieldframe whatever bounds is passed; the editing and placeholder rectangles below do
// the same.
QRect QXRectedTextField::textRectForBounds(const QRect&) const
{
    return m_fieldframe;
}

QRect QXRectedTextField::editingRectForBounds(const QRect&) const
{
    return m_fieldframe;
}

QRect QXRectedTextField::placeholderRectForBounds(const QRect&) const
{
    return m_fieldframe;
}

// Each margin is the distance from fieldframe to that edge. Example: a 300 x 44 field with
// fieldframe (10, 12, 260, 20) has right() 269 and bottom() 31, so the margins are left 10, top
// 12, right 300 - 269 - 1 = 30 and bottom 44 - 31 - 1 = 12.
void QXRectedTextField::applyFieldframe()
{
    // The clear button lives in the right margin, beside the text rectangle.
    const int right = std::max(0, width() - m_fieldframe.right() - 1);
    // Clamped at zero, so a field smaller than fieldframe gets no negative margin.
    const int bottom = std::max(0, height() - m_fieldframe.bottom() - 1);
    setTextMargins(m_fieldframe.left(), m_fieldframe.top(), right, bottom);
}

void QXRectedTextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The margins depend on the field's size, so they are worked out again after every resize.
    applyFieldframe();
}

void QXRectedTextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    // Any other type, the default included, clears the hints.
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (type == KeyboardTypeNumberPad)
        hints = Qt::ImhDigitsOnly;
    else if (type == KeyboardTypePhonePad)
        hints = Qt::ImhDialableCharactersOnly;
    else if (type == KeyboardTypeEmailAddress)
        hints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    setInputMethodHints(hints);

    const bool pad = type == KeyboardTypeNumberPad || type == KeyboardTypePhonePad;
    // Only number and phone pads keep a button. Any other type deletes it, and the QPointer then
    // reads null.
    if (!pad) {
        delete m_doneButton.data();
        return;
    }
    // Already made: a second pad type does not make a second button.
    if (m_doneButton)
        return;
    ImageLoader& images = ImageLoader::shared();
    m_doneButton = new Button(this);
    // Starts hidden and as the field's child; it appears only once showDoneButtonOnKeyboard moves
    // it onto the keyboard.
    m_doneButton->hide();
    // NoFocus, so a tap on it leaves focus with the field until doneAction clears it.
    m_doneButton->setFocusPolicy(Qt::NoFocus);
    m_doneButton->setAdjustsImageWhenHighlighted(false);
    m_doneButton->setBackgroundImage(
        images.stretchableImage(QStringLiteral("doneup@2x.png"), 0, 0));
    m_doneButton->setBackgroundImage(
        images.stretchableImage(QStringLiteral("donedown@2x.png"), 0, 0),
        ControlState::Highlighted);
    m_doneButton->setTitle(QStringLiteral("完成"));
    m_doneButton->setTitleFont(Fonts::boldSystem(17));
    m_doneButton->setTitleColor(Qt::white);
    // A tap runs doneAction, which clears focus and so ends editing.
    connect(m_doneButton, &Button::touchUpInside, this, &QXRectedTextField::doneAction);
}

void QXRectedTextField::showDoneButtonOnKeyboard()
{
    if (!m_doneButton)
        return;
    Keyboard* keyboard = Keyboard::of(this);
    QWidget* panel = keyboard ? keyboard->panel() : nullptr;
    // No keyboard in this window: the pad simply has no done button.
    if (!panel || m_doneButton->parentWidget() == panel)
        return;
    // Changing a widget's parent hides it in Qt, hence the explicit show; raise puts it above the
    // panel's keys.
    m_doneButton->setParent(panel);
    m_doneButton->setGeometry(kDoneButtonFrame);
    m_doneButton->show();
    m_doneButton->raise();
}

void QXRectedTextField::removeDoneButtonFromKeyboard()
{
    // Nothing to do when there is no button or it is already back on the field.
    if (!m_doneButton || m_doneButton->parentWidget() == this)
        return;
    m_doneButton->hide();
    // Back under the field, so the field's destruction or a later setKeyboardType can delete it.
    m_doneButton->setParent(this);
}

void QXRectedTextField::doneAction()
{
    clearFocus();
}

void QXRectedTextField::focusInEvent(QFocusEvent* event)
{
    // Only the member's own touch starts editing afresh: focus that comes back when an
    // alert or the window goes away keeps the text.
    const Qt::FocusReason reason = event->reason();
    const bool byMember = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
        || reason == Qt::BacktabFocusReason;
    if (m_clearsOnBeginEditing && byMember)
        clear();
    QLineEdit::focusInEvent(event);
    // A window that merely becomes active again starts no new editing session; focusOutEvent skips
    // the same reason.
    if (reason != Qt::ActiveWindowFocusReason)
        emit didBeginEditing();
}

void QXRectedTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason)
        emit didEndEditing();
}
