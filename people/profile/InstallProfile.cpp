#include "people/profile/InstallProfile.h"

void installProfile()
{ }
