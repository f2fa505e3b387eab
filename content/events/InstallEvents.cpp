#include "content/events/InstallEvents.h"

void installEvents()
{
}
