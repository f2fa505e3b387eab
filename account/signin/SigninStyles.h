#pragma once

#include <QLatin1String>

class StyleSheet;

// The sign-in screen's named style, added to the global sheet as the category
// "Signin": "forgetLink:", the look of the small text links under the sign-in button
// (bold 16, right-aligned, lighter while pressed).
class SigninStyles final
{
public:
    static constexpr QLatin1String kCategory { "Signin" };
    static constexpr QLatin1String kForgetLink { "forgetLink:" };

    SigninStyles() = delete;

    /// Registers the category with the global sheet (now and for every later sheet).
    static void install();
    static void registerStyles(StyleSheet& sheet);
};
