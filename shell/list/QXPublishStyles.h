#pragma once

#include <QLatin1String>
#include <QStringList>

class StyleSheet;
class Style;

// The compose screens' named styles, added to the global sheet as the category
// "QXPublish": the post bar and its six icon tabs, the character counter, the photo
// pane's buttons, the place line, the time picker and a few option buttons.
class QXPublishStyles final
{
public:
    static constexpr QLatin1String kCategory { "QXPublish" };

    // Tab kinds of postTab(); any other number gives a tab without an image.
    enum TabKind { Emoji = 0, Voice = 1, Share = 2, Photo = 3, Place = 4, Event = 5 };

    QXPublishStyles() = delete;

    /// Registers the category with the global sheet (now and for every later sheet).
    static void install();
    /// Adds the styles to `sheet`.
    static void registerStyles(StyleSheet& sheet);
    /// Every name the category adds.
    [[nodiscard]] static QStringList names();

    /// The look of a post-bar tab of `kind`: its icon, the pressed icon while selected
    /// (a marked tab), centred at its own size.
    [[nodiscard]] static Style postTab(int state, int kind);
};
