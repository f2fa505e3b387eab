#pragma once

// Registers the profile screen's routes (own and any user's). Safe to call twice.
void installProfile();
