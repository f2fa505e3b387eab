#pragma once

// Adds the script command "swipe X1 Y1 X2 Y2" to the screen driver: a finger goes down
// at (X1, Y1) in window points, moves to (X2, Y2) in a few steps and lifts. Paged
// pictures (the help tour) turn with it. Safe to call twice.
void installSwipeCommand();
