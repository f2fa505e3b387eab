#pragma once

#include <QColor>
#include <QLatin1String>
#include <QStringList>

class StyleSheet;

// The welcome wall's named styles, added to the global sheet as the category
// "QXWelcome": the thumbnails and their captions, the button block and its two image
// buttons (which the guest's sign-in prompt shows too). The hot photo grid of the
// square shares the wall's background colour.
class QXWelcomeStyles final
{
public:
    static constexpr QLatin1String kCategory { "QXWelcome" };

    QXWelcomeStyles() = delete;

    /// Registers the category with the global sheet (now and for every later sheet).
    static void install();
    /// Adds the styles to `sheet`.
    static void registerStyles(StyleSheet& sheet);
    /// Every name the category adds.
    [[nodiscard]] static QStringList names();

    /// The wall's dark background, (25, 21, 21).
    [[nodiscard]] static QColor welcomeBackgroundColor();
};
