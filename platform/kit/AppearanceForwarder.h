#pragma once

#include <initializer_list>

class Screen;

// Passes a container screen's own appearance calls on to the child screens that are on
// the screen with it (the top of a stack, the selected tab, an open side panel). Call it
// from the container's viewWillAppear/viewDidAppear/viewWillDisappear/viewDidDisappear
// with the same step; null children are skipped, and a child already in the state the
// step leads to hears nothing (Screen ignores repeated calls).
class AppearanceForwarder final
{
public:
    AppearanceForwarder() = delete;

    enum class Step { WillAppear, DidAppear, WillDisappear, DidDisappear };

    static void forward(Step step, bool animated, std::initializer_list<Screen*> children);
};
