#pragma once

// Registers shake-to-meet and the share card. Safe to call twice.
void installShake();
