/*
 * Keeps the two screen factories in function-local statics, each reached through an accessor that
 * also registers resetForTests with SingletonResets. The create calls run the stored factory if
 * one is set and return null otherwise; the setters replace a factory by move.
 */
#include "shell/menu/MenuScreenHooks.h"

#include "platform/base/SingletonResets.h"

namespace {

MenuScreenHooks::PostScreenFactory& postFactory()
{
    // Registered from both accessors, so the reset is in place whichever factory is touched first.
    SingletonResets::addOnce<&MenuScreenHooks::resetForTests>();
    static MenuScreenHooks::PostScreenFactory factory;
    return factory;
}

MenuScreenHooks::PhoneAuthentScreenFactory& phoneAuthentFactory()
{
    SingletonResets::addOnce<&MenuScreenHooks::resetForTests>();
    static MenuScreenHooks::PhoneAuthentScreenFactory factory;
    return factory;
}

} // namespace

void MenuScreenHooks::setPostScreenFactory(PostScreenFactory factory)
{
    postFactory() = std::move(factory);
}

void MenuScreenHooks::setPhoneAuthentScreenFactory(PhoneAuthentScreenFactory factory)
{
    phoneAuthentFactory() = std::move(factory);
}

std::unique_ptr<Screen> MenuScreenHooks::createPostScreen(
    MenuViewController* controller, QXPostType type)
{
    // Calling an empty std::function throws bad_function_call, hence the emptiness test before the
    // call.
    return postFactory() ? postFactory()(controller, type) : nullptr;
}

std::unique_ptr<Screen> MenuScreenHooks::createPhoneAuthentScreen(MenuViewController* controller)
{
    return phoneAuthentFactory() ? phoneAuthentFactory()(controller) : nullptr;
}

void MenuScreenHooks::resetForTests()
{
    postFactory() = {};
    phoneAuthentFactory() = {};
}
