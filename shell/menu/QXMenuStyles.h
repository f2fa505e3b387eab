#pragma once

#include <QColor>
#include <QLatin1String>

class StyleSheet;

// The side menu's named styles, added to the global sheet as the category "QXMenu":
// the colour "menuBackgroundColor" and the styles "menuHeader" (drawn by the menu's
// section header), "menuInfo:", "menuInfoIcon", "menuInfoName", "menuInfoDesc",
// "menuItem:", "menuItemName" and "menuItemDesc" (the rows' look for styled text; the
// menu's cells draw the same images and colours with views of their own).
class QXMenuStyles final
{
public:
    static constexpr QLatin1String kCategory { "QXMenu" };
    static constexpr QLatin1String kMenuHeader { "menuHeader" };
    static constexpr QLatin1String kMenuBackgroundColor { "menuBackgroundColor" };

    QXMenuStyles() = delete;

    /// The menu's grey, (66, 66, 66).
    [[nodiscard]] static QColor menuBackgroundColor() { return QColor(66, 66, 66); }

    /// Registers the category with the global sheet (now and for every later sheet).
    static void install();
    /// Adds the styles and the colour to `sheet`.
    static void registerStyles(StyleSheet& sheet);
    /// Every name the category adds, styles and colour.
    [[nodiscard]] static QStringList names();
};
