#pragma once

#include "platform/kit/Screen.h"

#include <functional>

// Hears every screen after its own appearance hooks ran: Appeared after viewDidAppear,
// Disappearing after viewWillDisappear (the app's drop-down notices follow the screen
// in front). One observer for the app; an empty one removes it. Main thread only.
class ScreenAppearance final
{
public:
    using Observer = std::function<void(Screen* screen, Screen::Appearance step)>;

    ScreenAppearance() = delete;

    static void setObserver(Observer observer);
    static void resetForTests() { setObserver({}); }
    /// Called by Screen itself.
    static void tell(Screen* screen, Screen::Appearance step);
};
