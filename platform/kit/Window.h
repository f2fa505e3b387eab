#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

class Keyboard;
class Screen;
class StatusBar;

// The phone: a fixed 320 x 480 window with the 20-point status bar on top, one root
// screen below it and a stack of overlays above everything (alerts, loading views,
// the notification bar, coach marks). The window owns its root screen and its
// overlays and gives the root its appearance calls when it is shown or hidden.
class Window final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 480;
    static constexpr int kStatusBarHeight = 20;

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    /// The window made key last (the first window until then), or null.
    [[nodiscard]] static Window* keyWindow();
    void makeKeyAndVisible();
    /// Keeps the window undrawn until releaseFirstFrame(), for `atMostMs` at the most:
    /// what the start sets going first (its sign-in, whose body the main thread hands
    /// to the network) goes out before drawing the first frame takes the thread.
    void holdFirstFrame(int atMostMs);
    void releaseFirstFrame();
    [[nodiscard]] bool holdsFirstFrame() const { return m_holdingFirstFrame; }

    /// Puts `screen` in the root slot; the previous root disappears and is deleted
    /// unless it opted out (Screen::setDeletesWhenRemoved).
    void setRootScreen(Screen* screen);
    [[nodiscard]] Screen* rootScreen() const { return m_root; }

    /// Adds a screen to the root slot beneath the root screen: the navigator's root
    /// lives there while the start-up cover stays the root in front of it. The
    /// window owns it and gives it appearance calls like the root.
    void addScreen(Screen* screen);
    /// Takes an added screen out (deleted unless it opted out).
    void removeScreen(Screen* screen);
    /// The added screens, bottom first (the root not included).
    [[nodiscard]] QList<Screen*> addedScreens() const;

    /// The root slot below the status bar: (0, 20, 320, 460).
    [[nodiscard]] static QRect contentRect();

    /// Adds `overlay` on top of everything; an empty frame means the whole window.
    void pushOverlay(QWidget* overlay, const QRect& frame = {});
    /// Adds `overlay` just below `above` (one of the overlays), or on top when `above` is
    /// not on the stack.
    void pushOverlayBelow(QWidget* overlay, QWidget* above);
    /// Takes `overlay` off the stack and deletes it.
    void removeOverlay(QWidget* overlay);
    [[nodiscard]] QList<QWidget*> overlays() const;
    [[nodiscard]] QWidget* topOverlay() const;

    [[nodiscard]] StatusBar* statusBar() const { return m_statusBar; }
    /// The on-screen keyboard that follows text focus in this window.
    [[nodiscard]] Keyboard* keyboard() const { return m_keyboard; }
    void setStatusBarStyle(int style);

    /// Renders the whole window (also offscreen and before it is shown).
    [[nodiscard]] QImage grabImage();
    [[nodiscard]] bool grabPng(const QString& path);

signals:
    void rootScreenChanged(Screen* screen);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void pruneOverlays();
    void raiseChrome();
    static void dispose(Screen* screen);

    bool m_holdingFirstFrame = false;
    StatusBar* m_statusBar = nullptr;
    Keyboard* m_keyboard = nullptr;
    QPointer<Screen> m_root;
    QList<QPointer<QWidget>> m_overlays;
    QList<QPointer<Screen>> m_added;
};
