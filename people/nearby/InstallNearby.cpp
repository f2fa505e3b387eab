#include "people/nearby/InstallNearby.h"

void installNearby()
{ }
