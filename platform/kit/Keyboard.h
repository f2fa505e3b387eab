#pragma once

#include "platform/kit/KeyboardNotice.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <optional>

class KeyboardPanel;
class Window;
class QWidget;

// The phone's on-screen keyboard: a 216-point region at the bottom of the window
// that comes up while a text input of the window has the focus and goes down when
// the focus leaves for anything that takes no text.
//
// Notices: willShow / willHide come before the panel moves, with the begin and
// end frames and the 0.3 s duration, so a screen can move its own views along;
// didShow / didHide come once the panel is there. Repeated focus changes between
// text inputs send nothing. Each window has one keyboard (Window::keyboard()).
//
// Its keys type into the focused field (KeyboardPanel); a physical keyboard and
// the driver's `type` reach the field directly. A field names its return key with
// setReturnKeyType(); number fields (digit or phone hints) get a number pad.
class Keyboard final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHeight = 216;
    static constexpr int kAnimationMs = 300;
    /// The curve the keyboard slides on. A layout that follows it (KeyboardNotice)
    /// animates on the same curve, or the keys run ahead of it and cover it meanwhile.
    static constexpr QEasingCurve::Type kCurve = QEasingCurve::OutCubic;

    explicit Keyboard(Window* window);
    ~Keyboard() override;

    /// The keyboard of the window that `widget` is in, or null.
    [[nodiscard]] static Keyboard* of(const QWidget* widget);
    /// Whether `widget` takes typed text (a keyboard comes up for it).
    [[nodiscard]] static bool acceptsText(const QWidget* widget);

    /// What the return key says while `field` has the focus ("完成" for
    /// Qt::EnterKeyDone, "发送", "搜索", "下一项", "前往"; "换行" by default).
    static void setReturnKeyType(QWidget* field, Qt::EnterKeyType type);
    [[nodiscard]] static Qt::EnterKeyType returnKeyType(const QWidget* field);
    [[nodiscard]] static QString returnKeyTitle(Qt::EnterKeyType type);

    /// Types `text` into `field` as an input method commits it (the keys and the
    /// driver's `type` share this).
    static void typeInto(QWidget* field, const QString& text);
    /// Presses and releases `key` (delete, return) on `field`.
    static void pressKey(QWidget* field, Qt::Key key);

    [[nodiscard]] bool isVisible() const { return m_visible; }
    /// Where the keyboard is (or is going to): shownFrame() or hiddenFrame().
    [[nodiscard]] QRect frame() const { return m_visible ? shownFrame() : hiddenFrame(); }
    /// (0, 264, 320, 216) on the phone's window.
    [[nodiscard]] QRect shownFrame() const;
    /// Just below the window's bottom edge.
    [[nodiscard]] QRect hiddenFrame() const;
    [[nodiscard]] QWidget* panel() const;
    /// Where the key called `name` (KeyboardKey::name()) is, in window
    /// coordinates, while the keyboard is up and shows it.
    [[nodiscard]] std::optional<QPoint> keyCenter(const QString& name) const;
    /// Still sliding up or down.
    [[nodiscard]] bool isMoving() const;

    /// Brings the keyboard up or down as focus would (a screen forcing it).
    void show();
    void hide();
    /// Puts the keyboard down for good: the field typed into gives up the focus, so
    /// typing ends too (a search's key, a drag over its results).
    void endEditing();
    /// As endEditing(), only when the field typed into lies in `area` (a screen that
    /// leaves the top): typing into a field elsewhere goes on.
    void endEditingIn(const QWidget* area);
    /// The field the keys type into: the last text input that took the focus, or null.
    [[nodiscard]] QWidget* field() const;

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
