#pragma once

#include <QFont>

// The two families the screens are drawn with: "system" text is Noto Sans CJK SC,
// "Arial" is Liberation Sans. Sizes are pixel sizes.
class Fonts final
{
public:
    Fonts() = delete;

    static constexpr const char* kSystemFamily = "Noto Sans CJK SC";
    static constexpr const char* kArialFamily = "Liberation Sans";
    static constexpr int kDefaultPixelSize = 14;

    /// Before the application object: the font configuration (fontconfig reads
    /// dozens of files, about 8 ms) is loaded on a thread of its own while Qt starts,
    /// so reading the installed fonts later finds it done.
    static void loadConfigurationEarly();
    /// Makes the system family the application font and lets "system" and "Arial"
    /// name the two families. Returns false when a family is not installed; text
    /// then falls back to whatever font exists.
    static bool installDefaults();
    /// The same without reading the installed fonts: the first text measured reads
    /// them. (Read on a pooled thread during the start, they held the main thread up
    /// longer than reading them there does: both allocate at full speed, and the
    /// process has one allocator arena.)
    static void installDefaultsUnchecked();
    /// Names a missing family in the log; reads the installed fonts if nothing has.
    static void logMissingFamilies();

    [[nodiscard]] static QFont system(int pixelSize, bool bold = false);
    [[nodiscard]] static QFont boldSystem(int pixelSize) { return system(pixelSize, true); }
    [[nodiscard]] static QFont arial(int pixelSize, bool bold = false);
    [[nodiscard]] static QFont boldArial(int pixelSize) { return arial(pixelSize, true); }
};
