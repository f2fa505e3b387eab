#include "messaging/notify/InstallNotify.h"

void installNotify()
{
}
