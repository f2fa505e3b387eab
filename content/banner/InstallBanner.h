#pragma once

// Gives every feed list its promotion banner. Call once at start-up.
void installBanner();
