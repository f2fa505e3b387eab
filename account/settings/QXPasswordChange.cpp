/*
 * Runs password changes one at a time through a static queue of weak pointers. start appends a
 * change and sends it only when no live change was already queued. Each answer removes its change,
 * schedules its deletion and sends the next one. A change is parented to the application and owns
 * its request handler, so the reply still lands after the asking screen is gone. Both sending a
 * change and applying its reply require the member who asked to still be signed in.
 */
#include "account/settings/QXPasswordChange.h"

#include "account/settings/QXSettingsRequestHandler.h"
#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "platform/kit/Screen.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <algorithm>
#include <utility>

// Entries turn null once a change is deleted, so every reader skips or prunes null entries.
QList<QPointer<QXPasswordChange>> QXPasswordChange::s_waiting;

QXPasswordChange::QXPasswordChange(
    const QString& newPassword, Screen* asker, Finished finished, Failed failed)
    // The application outlives the screen that asks: leaving it must not drop the answer.
    : QObject(QCoreApplication::instance())
    , m_request(new QXSettingsRequestHandler(this))
    , m_newPassword(newPassword)
    , m_memberId(AppAccount::account().memberId())
    , m_asker(asker)
    , m_finished(std::move(finished))
    , m_failed(std::move(failed))
{ }

QXPasswordChange::~QXPasswordChange() = default;

bool QXPasswordChange::start(
    const QString& newPassword, Screen* asker, Finished finished, Failed failed)
{
    if (isWaitingFor(asker))
        return false;
    const bool first = !isRunning();
    auto* change = new QXPasswordChange(newPassword, asker, std::move(finished), std::move(failed));
    // Dead entries are pruned before the append, so the queue does not keep deleted changes.
    s_waiting.removeAll(nullptr);
    s_waiting.append(change);
    // Only a change with no live change ahead of it is sent now. If that send is refused, for
    // example because the member has signed out, the change is dropped and start returns false.
    if (first && !change->send()) {
        s_waiting.removeAll(change);
        delete change;
        return false;
    }
    return true;
}

bool QXPasswordChange::isRunning()
{
    return std::any_of(s_waiting.cbegin(), s_waiting.cend(),
        [](const QPointer<QXPasswordChange>& change) { return !change.isNull(); });
}

bool QXPasswordChange::isWaitingFor(const Screen* asker)
{
    return asker
        && std::any_of(s_waiting.cbegin(), s_waiting.cend(),
            [asker](const QPointer<QXPasswordChange>& change) {
                // Entries already deleted are skipped by the null test.
                return change && change->m_asker == asker;
            });
}

bool QXPasswordChange::send()
{
    const AppAccount& account = AppAccount::account();
    // Asked by a member who has signed out since: not theirs to send any more.
    if (m_memberId <= 0 || account.memberId() != m_memberId)
        return false;
    // The handler is the change's own child, so its continuations never outlive it.
    return m_request->modifyPassword(
        account.accessToken(), m_newPassword,
        [this](const QJsonValue& reply) { changeFinished(reply); },
        [this](const QXError& error) { changeFailed(error); });
}

bool QXPasswordChange::askerTakesTheAnswer() const
{
    if (!m_asker)
        return false;
    const Screen::Appearance shown = m_asker->appearance();
    // Hidden, disappearing or deleted askers do not take the answer; changeFailed then shows its
    // own alert instead.
    return shown == Screen::Appearance::Appeared || shown == Screen::Appearance::Appearing;
}

void QXPasswordChange::changeFinished(const QJsonValue& reply)
{
    AppAccount& account = AppAccount::account();
    if (account.memberId() == m_memberId && m_memberId > 0) {
        // The typed password becomes the account's access token, which is the text
        // errorForPasswordCheck later compares against.
        account.setAccessToken(m_newPassword);
        // Without a new token the one in hand is still the best there is.
        const QString token = QXJson::string(reply.toObject(), u"sessionToken");
        if (!token.isEmpty())
            account.setBackendToken(token);
        account.saveAccount();
    }
    if (askerTakesTheAnswer() && m_finished)
        m_finished();
    answered();
}

void QXPasswordChange::changeFailed(const QXError& error)
{
    if (askerTakesTheAnswer()) {
        if (m_failed)
            m_failed(error);
    } else if (m_memberId > 0 && AppAccount::account().memberId() == m_memberId) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(kFailedMessage);
    }
    answered();
}

void QXPasswordChange::answered()
{
    s_waiting.removeIf([this](const QPointer<QXPasswordChange>& change) {
        return change.isNull() || change == this;
    });
    // deleteLater is used instead of delete because this runs inside the change's own reply
    // continuation, whose handler is the change's child.
    deleteLater();
    sendNext();
}

void QXPasswordChange::sendNext()
{
    // Example: with A sent and B and C waiting, A's answer removes A and sends B. If B's member
    // has left, B is removed and deleted, and C is tried next.
    while (!s_waiting.isEmpty()) {
        QXPasswordChange* next = s_waiting.first();
        if (next && next->send())
            return;
        // Its member has signed out: nothing to send, nobody to tell.
        s_waiting.removeFirst();
        if (next)
            next->deleteLater();
    }
}
