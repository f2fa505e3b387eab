// Banners, square tiles, micro-blog bindings and feedback.
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"

void installSystemRoutes(DemoRouter& router)
{ }
