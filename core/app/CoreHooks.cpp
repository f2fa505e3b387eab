/*
 * Keeps one owned implementation for each hook type in a Registry that is built on first use. Each
 * accessor returns the registered implementation, or a shared empty base instance whose methods do
 * nothing. The setters replace the registered object, which destroys the old one, and a null hook
 * leaves the accessor on the empty instance. resetForTests swaps in a fresh Registry.
 */
#include "core/app/CoreHooks.h"

#include "core/app/LaunchCoverScreen.h"
#include "platform/base/SingletonResets.h"
#include "platform/kit/Screen.h"

namespace {

// Holds one hook; `registered` owns it, and being null means no implementation is registered.
template <typename Hook> struct Slot
{
    std::unique_ptr<Hook> registered;

    Hook& get()
    {
        // One empty instance per Hook type, made on first use and never replaced; calls on it run
        // the base class's do-nothing methods.
        static Hook empty;
        // A reference handed out here stays on the registered object only until the next setter or
        // reset, which destroys that object.
        return registered ? *registered : empty;
    }
};

struct Registry
{
    Slot<CoreHooks::StyleSheet> styleSheet;
    Slot<CoreHooks::Splash> splash;
    Slot<CoreHooks::HelpPages> helpPages;
    Slot<CoreHooks::Navigator> navigator;
    Slot<CoreHooks::Migration> migration;
    Slot<CoreHooks::ChatManager> chatManager;
    Slot<CoreHooks::NotificationCenter> notificationCenter;
    Slot<CoreHooks::LocationService> location;
    Slot<CoreHooks::UserCache> userCache;
    Slot<CoreHooks::KeepAlive> keepAlive;
    Slot<CoreHooks::Analytics> analytics;
    Slot<CoreHooks::PushRegistration> push;
};

Registry& registry()
{
    // Each call hands resetForTests to SingletonResets::addOnce, so it is added before any hook is
    // read or set.
    SingletonResets::addOnce<&CoreHooks::resetForTests>();
    static Registry r;
    return r;
}

} // namespace

std::unique_ptr<Screen> CoreHooks::Splash::createRootScreen()
{
    // The default root screen, used when no splash hook is registered.
    return std::make_unique<LaunchCoverScreen>();
}

CoreHooks::StyleSheet& CoreHooks::styleSheet()
{
    return registry().styleSheet.get();
}
CoreHooks::Splash& CoreHooks::splash()
{
    return registry().splash.get();
}
std::unique_ptr<Screen> CoreHooks::HelpPages::createHelpScreen(std::function<void()>)
{
    // With no help hook registered there are no help pages, and the `finished` callback is dropped
    // without being called.
    return nullptr;
}

CoreHooks::HelpPages& CoreHooks::helpPages()
{
    return registry().helpPages.get();
}
CoreHooks::Navigator& CoreHooks::navigator()
{
    return registry().navigator.get();
}
CoreHooks::Migration& CoreHooks::migration()
{
    return registry().migration.get();
}
CoreHooks::ChatManager& CoreHooks::chatManager()
{
    return registry().chatManager.get();
}
CoreHooks::NotificationCenter& CoreHooks::notificationCenter()
{
    return registry().notificationCenter.get();
}
CoreHooks::LocationService& CoreHooks::location()
{
    return registry().location.get();
}
CoreHooks::UserCache& CoreHooks::userCache()
{
    return registry().userCache.get();
}
CoreHooks::KeepAlive& CoreHooks::keepAlive()
{
    return registry().keepAlive.get();
}
CoreHooks::Analytics& CoreHooks::analytics()
{
    return registry().analytics.get();
}
CoreHooks::PushRegistration& CoreHooks::push()
{
    return registry().push.get();
}

void CoreHooks::setStyleSheet(std::unique_ptr<StyleSheet> hook)
{
    // Assigning destroys the previously registered style sheet hook; the other setters below work
    // the same way for their own slots.
    registry().styleSheet.registered = std::move(hook);
}
void CoreHooks::setSplash(std::unique_ptr<Splash> hook)
{
    registry().splash.registered = std::move(hook);
}
void CoreHooks::setHelpPages(std::unique_ptr<HelpPages> hook)
{
    registry().helpPages.registered = std::move(hook);
}
void CoreHooks::setNavigator(std::unique_ptr<Navigator> hook)
{
    registry().navigator.registered = std::move(hook);
}
void CoreHooks::setMigration(std::unique_ptr<Migration> hook)
{
    registry().migration.registered = std::move(hook);
}
void CoreHooks::setChatManager(std::unique_ptr<ChatManager> hook)
{
    registry().chatManager.registered = std::move(hook);
}
void CoreHooks::setNotificationCenter(std::unique_ptr<NotificationCenter> hook)
{
    registry().notificationCenter.registered = std::move(hook);
}
void CoreHooks::setLocationService(std::unique_ptr<LocationService> hook)
{
    registry().location.registered = std::move(hook);
}
void CoreHooks::setUserCache(std::unique_ptr<UserCache> hook)
{
    registry().userCache.registered = std::move(hook);
}
void CoreHooks::setKeepAlive(std::unique_ptr<KeepAlive> hook)
{
    registry().keepAlive.registered = std::move(hook);
}
void CoreHooks::setAnalytics(std::unique_ptr<Analytics> hook)
{
    registry().analytics.registered = std::move(hook);
}
void CoreHooks::setPush(std::unique_ptr<PushRegistration> hook)
{
    registry().push.registered = std::move(hook);
}

void CoreHooks::resetForTests()
{
    // A fresh Registry destroys every registered hook; the static empty instances inside Slot::get
    // are not affected.
    registry() = Registry {};
}
