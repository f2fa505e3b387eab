/*
 * Reports a failed form request. The owner's loading indicator is replaced by a one-button alert,
 * and when a field is given the focus moves there only through the alert's button callback.
 */
#include "account/signin/FormFailureAlert.h"

#include "shell/alert/QXAlertViewManager.h"

#include <QPointer>
#include <QWidget>

void FormFailureAlert::show(
    const QObject* owner, const QString& title, const QString& message, QWidget* focusAfter)
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    if (!focusAfter) {
        // With no field to focus, one call swaps the loading indicator for the failure alert.
        alerts->dismissWithFailedTitle(title, message, owner);
        return;
    }
    alerts->dismiss(owner);
    // A guarded pointer, so a field deleted while the alert is up is skipped instead of touched.
    const QPointer<QWidget> field(focusAfter);
    alerts->createAlertViewWithTitle(
        title, message, QStringLiteral("确定"),
        [field](bool) {
            if (field)
                field->setFocus();
        },
        owner);
    alerts->show();
}
