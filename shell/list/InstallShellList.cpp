#include "shell/list/InstallShellList.h"

#include "shell/list/QXListStyles.h"
#include "shell/list/QXPublishStyles.h"

// Registers the shell's list styles first, then its compose styles.
void installShellList()
{
    QXListStyles::install();
    QXPublishStyles::install();
}
