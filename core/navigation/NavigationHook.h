#pragma once

#include "core/app/CoreHooks.h"

// Core's navigator seam answered by the route table: the launch loads the table
// through it, and the app delegate asks whether a screen is up and hands over URLs
// that came from other programs (those go through AppMap::openExternalUrl()).
class NavigationHook final : public CoreHooks::Navigator
{
public:
    void loadMap() override;
    [[nodiscard]] bool hasCurrentUrl() const override;
    void openUrl(const QString& url) override;
};

/// Installs NavigationHook (call once at start-up, before the launch).
void installNavigation();
