#pragma once

#include "platform/framework/Style.h"

class StyleSheet;

// The named styles of the bars: navigation-bar buttons (one per bar-button kind), the
// tabs and background of the switch screens' tab bar, and the bottom tool bars with
// their buttons. Part of the global sheet (QXDefaultStyleSheet registers them).
class QXBarStyles final
{
public:
    /// Tab corners of tabBarTab(): the first tab, the last one; any other is a middle tab.
    enum TabCorner : int { TabCornerCenter = 0, TabCornerLeft = 1, TabCornerRight = 2 };

    QXBarStyles() = delete;

    static void registerInto(StyleSheet& sheet);

    /// A tab of the tab bar; its pressed image shows only while it is selected.
    [[nodiscard]] static Style tabBarTab(int state, int corner);
};
