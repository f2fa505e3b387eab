#include "people/friends/InstallFriends.h"

void installFriends()
{ }
