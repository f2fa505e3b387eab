#pragma once

class Screen;

// What a shake of the device does to the visible screen (the navigator's
// shake-to-reload): a QXReloadable reloads, a switch screen reloads its selected
// tab, a list reloads; any other screen stays as it is.
namespace QXScreenReloader {

/// Reloads `screen`; returns whether it is a kind that reloads.
bool reload(Screen* screen);
/// Makes reload() the navigator's way of reloading on a shake.
void install();

} // namespace QXScreenReloader
