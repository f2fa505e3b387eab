#include "platform/kit/Keyboard.h"

#include "platform/kit/Animator.h"
#include "platform/kit/KeyboardPanel.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

#include <QApplication>

Keyboard::Keyboard(Window* window)
    : QObject(window)
    , m_window(window)
    , m_panel(new KeyboardPanel(window))
{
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
    for (QWidget* top = widget->window(); top; top = top->parentWidget()) {
        if (auto* window = qobject_cast<Window*>(top))
            return window->keyboard();
    }
    return nullptr;
}

bool Keyboard::acceptsText(const QWidget* widget)
{
    return widget && widget->isEnabled() && widget->testAttribute(Qt::WA_InputMethodEnabled)
        && widget->inputMethodQuery(Qt::ImEnabled).toBool();
}

QRect Keyboard::shownFrame() const
{
    const int width = m_window ? m_window->width() : Window::kWidth;
    const int height = m_window ? m_window->height() : Window::kHeight;
    return QRect(0, height - kHeight, width, kHeight);
}

QRect Keyboard::hiddenFrame() const
{
    return shownFrame().translated(0, kHeight);
}

QWidget* Keyboard::panel() const
{
    return m_panel;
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

void Keyboard::onFocusChanged(QWidget*, QWidget* now)
{
    if (!m_window)
        return;
    const bool inWindow = now && now->window() == m_window;
    if (inWindow && acceptsText(now))
        show();
    else if (!inWindow || !acceptsText(now))
        hide();
}

void Keyboard::move(bool up)
{
    m_visible = up;
    KeyboardNotice notice;
    notice.beginFrame = up ? hiddenFrame() : shownFrame();
    notice.endFrame = up ? shownFrame() : hiddenFrame();
    notice.animated = m_window && m_window->isVisible() && Animator::timeScale() > 0;
    notice.durationMs = notice.animated ? kAnimationMs : 0;

    if (up) {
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
        if (!self || self->m_visible != up)
            return;
        if (!up)
            self->m_panel->hide();
        emit up ? self->didShow(notice) : self->didHide(notice);
    });
    options.easing = QEasingCurve(QEasingCurve::OutCubic);
    Animator::setGeometry(m_panel, notice.endFrame, options);
}
