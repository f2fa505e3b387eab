#include "content/detail/InstallDetail.h"

void installDetail()
{
}
