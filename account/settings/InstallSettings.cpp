#include "account/settings/InstallSettings.h"

void installSettings()
{ }
