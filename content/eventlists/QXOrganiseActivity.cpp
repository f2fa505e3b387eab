/*
 * Starts organising an event from any screen. Advanced authentication decides between pushing the
 * composer, which AppMap creates by name, and asking the member to authenticate first.
 */
#include "content/eventlists/QXOrganiseActivity.h"

#include "account/authent/QXPhoneAuthentViewController.h"
#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/Screen.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QPointer>

void organiseActivity(Screen* screen)
{
    if (!screen)
        return;
    if (AppAccount::account().isAdvanceAuthenticate()) {
        screen->pushOnStack(
            AppMap::map()->createScreen(QStringLiteral("ActivityComposeController")));
        return;
    }
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // The alert answers later, so the lambda holds a guarded pointer and pushes nothing if the
    // screen is gone by then.
    const QPointer<Screen> asking(screen);
    alerts->createAlertViewWithTitle(
        QStringLiteral("认证"), QStringLiteral("需要手机号码认证才能组织活动"),
        QStringLiteral("认证"), QStringLiteral("取消"),
        [asking](bool confirmed) {
            if (confirmed && asking)
                asking->pushOnStack(std::make_unique<QXPhoneAuthentViewController>(nullptr));
        },
        screen);
    alerts->show();
}
