#pragma once

/// Teaches the screen driver (tests and `duv --drive`) the command "alert BUTTON": tap
/// the button titled BUTTON on the alert, sheet or alert-stack panel on top, waiting up
/// to the driver's usual 5 s for one to show. Call once at start-up.
void installShellAlerts();
