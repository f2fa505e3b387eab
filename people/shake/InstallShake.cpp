#include "people/shake/InstallShake.h"

void installShake()
{ }
