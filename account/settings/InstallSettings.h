#pragma once

// Registers the settings screen, its privacy, tone and traffic screens, password change and
// sign-out. Safe to call twice.
void installSettings();
