/*
 * Builds the help tour for core's help seam and passes on the handler that hears when it ends.
 */
#include "account/onboarding/help/QXHelpPagesHook.h"

#include "account/onboarding/help/QXHelpViewController.h"

std::unique_ptr<Screen> QXHelpPagesHook::createHelpScreen(std::function<void()> finished)
{
    return std::make_unique<QXHelpViewController>(std::move(finished));
}
