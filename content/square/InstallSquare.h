#pragma once

// Registers the square screen. Safe to call twice.
void installSquare();
