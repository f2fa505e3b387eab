#pragma once

// Registers the event composers, the invitation and the participants screens. Safe to call twice.
void installEvents();
