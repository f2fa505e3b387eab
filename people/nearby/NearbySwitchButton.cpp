/*
 * Adds a styled button to the tab bar at a fixed 44-point frame, raised above the bar's other
 * children.
 */
#include "people/nearby/NearbySwitchButton.h"

#include "platform/framework/StyledButton.h"

namespace NearbySwitchButton {

StyledButton* addTo(QWidget* tabBar, const QString& selector)
{
    auto* button = new StyledButton(tabBar);
    button->setStylesWithSelector(selector);
    button->setGeometry(275, 0, 44, 44);
    button->show();
    button->raise();
    return button;
}

} // namespace NearbySwitchButton
