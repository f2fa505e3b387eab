#pragma once

#include <QString>

/// Which events a list or a summary of the events main page shows; also the last
/// segment of "qx://activityList/<type>".
using QXActivityListType = int;

namespace QXActivityListTypes {

inline constexpr QXActivityListType kOwn = 0;
inline constexpr QXActivityListType kFriends = 1;
inline constexpr QXActivityListType kNearby = 2;

/// Whether `type` is one of the three kinds (a route from outside may carry any number).
[[nodiscard]] inline bool isValid(qint64 type)
{
    return type >= kOwn && type <= kNearby;
}

/// "qx://activityList/<type>".
[[nodiscard]] inline QString listRoute(QXActivityListType type)
{
    return QStringLiteral("qx://activityList/%1").arg(type);
}

} // namespace QXActivityListTypes
