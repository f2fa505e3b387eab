#pragma once

// Registers the shell's style-sheet hook with the core: at launch the hook installs the
// global style sheet (QXDefaultStyleSheet) and the navigation look (QXNavigationStyle),
// before the first screen is made. Call once at start-up, before the app delegate runs.
void installShellStyle();
