#pragma once

// Every subsystem of the app installed in the order they build on each other, with
// the links the app makes between them. duv's main() and the whole-app tests share it,
// so both run the same app.
void installSubsystems();
