#include "account/settings/QXPasswordChange.h"

#include "account/settings/QXSettingsRequestHandler.h"
#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <utility>

QPointer<QXPasswordChange> QXPasswordChange::s_running;

QXPasswordChange::QXPasswordChange(
    const QString& newPassword, QObject* anchor, Finished finished, Failed failed)
    // The application outlives the screen that asks: leaving it must not drop the answer.
    : QObject(QCoreApplication::instance())
    , m_request(new QXSettingsRequestHandler(this))
    , m_newPassword(newPassword)
    , m_memberId(AppAccount::account().memberId())
    , m_anchor(anchor)
    , m_finished(std::move(finished))
    , m_failed(std::move(failed))
{ }

QXPasswordChange::~QXPasswordChange() = default;

bool QXPasswordChange::start(const QString& oldPassword, const QString& newPassword,
    QObject* anchor, Finished finished, Failed failed)
{
    if (isRunning())
        return false;
    auto* change
        = new QXPasswordChange(newPassword, anchor, std::move(finished), std::move(failed));
    // The handler is the change's own child, so its continuations never outlive it.
    const bool sent = change->m_request->modifyPassword(
        oldPassword, newPassword,
        [change](const QJsonValue& reply) { change->changeFinished(reply); },
        [change](const QXError& error) { change->changeFailed(error); });
    if (!sent) {
        delete change;
        return false;
    }
    s_running = change;
    return true;
}

bool QXPasswordChange::isRunning()
{
    return !s_running.isNull();
}

void QXPasswordChange::changeFinished(const QJsonValue& reply)
{
    s_running.clear();
    deleteLater();
    AppAccount& account = AppAccount::account();
    if (account.memberId() == m_memberId && m_memberId > 0) {
        account.setAccessToken(m_newPassword);
        // Without a new token the one in hand is still the best there is.
        const QString token = QXJson::string(reply.toObject(), u"sessionToken");
        if (!token.isEmpty())
            account.setBackendToken(token);
        account.saveAccount();
    }
    if (m_anchor && m_finished)
        m_finished();
}

void QXPasswordChange::changeFailed(const QXError& error)
{
    s_running.clear();
    deleteLater();
    if (m_anchor && m_failed)
        m_failed(error);
}
