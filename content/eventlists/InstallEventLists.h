#pragma once

// Registers the events main page and the event lists. Safe to call twice.
void installEventLists();
