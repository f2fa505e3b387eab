#include "people/editing/InstallEditing.h"

void installEditing()
{ }
