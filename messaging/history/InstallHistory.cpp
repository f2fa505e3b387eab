#include "messaging/history/InstallHistory.h"

void installHistory()
{
}
