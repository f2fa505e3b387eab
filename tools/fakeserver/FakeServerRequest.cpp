/*
 * Lets tests look up a received request's query items, headers and JSON body, and derives the
 * decoded path, the path below /api/ and the query items from the raw target. Each lookup is a
 * linear search that returns the first match, so a repeated key or header yields its earliest
 * value. A missing key or header gives an empty value.
 */
#include "tools/fakeserver/FakeServerRequest.h"

#include <QJsonDocument>

bool FakeServerRequest::hasQueryItem(const QString& key) const
{
    for (const auto& item : queryItems) {
        if (item.first == key)
            return true;
    }
    return false;
}

QString FakeServerRequest::queryValue(const QString& key) const
{
    for (const auto& item : queryItems) {
        if (item.first == key)
            return item.second;
    }
    return {};
}

QByteArray FakeServerRequest::header(const QByteArray& name) const
{
    // Stored header names are lower case, so lowering the asked name makes the lookup
    // case-insensitive.
    const QByteArray lower = name.toLower();
    for (const auto& item : headers) {
        if (item.first == lower)
            return item.second;
    }
    return {};
}

bool FakeServerRequest::hasHeader(const QByteArray& name) const
{
    const QByteArray lower = name.toLower();
    for (const auto& item : headers) {
        if (item.first == lower)
            return true;
    }
    return false;
}

QJsonObject FakeServerRequest::jsonBody() const
{
    // A body that is not a JSON object (invalid, an array or empty) gives an empty object.
    return QJsonDocument::fromJson(body).object();
}

void FakeServerRequest::splitTarget()
{
    const qsizetype mark = target.indexOf('?');
    const QByteArray rawPath = mark < 0 ? target : target.left(mark);
    rawQuery = mark < 0 ? QByteArray() : target.mid(mark + 1);
    path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));

    static const QString kApiPrefix = QStringLiteral("/api/");
    // Example: "/api//users/5.cn.json" becomes "users/5.cn.json", and "/other" becomes "other".
    QString below = path.startsWith(kApiPrefix) ? path.mid(kApiPrefix.size()) : path;
    while (below.startsWith(QLatin1Char('/')))
        below.remove(0, 1);
    apiPath = below;

    // Cleared first so that calling splitTarget again leaves no items from an earlier target.
    queryItems.clear();
    if (rawQuery.isEmpty())
        return;
    // The query is split before decoding, so an encoded '&' or '=' inside a value does not split
    // it; '+' is left as is.
    for (const QByteArray& part : rawQuery.split('&')) {
        if (part.isEmpty())
            continue;
        // A part without '=' becomes a key with an empty value ("flag" gives ("flag", "")), and
        // the empty part in "a=1&&b=2" is skipped.
        const qsizetype equals = part.indexOf('=');
        const QByteArray key = equals < 0 ? part : part.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : part.mid(equals + 1);
        queryItems.append({ QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)) });
    }
}
