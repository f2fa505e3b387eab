#include "account/about/InstallAbout.h"

void installAbout()
{ }
