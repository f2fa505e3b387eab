#pragma once

// Registers micro-blog sync settings, feedback and the about screen with the server switch. Safe to
// call twice.
void installAbout();
