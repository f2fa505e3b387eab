/*
 * A tab bar controller over the three nearby list routes that opens on a given tab and adds a
 * thumbs button to its tab bar once the view loads. Tapping that button pops this screen if it is
 * on top of its navigation stack. It then passes the current tab index to the grid screen held
 * under the nearby-switch route, so both screens show the same tab.
 */
#include "people/nearby/NearbyListSwitchViewController.h"

#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/nearby/NearbySwitchButton.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/NavigationStack.h"
#include "shell/tabs/QXTabBar.h"

NearbyListSwitchViewController::NearbyListSwitchViewController(int selectedIndex, QWidget* parent)
    : QXTabBarController(parent)
{
    setTitle(QStringLiteral("身边咕友"));
    setTabUrls(tabUrls());
    // Before the view exists this only records the tab to open on.
    setSelectedIndex(selectedIndex, true);
}

NearbyListSwitchViewController::~NearbyListSwitchViewController() = default;

QStringList NearbyListSwitchViewController::tabUrls()
{
    // Kept in the grid's tab order, so a selected index carries over unchanged between the two
    // screens.
    return { QStringLiteral("qx://nearbyList/grid/2"), QStringLiteral("qx://nearbyList/grid/0"),
        QStringLiteral("qx://nearbyList/grid/1") };
}

void NearbyListSwitchViewController::viewDidLoad()
{
    QXTabBarController::viewDidLoad();
    m_thumbsButton = NearbySwitchButton::addTo(tabBar(), QStringLiteral("thumbsButton:"));
    connect(m_thumbsButton, &Control::touchUpInside, this,
        &NearbyListSwitchViewController::onThumbsButtonTap);
}

void NearbyListSwitchViewController::onThumbsButtonTap()
{
    const int index = selectedIndex();
    if (NavigationStack* stack = navigationStack(); stack && stack->topScreen() == this)
        stack->pop(true);
    // Only a grid screen that already exists follows; none is made for this.
    Screen* held = AppMap::map()->navigator()->heldScreen(QString(QXRoutes::kNearbySwitch));
    if (auto* grid = qobject_cast<QXTabBarController*>(held); grid && index != kNotFound)
        grid->setSelectedIndex(index);
}
