#include "platform/kit/Window.h"

#include "platform/kit/AppLifecycle.h"
#include "platform/kit/Screen.h"
#include "platform/kit/StatusBar.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHideEvent>
#include <QShowEvent>

namespace {
QPointer<Window> g_keyWindow;
}

Window::Window(QWidget* parent)
    : QWidget(parent)
    , m_statusBar(new StatusBar(this))
{
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("duv"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    m_statusBar->setGeometry(0, 0, kWidth, kStatusBarHeight);
    m_statusBar->setStyle(AppLifecycle::shared().statusBarStyle());
    connect(&AppLifecycle::shared(), &AppLifecycle::statusBarStyleChanged, m_statusBar,
        &StatusBar::setStyle);
    if (!g_keyWindow)
        g_keyWindow = this;
}

Window::~Window()
{
    // The root's hooks must not run against a half-destroyed window.
    if (m_root)
        delete m_root.data();
}

Window* Window::keyWindow()
{
    return g_keyWindow;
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
    const bool visible = isVisible();
    if (screen) {
        screen->setParent(this);
        screen->setGeometry(contentRect());
        screen->loadViewIfNeeded();
    }
    if (visible) {
        if (old)
            old->beginAppearanceTransition(false, false);
        if (screen)
            screen->beginAppearanceTransition(true, false);
    }
    if (screen) {
        screen->show();
        screen->raise();
    }
    m_statusBar->raise();
    for (const QPointer<QWidget>& overlay : std::as_const(m_overlays)) {
        if (overlay)
            overlay->raise();
    }
    if (old)
        old->hide();
    if (visible) {
        if (old)
            old->endAppearanceTransition();
        if (screen)
            screen->endAppearanceTransition();
    }
    if (old) {
        if (old->deletesWhenRemoved())
            old->deleteLater();
        else
            old->setParent(nullptr);
    }
    emit rootScreenChanged(screen);
}

QRect Window::contentRect()
{
    return QRect(0, kStatusBarHeight, kWidth, kHeight - kStatusBarHeight);
}

void Window::pushOverlay(QWidget* overlay, const QRect& frame)
{
    Q_ASSERT(overlay);
    pruneOverlays();
    m_overlays.removeAll(overlay);
    overlay->setParent(this);
    overlay->setGeometry(frame.isEmpty() ? rect() : frame);
    m_overlays.append(overlay);
    overlay->show();
    overlay->raise();
}

void Window::removeOverlay(QWidget* overlay)
{
    if (!overlay)
        return;
    m_overlays.removeAll(overlay);
    overlay->hide();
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
    return list.isEmpty() ? nullptr : list.last();
}

void Window::setStatusBarStyle(int style)
{
    m_statusBar->setStyle(style);
}

QImage Window::grabImage()
{
    ensurePolished();
    return grab().toImage();
}

bool Window::grabPng(const QString& path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return grabImage().save(path, "PNG");
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || !m_root)
        return;
    m_root->beginAppearanceTransition(true, false);
    m_root->endAppearanceTransition();
}

void Window::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous() || !m_root)
        return;
    m_root->beginAppearanceTransition(false, false);
    m_root->endAppearanceTransition();
}

void Window::pruneOverlays()
{
    m_overlays.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
}
