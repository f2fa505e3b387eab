#pragma once

#include "platform/kit/KeyboardNotice.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class KeyboardPanel;
class Window;
class QWidget;

// The phone's on-screen keyboard: a 216-point region at the bottom of the window
// that comes up while a text input of the window has the focus and goes down when
// the focus leaves for anything that takes no text. The keys are drawn only;
// typed text still comes from the real keyboard (and the driver's `type`).
//
// Notices: willShow / willHide come before the panel moves, with the begin and
// end frames and the 0.3 s duration, so a screen can move its own views along;
// didShow / didHide come once the panel is there. Repeated focus changes between
// text inputs send nothing. Each window has one keyboard (Window::keyboard()).
class Keyboard final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHeight = 216;
    static constexpr int kAnimationMs = 300;

    explicit Keyboard(Window* window);
    ~Keyboard() override;

    /// The keyboard of the window that `widget` is in, or null.
    [[nodiscard]] static Keyboard* of(const QWidget* widget);
    /// Whether `widget` takes typed text (a keyboard comes up for it).
    [[nodiscard]] static bool acceptsText(const QWidget* widget);

    [[nodiscard]] bool isVisible() const { return m_visible; }
    /// Where the keyboard is (or is going to): shownFrame() or hiddenFrame().
    [[nodiscard]] QRect frame() const { return m_visible ? shownFrame() : hiddenFrame(); }
    /// (0, 264, 320, 216) on the phone's window.
    [[nodiscard]] QRect shownFrame() const;
    /// Just below the window's bottom edge.
    [[nodiscard]] QRect hiddenFrame() const;
    [[nodiscard]] QWidget* panel() const;

    /// Brings the keyboard up or down as focus would (a screen forcing it).
    void show();
    void hide();

signals:
    void willShow(const KeyboardNotice& notice);
    void didShow(const KeyboardNotice& notice);
    void willHide(const KeyboardNotice& notice);
    void didHide(const KeyboardNotice& notice);

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    void move(bool up);

    QPointer<Window> m_window;
    KeyboardPanel* m_panel = nullptr;
    bool m_visible = false;
};
