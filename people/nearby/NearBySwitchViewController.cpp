/*
 * Hosts the nearby grid as three tabs given by route and adds a list button to the tab bar. The
 * button opens the list switch screen on the current tab, and the nearby tour shows when the
 * screen appears. The tour manager and the button exist only after viewDidLoad.
 */
#include "people/nearby/NearBySwitchViewController.h"

#include "core/navigation/AppMap.h"
#include "people/nearby/NearbySwitchButton.h"
#include "platform/framework/StyledButton.h"
#include "shell/style/TourManager.h"
#include "shell/tabs/QXTabBar.h"

NearBySwitchViewController::NearBySwitchViewController(QWidget* parent)
    : QXTabBarController(parent)
{
    setTitle(QStringLiteral("身边咕友"));
    setTabUrls(tabUrls());
}

NearBySwitchViewController::~NearBySwitchViewController() = default;

QStringList NearBySwitchViewController::tabUrls()
{
    // Tab order is grid types 2, 0, 1, so a tab's index is not its grid type.
    return { QStringLiteral("qx://nearby/grid/2"), QStringLiteral("qx://nearby/grid/0"),
        QStringLiteral("qx://nearby/grid/1") };
}

QString NearBySwitchViewController::listSwitchUrl(int index)
{
    return QStringLiteral("qx://nearbyList/switch/%1").arg(index);
}

void NearBySwitchViewController::viewDidLoad()
{
    QXTabBarController::viewDidLoad();
    m_listButton = NearbySwitchButton::addTo(tabBar(), QStringLiteral("listButton:"));
    connect(
        m_listButton, &Control::touchUpInside, this, &NearBySwitchViewController::onListButtonTap);
    m_tourManager = std::make_unique<TourManager>(QXTourTypeNearby);
}

void NearBySwitchViewController::viewDidAppear(bool animated)
{
    QXTabBarController::viewDidAppear(animated);
    // On appearing, not on loading: the side menu loads every destination at start, and
    // the mark belongs to the visit. Only the first call per member shows anything.
    if (m_tourManager)
        m_tourManager->showTour();
}

void NearBySwitchViewController::onListButtonTap()
{
    const int index = selectedIndex() == kNotFound ? 0 : selectedIndex();
    AppMap::map()->openUrl(listSwitchUrl(index));
}
