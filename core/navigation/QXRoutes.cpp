#include "core/navigation/QXRoutes.h"

namespace QXRoutes {

QString user(qint64 userId)
{
    return QStringLiteral("qx://user/") + QString::number(userId);
}

QString wallPost(qint64 postId)
{
    return QStringLiteral("qx://media/wallpost/") + QString::number(postId);
}

QString footprintsMap(qint64 userId)
{
    return user(userId) + QStringLiteral("/footprints/map");
}

QString photo(qint64 photoId)
{
    return QStringLiteral("qx://media/photo/") + QString::number(photoId);
}

QString feeling(qint64 feelingId)
{
    return QStringLiteral("qx://media/feeling/") + QString::number(feelingId);
}

QString activity(qint64 activityId)
{
    return QStringLiteral("qx://activity/") + QString::number(activityId);
}

QString chat(qint64 userId)
{
    return QStringLiteral("qx://message/chat/") + QString::number(userId);
}

} // namespace QXRoutes
