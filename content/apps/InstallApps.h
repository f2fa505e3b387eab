#pragma once

// Registers the recommended applications list. Safe to call twice.
void installApps();
