/*
 * Installs the shell at start-up: style, the alert driver command, menu and list, then the refresh
 * header's last-updated text. Third-party binding alerts go to the shared alert stack.
 */
#include "shell/ShellModule.h"

#include "core/binding/QXThirdpartManager.h"
#include "platform/framework/table/TableRefreshHeaderView.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/alert/ShellAlerts.h"
#include "shell/list/ShellList.h"
#include "shell/menu/ShellMenu.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/ShellStyle.h"

void installShell()
{
    installShellStyle();
    installShellAlerts();
    installShellMenu();
    installShellList();
    TableRefreshHeaderView::setLastUpdatedText(&QXDefaultStyleSheet::lastUpdatedText);
    // Binding failures speak through the alert stack like every other notice.
    QXThirdpartManager::setAlertPresenter([](const QString& message) {
        // showAlertView queues a one-button notice and calls show(), so it appears unless another
        // entry is leaving.
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
    });
}
