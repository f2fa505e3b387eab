#pragma once

#include <memory>

class Screen;

// The phone-authentication screen, made by its registered factory with no menu
// controller; null while none is registered. Kept apart from the compose headers,
// whose QXPostType the menu's hooks also declare.
[[nodiscard]] std::unique_ptr<Screen> createPhoneAuthentScreen();
