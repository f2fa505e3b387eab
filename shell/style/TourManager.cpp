/*
 * Maps a tour type to an account key and an image, then shows the mark at most once per key.
 * showTour checks the account's record, finds a window, records the key and hands a new overlay to
 * that window. The overlay is held only through a QPointer, so tourView and hideTour see null once
 * it has been deleted.
 */
#include "shell/style/TourManager.h"

#include "core/app/AppAccount.h"
#include "platform/kit/Screen.h" // Window.h reads Screen inline
#include "platform/kit/Window.h"
#include "shell/style/TourOverlayView.h"

#include <QApplication>

TourManager::TourManager(int type)
{
    switch (type) {
    case QXTourTypeMenu:
        m_tourKey = QStringLiteral("tourMenu");
        m_tourValue = QStringLiteral("tour_menu.png");
        break;
    case QXTourTypeMenuButton:
        m_tourKey = QStringLiteral("tourMenuButton");
        m_tourValue = QStringLiteral("tour_menu_button.png");
        break;
    case QXTourTypeProfile:
        m_tourKey = QStringLiteral("tourProfile");
        m_tourValue = QStringLiteral("tour_profile.png");
        break;
    case QXTourTypeNearby:
        m_tourKey = QStringLiteral("tourNearby");
        m_tourValue = QStringLiteral("tour_nearby.png");
        break;
    // Any other type leaves the key empty, so showTour returns at once and records nothing.
    default:
        break;
    }
}

TourManager::~TourManager() = default;

void TourManager::showTour()
{
    if (m_tourKey.isEmpty())
        return;
    AppAccount& account = AppAccount::account();
    if (account.isTourShown(m_tourKey))
        return;
    // Look for the window before recording: a mark that cannot be shown stays due.
    Window* window = findWindow();
    if (!window)
        return;
    account.setTourShown(m_tourKey);

    // The overlay is created without a parent; showInWindow places it on the window.
    auto* view = new TourOverlayView(m_tourValue);
    m_tourView = view;
    view->showInWindow(window);
}

TourOverlayView* TourManager::tourView() const
{
    return m_tourView;
}

void TourManager::hideTour()
{
    if (m_tourView)
        m_tourView->dismiss();
}

Window* TourManager::findWindow()
{
    // The key window is preferred; otherwise the first Window among the top-level widgets, in the
    // order Qt lists them.
    if (Window* key = Window::keyWindow())
        return key;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget))
            return window;
    }
    return nullptr;
}
