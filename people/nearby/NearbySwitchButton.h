#pragma once

#include <QString>

class StyledButton;
class QWidget;

// The 44 x 44 button at the right end of a nearby tab bar that changes between grid
// and list.
namespace NearbySwitchButton {

/// A button drawn with the style `selector`, added to `tabBar` at x 275.
StyledButton* addTo(QWidget* tabBar, const QString& selector);

} // namespace NearbySwitchButton
