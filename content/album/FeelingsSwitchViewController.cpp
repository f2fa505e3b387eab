/*
 * Sets up the two feeling tabs by route and forwards reloads to whichever tab is selected.
 */
#include "content/album/FeelingsSwitchViewController.h"

#include "platform/framework/table/TableScreen.h"

FeelingsSwitchViewController::FeelingsSwitchViewController(qint64 userId, QWidget* parent)
    : QXTabBarController(parent)
    , m_userId(userId)
{
    setTitle(QStringLiteral("心情"));
    setTabUrls(tabUrls(userId));
}

FeelingsSwitchViewController::~FeelingsSwitchViewController() = default;

QStringList FeelingsSwitchViewController::tabUrls(qint64 userId)
{
    // The order sets the tabs: the first route is the published tab, the second the commented one.
    return { QStringLiteral("qx://user/%1/feelings/created").arg(userId),
        QStringLiteral("qx://user/%1/feelings/commented").arg(userId) };
}

void FeelingsSwitchViewController::reload()
{
    // A selected tab that is not a TableScreen is not reloaded.
    if (auto* list = qobject_cast<TableScreen*>(selectedViewController()))
        list->reload();
}
