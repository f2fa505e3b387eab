/*
 * Builds a titled tab screen with two tabs for one user's photos: published and commented.
 * `reload` refreshes only the tab on show.
 */
#include "content/album/AlbumSwitchViewController.h"

#include "platform/framework/table/TableScreen.h"

AlbumSwitchViewController::AlbumSwitchViewController(qint64 userId, QWidget* parent)
    : QXTabBarController(parent)
    , m_userId(userId)
{
    setTitle(QStringLiteral("照片"));
    setTabUrls(tabUrls(userId));
}

AlbumSwitchViewController::~AlbumSwitchViewController() = default;

QStringList AlbumSwitchViewController::tabUrls(qint64 userId)
{
    return { QStringLiteral("qx://user/%1/album/created").arg(userId),
        QStringLiteral("qx://user/%1/album/commented").arg(userId) };
}

void AlbumSwitchViewController::reload()
{
    // If the selected tab is not a table screen, or no tab is selected, nothing reloads.
    if (auto* list = qobject_cast<TableScreen*>(selectedViewController()))
        list->reload();
}
