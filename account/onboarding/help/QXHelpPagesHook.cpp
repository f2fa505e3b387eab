#include "account/onboarding/help/QXHelpPagesHook.h"

#include "account/onboarding/help/QXHelpViewController.h"

Screen* QXHelpPagesHook::createHelpScreen(std::function<void()> finished)
{
    return new QXHelpViewController(std::move(finished));
}
