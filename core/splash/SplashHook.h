#pragma once

#include "core/app/CoreHooks.h"

// Core's splash seam answered by the start-up flow: the window's first screen is a
// QXRootViewController, and the start-up check runs on it.
class SplashHook final : public CoreHooks::Splash
{
public:
    [[nodiscard]] std::unique_ptr<Screen> createRootScreen() override;
    /// Runs QXRootViewController::startup(); any other screen is left alone.
    void startup(Screen* root) override;
};
