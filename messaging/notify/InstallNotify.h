#pragma once

// Starts the notification center and registers the system message screen. Safe to call twice.
void installNotify();
