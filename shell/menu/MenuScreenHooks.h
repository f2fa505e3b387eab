#pragma once

#include "shell/compose/QXPostType.h"

#include <functional>
#include <memory>

class MenuViewController;
class Screen;

// Where the menu gets the screens of later parts of the app that it opens itself, not
// by route: the compose screen of a publish type and the phone-authentication screen
// asked for before an event can be organised. Each part registers its factory at
// start-up; until then the factory is empty, and a tap that would open such a screen
// leaves the menu as it is. Factories get the container, which the screens keep (not
// owned) to switch destinations or reopen the menu when they finish, and hand over the
// new screen. Main thread only.
class MenuScreenHooks final
{
public:
    using PostScreenFactory
        = std::function<std::unique_ptr<Screen>(MenuViewController* controller, QXPostType type)>;
    using PhoneAuthentScreenFactory
        = std::function<std::unique_ptr<Screen>(MenuViewController* controller)>;

    MenuScreenHooks() = delete;

    static void setPostScreenFactory(PostScreenFactory factory);
    static void setPhoneAuthentScreenFactory(PhoneAuthentScreenFactory factory);

    /// A new compose screen of `type` (QXPostType), or null when none is registered.
    [[nodiscard]] static std::unique_ptr<Screen> createPostScreen(
        MenuViewController* controller, QXPostType type);
    /// A new phone-authentication screen, or null when none is registered.
    [[nodiscard]] static std::unique_ptr<Screen> createPhoneAuthentScreen(
        MenuViewController* controller);

    /// Forgets both factories (tests).
    static void resetForTests();
};
