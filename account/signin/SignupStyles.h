#pragma once

#include <QLatin1String>

class StyleSheet;

// The sign-up screen's named styles, added to the global sheet as the category
// "Signup": the span classes of the terms line, "termsTip" (the lead-in) and
// "termsLink" (the link to the terms of use).
class SignupStyles final
{
public:
    static constexpr QLatin1String kCategory { "Signup" };
    static constexpr QLatin1String kTermsTip { "termsTip" };
    static constexpr QLatin1String kTermsLink { "termsLink" };

    SignupStyles() = delete;

    /// Registers the category with the global sheet (now and for every later sheet).
    static void install();
    static void registerStyles(StyleSheet& sheet);
};
