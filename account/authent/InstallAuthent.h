#pragma once

// Registers e-mail and phone authentication and the real information. Safe to call twice.
void installAuthent();
