#include "messaging/chat/InstallChat.h"

void installChat()
{
}
