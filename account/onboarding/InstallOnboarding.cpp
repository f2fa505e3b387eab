#include "account/onboarding/InstallOnboarding.h"

void installOnboarding()
{ }
