#pragma once

// Registers sign-in, sign-up and password reset. Safe to call twice.
void installSignin();
