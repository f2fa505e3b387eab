#pragma once

#include <memory>

class MenuViewController;
class Screen;

// The menu's compose screen of `type` (0 mood, 1 photo, 2 event). Declared apart from
// the screen's class, so the menu's hook can name it without the compose types.
[[nodiscard]] std::unique_ptr<Screen> createMenuPostScreen(
    MenuViewController* controller, int type);
