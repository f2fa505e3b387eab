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

QString chat(qint64 userId)
{
    return QStringLiteral("qx://message/chat/") + QString::number(userId);
}

} // namespace QXRoutes
