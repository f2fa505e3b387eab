#pragma once

// Registers the welcome wall, the help pages and the guest's sign-in prompt. Safe to call twice.
void installOnboarding();
