/*
 * Runs the shell's start-up installs in a fixed order: style, the alert driver command, menu,
 * list, the screen reloader and the refresh header's last-updated text. It then routes third-party
 * binding alerts to the shared alert stack.
 */
#include "shell/InstallShell.h"

#include "core/binding/QXThirdpartManager.h"
#include "platform/framework/table/TableRefreshHeaderView.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXScreenReloader.h"
#include "shell/list/InstallShellList.h"
#include "shell/menu/InstallShellMenu.h"
#include "shell/style/InstallShellStyle.h"
#include "shell/style/QXDefaultStyleSheet.h"

void installShell()
{
    installShellStyle();
    installShellAlerts();
    installShellMenu();
    installShellList();
    QXScreenReloader::install();
    TableRefreshHeaderView::setLastUpdatedText(&QXDefaultStyleSheet::lastUpdatedText);
    // Binding failures speak through the alert stack like every other notice.
    QXThirdpartManager::setAlertPresenter([](const QString& message) {
        // Each message is queued as a one-button alert titled with the manager's attention title,
        // and show() is called at once.
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
    });
}
