/*
 * Runs one window's on-screen keyboard. The constructor places a hidden panel below the window and
 * listens to the application's focus changes. When focus lands on a text-taking widget of this
 * window, the panel is pointed at it and comes up; any other focus takes it down. show and hide
 * act only when m_visible changes. move records the new state at once, sends the will-notice, and
 * animates the panel; the did-notice is sent at the end unless a later move reversed it. The
 * static helpers find a widget's keyboard, keep return-key types in a property, and deliver text
 * and keys as events.
 */
#include "platform/kit/Keyboard.h"

#include "platform/kit/Animator.h"
#include "platform/kit/KeyboardPanel.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

// Fields keep their return key type in a property: QWidget answers no query for it.
constexpr const char* kReturnKeyProperty = "duvReturnKeyType";

} // namespace

Keyboard::Keyboard(Window* window)
    : QObject(window)
    , m_window(window)
    , m_panel(new KeyboardPanel(window))
{
    // Registering the notice type lets the signals carry it through queued connections.
    qRegisterMetaType<KeyboardNotice>();
    m_panel->setGeometry(hiddenFrame());
    m_panel->hide();
    connect(qApp, &QApplication::focusChanged, this, &Keyboard::onFocusChanged);
}

Keyboard::~Keyboard() = default;

Keyboard* Keyboard::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Starts at the widget's top-level widget and walks up its parents, so a widget in a child
    // window under a Window still finds that Window's keyboard.
    for (QWidget* top = widget->window(); top; top = top->parentWidget()) {
        if (auto* window = qobject_cast<Window*>(top))
            return window->keyboard();
    }
    return nullptr;
}

bool Keyboard::acceptsText(const QWidget* widget)
{
    // All four checks must pass: a disabled widget, one without the input-method attribute, or one
    // answering ImEnabled false keeps the keyboard down.
    return widget && widget->isEnabled() && widget->testAttribute(Qt::WA_InputMethodEnabled)
        && widget->inputMethodQuery(Qt::ImEnabled).toBool();
}

void Keyboard::setReturnKeyType(QWidget* field, Qt::EnterKeyType type)
{
    if (!field)
        return;
    field->setProperty(kReturnKeyProperty, int(type));
    // Only a field that is the panel's current target is handed to the panel again; other fields
    // just carry the property.
    if (Keyboard* keyboard = of(field); keyboard && keyboard->m_panel->target() == field)
        keyboard->m_panel->setTarget(field);
}

Qt::EnterKeyType Keyboard::returnKeyType(const QWidget* field)
{
    const QVariant type = field ? field->property(kReturnKeyProperty) : QVariant();
    // A field without the property gives EnterKeyDefault, which returnKeyTitle turns into the
    // line-break title.
    return type.isValid() ? Qt::EnterKeyType(type.toInt()) : Qt::EnterKeyDefault;
}

QString Keyboard::returnKeyTitle(Qt::EnterKeyType type)
{
    switch (type) {
    case Qt::EnterKeyDone:
        return QStringLiteral("完成");
    case Qt::EnterKeyGo:
        return QStringLiteral("前往");
    case Qt::EnterKeySend:
        return QStringLiteral("发送");
    case Qt::EnterKeySearch:
        return QStringLiteral("搜索");
    case Qt::EnterKeyNext:
        return QStringLiteral("下一项");
    case Qt::EnterKeyPrevious:
        return QStringLiteral("上一项");
    case Qt::EnterKeyDefault:
    case Qt::EnterKeyReturn:
        break;
    }
    // Default, Return and any value not listed all get the line-break title.
    return QStringLiteral("换行");
}

void Keyboard::typeInto(QWidget* field, const QString& text)
{
    if (!field || text.isEmpty())
        return;
    // An input-method field gets the whole text as one commit. Other fields get a press and a
    // release per QChar, with key code 0 and the character as the event text.
    if (field->testAttribute(Qt::WA_InputMethodEnabled)) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
        return;
    }
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &release);
    }
}

void Keyboard::pressKey(QWidget* field, Qt::Key key)
{
    if (!field)
        return;
    // Only Return carries text ("\r"); delete and other keys send an empty text.
    const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : QString();
    const QPointer<QWidget> guard(field);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    // The press may have closed the field's screen.
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(field, &release);
    }
}

QRect Keyboard::shownFrame() const
{
    const int width = m_window ? m_window->width() : Window::kWidth;
    const int height = m_window ? m_window->height() : Window::kHeight;
    // On the phone's window the height is 480, so the top is 480 - 216 = 264. Without a window the
    // sizes fall back to Window::kWidth and Window::kHeight.
    return QRect(0, height - kHeight, width, kHeight);
}

QRect Keyboard::hiddenFrame() const
{
    // Moved down by its own height, the panel's top sits on the window's bottom edge: (0, 480,
    // 320, 216) on the phone.
    return shownFrame().translated(0, kHeight);
}

QWidget* Keyboard::panel() const
{
    return m_panel;
}

bool Keyboard::isMoving() const
{
    return Animator::isAnimating(m_panel);
}

std::optional<QPoint> Keyboard::keyCenter(const QString& name) const
{
    // m_visible changes as soon as move starts. A keyboard still sliding up already answers, and
    // one sliding down does not.
    if (!m_visible || !m_panel->isVisible())
        return std::nullopt;
    const std::optional<KeyboardKey> key = m_panel->key(name);
    if (!key)
        return std::nullopt;
    // Where the key is once the keyboard has come up, even while it is still sliding.
    return shownFrame().topLeft() + key->rect.center().toPoint();
}

void Keyboard::show()
{
    if (!m_visible)
        move(true);
}

void Keyboard::hide()
{
    if (m_visible)
        move(false);
}

void Keyboard::endEditing()
{
    if (QWidget* field = m_panel->target(); field && field->hasFocus())
        field->clearFocus(); // the focus change takes the keyboard down
    hide();
}

void Keyboard::endEditingIn(const QWidget* area)
{
    QWidget* typedInto = field();
    // isAncestorOf lets a field nested anywhere inside `area` count, not just `area` itself.
    if (area && typedInto && (typedInto == area || area->isAncestorOf(typedInto)))
        endEditing();
}

QWidget* Keyboard::field() const
{
    return m_panel->target();
}

void Keyboard::onFocusChanged(QWidget*, QWidget* now)
{
    if (!m_window)
        return;
    // Focus moving to another window counts as leaving. Focus moving between text fields retargets
    // the panel, but show() then does nothing because m_visible is already true, so no notices
    // repeat.
    const bool inWindow = now && now->window() == m_window;
    if (inWindow && acceptsText(now)) {
        m_panel->setTarget(now);
        show();
    } else {
        hide();
    }
}

void Keyboard::move(bool up)
{
    // Set before the animation so that frame(), isVisible() and a reversing call already see the
    // destination.
    m_visible = up;
    KeyboardNotice notice;
    notice.beginFrame = up ? hiddenFrame() : shownFrame();
    notice.endFrame = up ? shownFrame() : hiddenFrame();
    // The window must be visible and the animator's time scale above zero for the move to count as
    // animated; otherwise the duration is 0.
    notice.animated = m_window && m_window->isVisible() && Animator::timeScale() > 0;
    notice.durationMs = notice.animated ? kAnimationMs : 0;

    if (up) {
        // The panel starts at the begin frame before it is shown, so it slides in from below and
        // not from wherever it last stood.
        m_panel->setGeometry(notice.beginFrame);
        m_panel->show();
        m_panel->raise();
        // Alerts and sheets stay above the keys.
        if (m_window) {
            for (QWidget* overlay : m_window->overlays())
                overlay->raise();
        }
        emit willShow(notice);
    } else {
        emit willHide(notice);
    }
    QPointer<Keyboard> self(this);
    AnimationOptions options = AnimationOptions::lasting(notice.durationMs, [self, up, notice] {
        // A move made during this slide flips m_visible, so this completion does nothing. A hide
        // that starts while the keyboard is rising is never followed by didShow, and a destroyed
        // keyboard is never touched.
        if (!self || self->m_visible != up)
            return;
        // The panel is hidden only once it is below the window, so it stays visible while it
        // slides down.
        if (!up)
            self->m_panel->hide();
        emit up ? self->didShow(notice) : self->didHide(notice);
    });
    options.easing = QEasingCurve(kCurve);
    Animator::setGeometry(m_panel, notice.endFrame, options);
}
