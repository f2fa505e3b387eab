#include "account/authent/InstallAuthent.h"

void installAuthent()
{ }
