#include "content/feed/InstallFeed.h"

void installFeed()
{ }
