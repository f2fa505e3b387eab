#include "content/square/InstallSquare.h"

void installSquare()
{ }
