#include "people/addfriends/InstallAddFriends.h"

void installAddFriends()
{ }
