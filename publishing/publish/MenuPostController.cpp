/*
 * The compose screen opened from the side menu, built by createMenuPostScreen for the hook.
 * Leaving it reopens the menu's left view. A finished publish opens the left view, closes it with
 * a bounce onto the news feed and then refreshes the top screen of the centre stack. Without a
 * menu it just pops itself.
 */
#include "publishing/publish/MenuPostController.h"

#include "platform/kit/NavigationStack.h"
#include "publishing/publish/MenuPostScreens.h"
#include "publishing/publish/QXPublishReturn.h"

std::unique_ptr<Screen> createMenuPostScreen(MenuViewController* controller, int type)
{
    return std::make_unique<MenuPostController>(controller, type);
}

MenuPostController::MenuPostController(MenuViewController* controller, int type, QWidget* parent)
    : QXPublishController(
        type, type == QXPostTypeEvent ? kEventMaxCharacters : kDefaultMaxCharacters, parent)
    , m_controller(controller)
{
    setTextTrim(TextTrim::Blanks);
}

void MenuPostController::leave()
{
    // The container is read into a local before the base leave runs, so the reopen does not rely
    // on this screen's member after leaving.
    MenuViewController* container = m_controller;
    QXPublishController::leave();
    if (container)
        container->openLeftView(true);
}

void MenuPostController::requestHandlerDidFinishPublishRequest(
    QXPublishRequestHandler*, const QXEntityPtr&)
{
    endPublishing();
    // This is a guarded copy: each step below runs after an animation, and each one checks it
    // again because the menu may be gone by then.
    QPointer<MenuViewController> container = m_controller;
    if (!container) {
        if (NavigationStack* stack = navigationStack())
            stack->pop(true);
        return;
    }
    // The menu opens and closes again on the news feed, which shows its newest page once
    // it is back in place (the centre is another stack until the swap while it is away).
    container->openLeftView(true, [container] {
        if (!container)
            return;
        container->closeLeftViewBouncing(
            [container] {
                if (container)
                    container->setSelectedIndex(MenuViewController::kFeedIndex, true);
            },
            true,
            [container] {
                // Any link of this chain can be null, and then nothing refreshes.
                NavigationStack* stack = container ? container->centerController() : nullptr;
                if (Screen* top = stack ? stack->topScreen() : nullptr)
                    QXPublishReturn::refreshSwitchScreen(top);
            });
    });
}
