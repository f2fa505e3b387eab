#pragma once

#include <QMetaType>
#include <QRect>

// What a keyboard notice says: where the keyboard starts and ends (window
// coordinates) and how long it takes to get there. A layout that follows the
// keyboard animates its own frames over the same duration, on Keyboard::kCurve.
struct KeyboardNotice
{
    QRect beginFrame;
    QRect endFrame;
    int durationMs = 0;
    bool animated = false;
};

Q_DECLARE_METATYPE(KeyboardNotice)
