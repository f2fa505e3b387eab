#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// One request as the fake server received it, for tests to inspect.
struct FakeServerRequest
{
    QByteArray method;
    // The request target exactly as sent, query included.
    QByteArray target;
    // Percent-decoded path, e.g. "/api/users/5.cn.json".
    QString path;
    // The path below "/api/" with leading slashes dropped ("users/5.cn.json");
    // for other paths the path without its leading slashes.
    QString apiPath;
    QByteArray rawQuery;
    // Percent-decoded query items, in order.
    QList<QPair<QString, QString>> queryItems;
    // Header names in lower case, in the order sent.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    [[nodiscard]] bool hasQueryItem(const QString& key) const;
    [[nodiscard]] QString queryValue(const QString& key) const;
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] bool hasHeader(const QByteArray& name) const;
    [[nodiscard]] QJsonObject jsonBody() const;

    // Fills path, apiPath, rawQuery and queryItems from target.
    void splitTarget();
};
