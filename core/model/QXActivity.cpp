/*
 * Reads an event from the server's JSON into QXActivity and works out two values at read time:
 * whether it has ended, measured against the model's current time, and whether the signed-in
 * account created it. Counts are clamped into the unsigned range, and participants come from the
 * optional follower object.
 */
#include "core/model/QXActivity.h"

#include "core/model/QXJson.h"
#include "core/model/QXModelHooks.h"

#include <limits>

namespace {

// A negative or missing value gives 0, and anything above the 32-bit unsigned maximum gives that
// maximum: -3 becomes 0, 5000000000 becomes 4294967295.
quint32 unsignedCount(const QJsonObject& json, QStringView key)
{
    return quint32(
        qBound<qint64>(0, QXJson::integer(json, key, 0), std::numeric_limits<quint32>::max()));
}

} // namespace

QXActivity::QXActivity() = default;

QXActivity::QXActivity(const QJsonObject& json)
    : QXEntity(json)
{
    // An empty object keeps the defaults after the base has read it: not ended, organised by
    // somebody else.
    if (json.isEmpty())
        return;
    m_startTime = QXJson::serverTime(json, u"startTime");
    m_finishedTime = QXJson::serverTime(json, u"endTime");
    m_maxAttendSize = QXJson::int32(json, u"userLimit");
    // Both sides are on the device clock: the end time already has the offset applied.
    m_activityStatus = m_finishedTime.isValid() && m_finishedTime < QXModelHooks::now()
        ? QXActivityEnded
        : QXActivityNotEnded;
    // The sign-up time stays on the server's clock, unlike the start and end times above.
    m_applyTime = QXJson::serverTimeWithoutOffset(json, u"applyTime");
    m_applyUsersSize = unsignedCount(json, u"applyUsersSize");
    m_checkInSize = unsignedCount(json, u"checkinUsersSize");
    m_scoreSize = unsignedCount(json, u"scoreUsersSize");

    // Without a follower object the participant count stays 0 and the list stays empty.
    if (QXJson::has(json, u"follower")) {
        const QJsonObject follower = QXJson::object(json, u"follower");
        m_paticipateSize = QXJson::int32(follower, u"@count");
        m_participators = QXUser::listFromValue(follower.value(u"user"));
    }

    // A missing creator or an unknown id (a guest's is 0) is never "mine".
    const qint64 own = QXModelHooks::accountId();
    m_activityRelation = creator() && creator()->id() > 0 && creator()->id() == own ? 0 : 1;
}

QXActivityPtr QXActivity::objectWithDictionary(const QJsonObject& json)
{
    return std::make_shared<QXActivity>(json);
}

bool QXActivity::isSignUp() const
{
    // The model hooks answer this, not the participants list read with the event.
    return QXModelHooks::hasAppliedEvent(id());
}

bool QXActivity::isApplyUser(qint64 userId) const
{
    // A linear scan that skips null entries.
    for (const QXUserPtr& user : m_participators) {
        if (user && user->id() == userId)
            return true;
    }
    return false;
}
