#pragma once

// Registers the event detail screen. Safe to call twice.
void installEventDetail();
