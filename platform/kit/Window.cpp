/*
 * Implements the fixed-size phone window. The constructor builds the status bar and the keyboard
 * and makes the first window the key window. Screens go into a root slot: one root, with the added
 * screens stacked beneath it. Overlays sit in a list raised above the screens, and after every
 * stacking change raiseChrome() puts the status bar, a visible keyboard panel and the overlays
 * back on top. While the window is visible, a screen entering or leaving gets a
 * begin/endAppearanceTransition pair, and showing or hiding the window sends the same pairs to
 * every screen. Screens taken out go through dispose(), which deletes them later or only detaches
 * them.
 */
#include "platform/kit/Window.h"

#include "platform/kit/AppIdentity.h"
#include "platform/kit/AppLifecycle.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/Screen.h"
#include "platform/kit/StatusBar.h"
#include "platform/kit/Timer.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHideEvent>
#include <QShowEvent>
#include <utility>

namespace {
// Held through QPointer, so keyWindow() returns null rather than a dangling pointer once that
// window is destroyed.
QPointer<Window> g_keyWindow;
}

Window::Window(QWidget* parent)
    : QWidget(parent)
    , m_statusBar(new StatusBar(this))
    , m_keyboard(new Keyboard(this))
{
    setFixedSize(kWidth, kHeight);
    setWindowTitle(AppIdentity::productName());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    m_statusBar->setGeometry(0, 0, kWidth, kStatusBarHeight);
    m_statusBar->setStyle(AppLifecycle::shared().statusBarStyle());
    connect(&AppLifecycle::shared(), &AppLifecycle::statusBarStyleChanged, m_statusBar,
        &StatusBar::setStyle);
    // Only the first window built becomes key here; any later window becomes key only through
    // makeKeyAndVisible().
    if (!g_keyWindow)
        g_keyWindow = this;
}

Window::~Window()
{
    // Their hooks must not run against a half-destroyed window.
    for (Screen* screen : addedScreens())
        delete screen;
    // m_root is a QPointer, so a root already deleted elsewhere reads as null here and is not
    // deleted twice.
    if (m_root)
        delete m_root.data();
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

void Window::holdFirstFrame(int atMostMs)
{
    if (isVisible())
        return; // drawn already
    m_holdingFirstFrame = true;
    setUpdatesEnabled(false);
    // The timer makes sure the hold ends after atMostMs even if nobody calls releaseFirstFrame().
    Timer::singleShot(atMostMs, this, [this] { releaseFirstFrame(); });
}

void Window::releaseFirstFrame()
{
    // std::exchange clears the flag and returns its old value, so a second release, such as the
    // timer firing after an explicit one, does nothing.
    if (!std::exchange(m_holdingFirstFrame, false))
        return;
    setUpdatesEnabled(true); // and draws it
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    show();
    // The offscreen platform has no stacking order and says so on every raise().
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
}

void Window::setRootScreen(Screen* screen)
{
    if (m_root == screen)
        return;
    QPointer<Screen> old = m_root;
    m_root = screen;
    // Transitions are sent only while the window is visible; a hidden window's screens get theirs
    // from showEvent().
    const bool visible = isVisible();
    if (screen) {
        screen->setParent(this);
        screen->setGeometry(contentRect());
        screen->loadViewIfNeeded();
    }
    if (visible) {
        // All begins come before the show/hide and all ends after it, so neither screen sees its
        // end before the swap is done.
        if (old)
            old->beginAppearanceTransition(false, false);
        if (screen)
            screen->beginAppearanceTransition(true, false);
    }
    if (screen) {
        screen->show();
        screen->raise();
    }
    raiseChrome();
    // The old root is hidden only after the new one is shown and raised, and disposed only after
    // its end transition has run.
    if (old)
        old->hide();
    if (visible) {
        if (old)
            old->endAppearanceTransition();
        if (screen)
            screen->endAppearanceTransition();
    }
    if (old)
        dispose(old);
    emit rootScreenChanged(screen);
}

void Window::addScreen(Screen* screen)
{
    Q_ASSERT(screen && screen != m_root);
    // Null entries are pruned first so destroyed screens do not count toward the duplicate check.
    m_added.removeIf([](const QPointer<Screen>& s) { return s.isNull(); });
    if (!screen || m_added.contains(screen))
        return;
    screen->setParent(this);
    screen->setGeometry(contentRect());
    screen->loadViewIfNeeded();
    m_added.append(screen);
    const bool visible = isVisible();
    if (visible)
        screen->beginAppearanceTransition(true, false);
    screen->show();
    // stackUnder(m_root) puts each new screen directly beneath the root, above the screens added
    // before it, so m_added's order is the stacking order, bottom first.
    if (m_root)
        screen->stackUnder(m_root);
    else
        screen->raise();
    raiseChrome();
    if (visible)
        screen->endAppearanceTransition();
}

void Window::removeScreen(Screen* screen)
{
    // removeAll() returns 0 for a screen that was never added, so the root or a foreign screen is
    // left alone.
    if (!screen || !m_added.removeAll(screen))
        return;
    const bool visible = isVisible();
    if (visible)
        screen->beginAppearanceTransition(false, false);
    screen->hide();
    if (visible)
        screen->endAppearanceTransition();
    dispose(screen);
}

QList<Screen*> Window::addedScreens() const
{
    QList<Screen*> list;
    for (const QPointer<Screen>& s : m_added) {
        if (s)
            list.append(s);
    }
    return list;
}

QRect Window::contentRect()
{
    return QRect(0, kStatusBarHeight, kWidth, kHeight - kStatusBarHeight);
}

void Window::pushOverlay(QWidget* overlay, const QRect& frame)
{
    Q_ASSERT(overlay);
    pruneOverlays();
    // Removing first makes pushing an overlay already on the stack move it to the top instead of
    // listing it twice.
    m_overlays.removeAll(overlay);
    overlay->setParent(this);
    overlay->setGeometry(frame.isEmpty() ? rect() : frame);
    m_overlays.append(overlay);
    overlay->show();
    overlay->raise();
}

void Window::pushOverlayBelow(QWidget* overlay, QWidget* above)
{
    Q_ASSERT(overlay);
    pushOverlay(overlay);
    // Example: stack [A, B], pushOverlayBelow(C, B): pushOverlay gives [A, B, C], C is taken out
    // and inserted at B's index 1, giving [A, C, B].
    const qsizetype at = above && above != overlay ? m_overlays.indexOf(above) : -1;
    if (at < 0)
        return;
    m_overlays.removeAll(overlay);
    m_overlays.insert(m_overlays.indexOf(above), overlay);
    overlay->stackUnder(above);
}

void Window::removeOverlay(QWidget* overlay)
{
    if (!overlay)
        return;
    m_overlays.removeAll(overlay);
    overlay->hide();
    // Deletion waits for the event loop, so callers still inside the overlay's own code can return
    // first.
    overlay->deleteLater();
}

QList<QWidget*> Window::overlays() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& overlay : m_overlays) {
        if (overlay)
            list.append(overlay);
    }
    return list;
}

QWidget* Window::topOverlay() const
{
    const QList<QWidget*> list = overlays();
    // Pushes append, so the last live entry is the one on top.
    return list.isEmpty() ? nullptr : list.last();
}

void Window::setStatusBarStyle(int style)
{
    m_statusBar->setStyle(style);
}

QImage Window::grabImage()
{
    // Polishing applies the style even when the window was never shown, so the grab matches what a
    // shown window would draw.
    ensurePolished();
    return grab().toImage();
}

bool Window::grabPng(const QString& path)
{
    const QFileInfo info(path);
    // Missing parent folders are created; if that fails nothing is grabbed.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return grabImage().save(path, "PNG");
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show and hide events come from the window system; only the program's own show()
    // and hide() send transitions.
    if (event->spontaneous())
        return;
    QList<Screen*> screens = addedScreens();
    if (m_root)
        screens.append(m_root);
    // Every screen gets its begin before any screen gets its end; added screens come first, then
    // the root.
    for (Screen* s : screens)
        s->beginAppearanceTransition(true, false);
    for (Screen* s : screens)
        s->endAppearanceTransition();
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    QList<Screen*> screens = addedScreens();
    if (m_root)
        screens.append(m_root);
    for (Screen* s : screens)
        s->beginAppearanceTransition(false, false);
    for (Screen* s : screens)
        s->endAppearanceTransition();
}

void Window::raiseChrome()
{
    m_statusBar->raise();
    // The keyboard panel is raised only while the keyboard is shown.
    if (m_keyboard->isVisible())
        m_keyboard->panel()->raise();
    for (const QPointer<QWidget>& overlay : std::as_const(m_overlays)) {
        if (overlay)
            overlay->raise();
    }
}

void Window::dispose(Screen* screen)
{
    // A screen that opted out is only detached, handing ownership back to the caller.
    if (screen->deletesWhenRemoved())
        screen->deleteLater();
    else
        screen->setParent(nullptr);
}

void Window::pruneOverlays()
{
    m_overlays.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
}
