#include "content/hotmedia/InstallHotMedia.h"

void installHotMedia()
{ }
