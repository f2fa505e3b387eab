#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QUrl>
#include <memory>

// Sends `method` `url` on a connection of its own and waits for the answer. The fake
// server answers a route's requests in the order they came, each after the route's
// delay: once this one is answered, so is every earlier request to the same route, and
// whatever that earlier answer would have set off has had its chance.
inline bool waitForALaterReply(
    const QUrl& url, const QByteArray& method = "GET", int timeoutMs = 5000)
{
    QNetworkAccessManager manager;
    const std::unique_ptr<QNetworkReply> reply(
        manager.sendCustomRequest(QNetworkRequest(url), method));
    const bool answered = QTest::qWaitFor([&] { return reply->isFinished(); }, timeoutMs);
    QCoreApplication::processEvents();
    return answered;
}
