#include "account/onboarding/InstallOnboarding.h"

#include "account/onboarding/help/QXHelpPagesHook.h"
#include "account/onboarding/help/QXHelpViewController.h"
#include "account/onboarding/prompt/QXSignInAlertView.h"
#include "account/onboarding/welcome/QXWelcomeViewController.h"
#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/Window.h"
#include "shell/photowall/QXWelcomeStyles.h"

void installOnboarding()
{
    QXWelcomeStyles::install();
    CoreHooks::setHelpPages(std::make_unique<QXHelpPagesHook>());
    AppMap* map = AppMap::map();
    // The wall is a guest's screen: a member who follows a link to it stays where he is.
    map->registerScreen(
        QStringLiteral("QXWelcomeViewController"), [](qint64) -> std::unique_ptr<Screen> {
            if (!AppAccount::account().isAnonymous())
                return nullptr;
            return std::make_unique<QXWelcomeViewController>();
        });
    // Made by class name and presented modally (the settings' help row): the tour then
    // takes its own modal down at the end.
    map->registerScreen(QStringLiteral("QXHelpViewController"),
        [](qint64) { return std::make_unique<QXHelpViewController>(); });
    // A guest who opens a member's screen is asked to join instead.
    map->setGuestRefusedHandler([](const QString&) {
        if (Window::keyWindow())
            (new QXSignInAlertView(QRect(0, 0, Window::kWidth, Window::kHeight)))->show();
    });
}
