#pragma once

/// Wires the shared list look into the app: registers the list styles (category
/// "List") and the compose styles (category "QXPublish") with the global style sheet.
/// Call once at start-up.
void installShellList();
