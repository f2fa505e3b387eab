/*
 * Parses a maps API reply body into its JSON root object and its status text.
 */
#include "platform/services/MapsApiReply.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>

std::optional<MapsApiReply> MapsApiReply::parse(const QByteArray& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    MapsApiReply reply;
    reply.root = document.object();
    const QJsonValue status = reply.root.value(u"status");
    // A reply with no "status", or one that is not a string, is rejected like malformed JSON.
    if (!status.isString())
        return std::nullopt;
    reply.status = status.toString();
    return reply;
}
