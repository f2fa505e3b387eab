#include "people/report/InstallReport.h"

void installReport()
{ }
