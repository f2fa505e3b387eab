/*
 * Wraps a PhotoBrowser for one photo. This object is the browser's data source, with exactly one
 * photo, and showPhotoPreviewInViewController shows it in a window once. m_shown records that
 * handoff, and the destructor deletes the browser only if it was never shown.
 */
#include "shell/widgets/QXPhotoPreviewBrowser.h"

#include "platform/framework/image/PhotoBrowser.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"

QXPhotoPreviewBrowser::QXPhotoPreviewBrowser(
    const QString& photoURL, const QString& caption, QObject* parent)
    : QObject(parent)
    , m_photoURL(photoURL)
    , m_caption(caption)
    , m_browser(new PhotoBrowser(this))
{
    m_browser->setDisplaysActionButton(true);
}

QXPhotoPreviewBrowser::~QXPhotoPreviewBrowser()
{
    // A browser never shown has no window to own it.
    if (!m_shown && m_browser)
        delete m_browser.data();
}

PhotoBrowserPhoto QXPhotoPreviewBrowser::photoAtIndex(int index) const
{
    // Any index other than 0 gives an empty photo.
    if (index != 0)
        return {};
    return { m_photoURL, m_caption };
}

PhotoBrowser* QXPhotoPreviewBrowser::showPhotoPreviewInViewController(QWidget* presenting)
{
    // A second call returns the same browser without showing it again.
    if (!m_browser || m_shown)
        return m_browser;
    Window* window = presenting ? qobject_cast<Window*>(presenting->window()) : nullptr;
    if (!window)
        window = Window::keyWindow();
    // With no window it returns null and stays unshown, so a later call can try again.
    if (!window)
        return nullptr;
    m_shown = true;
    m_browser->showInWindow(window);
    return m_browser;
}
