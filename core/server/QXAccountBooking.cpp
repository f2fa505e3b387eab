/*
 * Records which account and session a booking belongs to, and runs its finished or failed callback
 * only while that same session is current. The booking travels on a Request as a dynamic property,
 * so it outlives the handler that sent it.
 */
#include "core/server/QXAccountBooking.h"

#include "core/app/AppAccount.h"
#include "platform/net/Request.h"

#include <utility>

namespace {
const char* const kBookingKey = "duv.accountBooking";
} // namespace

QXAccountBooking::QXAccountBooking(Finished finished, Failed failed)
    : m_finished(std::move(finished))
    , m_failed(std::move(failed))
{ }

void QXAccountBooking::bindToSession()
{
    const AppAccount& account = AppAccount::account();
    m_accountId = account.id();
    m_sessionCount = account.sessionCount();
    m_bound = true;
}

bool QXAccountBooking::isForThisSession() const
{
    const AppAccount& account = AppAccount::account();
    // Both the count and the id must match, and an unbound booking never matches: bound at id 7
    // and count 3, it books only while the account still reports 7 and 3.
    return m_bound && account.sessionCount() == m_sessionCount && account.id() == m_accountId;
}

bool QXAccountBooking::bookFinished(const QJsonValue& reply) const
{
    if (!isForThisSession())
        return false;
    if (m_finished)
        m_finished(reply);
    return true;
}

bool QXAccountBooking::bookFailed() const
{
    if (!isForThisSession())
        return false;
    if (m_failed)
        m_failed();
    return true;
}

void QXAccountBooking::attach(Request* request, const QXAccountBooking& booking)
{
    request->setProperty(kBookingKey, QVariant::fromValue(booking));
}

QXAccountBooking QXAccountBooking::of(const Request* request)
{
    return request->property(kBookingKey).value<QXAccountBooking>();
}
