// Media: photos, moods and wall posts with their comments, shares and reports.
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"

void installMediaRoutes(DemoRouter& router)
{ }
