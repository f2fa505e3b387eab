#include "messaging/conversations/InstallConversations.h"

void installConversations()
{
}
