#pragma once

class Screen;

// Where a composer goes after a publish: back to a screen below it on its navigation
// stack, which then shows what was published. The stack is never indexed blindly:
// when it holds fewer screens than the return needs, the composer pops to the root.
namespace QXPublishReturn {

/// The screen `depth` places below `composer` on its navigation stack, or null.
[[nodiscard]] Screen* screenBelow(const Screen* composer, int depth);
/// Pops to the screen `depth` below `composer` and returns it; when there is none,
/// pops to the root and returns null. Nothing happens to a composer on no stack.
Screen* popBelow(Screen* composer, int depth, bool animated);
/// A switch screen selects its first tab and its selected list reloads; returns
/// whether `screen` was a switch screen.
bool refreshSwitchScreen(Screen* screen);
/// Loads `screen` again: a QXReloadable reloads, a switch screen refreshes its first
/// tab, a list reloads its first page; any other screen is left as it is.
void reloadScreen(Screen* screen);
/// A QXShowsActivitiesList opens its event list; returns whether `screen` is one.
bool showActivitiesList(Screen* screen);

} // namespace QXPublishReturn
