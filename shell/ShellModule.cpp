#include "shell/ShellModule.h"

#include "platform/framework/table/TableRefreshHeaderView.h"
#include "shell/alert/ShellAlerts.h"
#include "shell/menu/ShellMenu.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/ShellStyle.h"

void installShell()
{
    installShellStyle();
    installShellAlerts();
    installShellMenu();
    TableRefreshHeaderView::setLastUpdatedText(&QXDefaultStyleSheet::lastUpdatedText);
}
