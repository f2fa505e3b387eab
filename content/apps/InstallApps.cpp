#include "content/apps/InstallApps.h"

void installApps()
{
}
