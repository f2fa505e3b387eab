#pragma once

/// Wires the side menu into the app: registers the menu's styles (category "QXMenu")
/// with the global style sheet and the screen class MenuViewController, which answers
/// the route "qx://main", with the route table. Call once at start-up, before the
/// launch opens its first route.
void installShellMenu();
