#include "account/signin/InstallSignin.h"

void installSignin()
{ }
