#include "content/eventdetail/InstallEventDetail.h"

void installEventDetail()
{
}
