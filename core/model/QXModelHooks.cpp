/*
 * Lets the model ask the rest of the app for account, relation, location, network and time facts
 * through one process-wide table of optional callbacks. install merges callbacks into the table
 * and reset empties it. Each accessor calls its callback when one is set, or else returns a fixed
 * default.
 */
#include "core/model/QXModelHooks.h"

#include "platform/kit/Clock.h"

namespace {

QXModelHooks::Providers& installed()
{
    static QXModelHooks::Providers providers;
    return providers;
}

} // namespace

void QXModelHooks::install(const Providers& providers)
{
    Providers& current = installed();
    // Only non-empty callbacks replace a slot, so installing in parts keeps the earlier ones, and
    // install can never clear a slot; only reset does.
    const auto take = [](auto& slot, const auto& given) {
        if (given)
            slot = given;
    };
    take(current.accountId, providers.accountId);
    take(current.relation, providers.relation);
    take(current.isEncounterUser, providers.isEncounterUser);
    take(current.hasAppliedEvent, providers.hasAppliedEvent);
    take(current.deviceLocation, providers.deviceLocation);
    take(current.trafficLevel, providers.trafficLevel);
    take(current.networkType, providers.networkType);
    take(current.mediaServer, providers.mediaServer);
    take(current.now, providers.now);
}

void QXModelHooks::reset()
{
    installed() = Providers();
}

qint64 QXModelHooks::accountId()
{
    const auto& f = installed().accountId;
    return f ? f() : 0;
}

QXUserRelation QXModelHooks::relation(qint64 userId)
{
    const auto& f = installed().relation;
    if (f)
        return f(userId);
    const qint64 own = accountId();
    // Without a callback, only the own account is recognised: with account 7, user 7 is Self and
    // user 8 is a Stranger; with no account (0), everyone is a Stranger.
    return own > 0 && own == userId ? QXUserRelation::Self : QXUserRelation::Stranger;
}

bool QXModelHooks::isEncounterUser(qint64 userId)
{
    const auto& f = installed().isEncounterUser;
    return f ? f(userId) : false;
}

bool QXModelHooks::hasAppliedEvent(qint64 eventId)
{
    const auto& f = installed().hasAppliedEvent;
    return f ? f(eventId) : false;
}

QXLocationPtr QXModelHooks::deviceLocation()
{
    const auto& f = installed().deviceLocation;
    // With no provider, the device position is null, not an empty location.
    return f ? f() : QXLocationPtr();
}

QXTrafficControlLevel QXModelHooks::trafficLevel()
{
    const auto& f = installed().trafficLevel;
    return f ? f() : QXTrafficHigh;
}

int QXModelHooks::networkType()
{
    const auto& f = installed().networkType;
    return f ? f() : 1;
}

QString QXModelHooks::mediaServer()
{
    const auto& f = installed().mediaServer;
    return f ? f() : QString();
}

QDateTime QXModelHooks::now()
{
    const auto& f = installed().now;
    if (f)
        return f();
    // UTC: the same instant as Clock::now() without a local-time conversion per call.
    return QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC);
}
