#include "content/eventlists/InstallEventLists.h"

void installEventLists()
{
}
