#include "tools/demoserver/DemoReply.h"

#include <QJsonDocument>

DemoReply DemoReply::json(const QJsonObject& object, int status)
{
    DemoReply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

DemoReply DemoReply::error(int status, int code)
{
    return json(QJsonObject { { QStringLiteral("error"),
                    QJsonObject { { QStringLiteral("@code"), code } } } },
        status);
}

DemoReply DemoReply::list(const QString& key, qint64 total, const QJsonArray& items)
{
    QJsonObject object { { QStringLiteral("@count"), total } };
    if (items.size() == 1)
        object.insert(key, items.first());
    else
        object.insert(key, items);
    return json(object);
}
