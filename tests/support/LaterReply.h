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

// The same with a request no route of the server at `origin` answers: whatever the app
// sent before it has reached that server by then, so "nothing was sent" can be checked.
inline bool waitForALaterReplyFrom(const QString& origin, int timeoutMs = 5000)
{
    return waitForALaterReply(QUrl(origin + QStringLiteral("/later")), "GET", timeoutMs);
}
