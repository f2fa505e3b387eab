#pragma once

#include <QLatin1String>
#include <QStringList>

class StyleSheet;

// The content lists' named styles, added to the global sheet as the category "List":
// the cell backgrounds, separator balls and lines and bottom lines that the entity,
// notice and comment cells ask for by name, and the element classes of the styled-text
// rows (icons, titles, floats, thumbnails, feed and comment blocks). Names ending in
// ":" take a control state, which none of these looks depends on.
class QXListStyles final
{
public:
    static constexpr QLatin1String kCategory { "List" };

    QXListStyles() = delete;

    /// Registers the category with the global sheet (now and for every later sheet).
    static void install();
    /// Adds the styles to `sheet`.
    static void registerStyles(StyleSheet& sheet);
    /// Every name the category adds.
    [[nodiscard]] static QStringList names();
};
