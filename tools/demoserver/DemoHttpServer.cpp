#include "tools/demoserver/DemoHttpServer.h"

#include "tools/demoserver/DemoApi.h"
#include "tools/demoserver/DemoGeocoder.h"
#include "tools/demoserver/DemoPlaceSearch.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <cstdio>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}

} // namespace

DemoHttpServer::DemoHttpServer(DemoApi& api, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_api(api)
{ }

quint16 DemoHttpServer::listenLoopback(quint16 port)
{
    // A deep backlog: a burst of clients connecting at once (the bench starts
    // a hundred) would otherwise wait a second for the kernel to retry.
    auto* tcp = new QTcpServer(this);
    tcp->setListenBacklogSize(1024);
    tcp->setMaxPendingConnections(1024);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return 0;
    }
    bind(tcp);
    return tcp->serverPort();
}

bool DemoHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QString path = request.url().path();
    const QByteArray method = methodName(request.method());
    DemoReply reply;
    if (path.startsWith(QLatin1String("/api/"))) {
        DemoRequest apiRequest;
        apiRequest.method = method;
        apiRequest.path = path.mid(5);
        // "/connect/binding.cn.json" arrives as "/api//connect/...".
        while (apiRequest.path.startsWith(u'/'))
            apiRequest.path.remove(0, 1);
        apiRequest.query = request.query();
        apiRequest.body = request.body();
        reply = m_api.handle(apiRequest);
    } else if (path.startsWith(QLatin1String("/oauth/"))) {
        reply = m_api.oauth({ method, path.mid(7), request.query(), request.body(),
            request.value(QByteArrayLiteral("authorization")) });
    } else if (method == "GET" && path == QLatin1String("/maps/api/geocode/json")) {
        reply = DemoGeocoder::reverse(request.query());
    } else if (method == "GET" && path == QLatin1String("/maps/api/place/search/json")) {
        reply = DemoPlaceSearch::search(request.query());
    } else if (method == "GET" && path.startsWith(QLatin1String("/media/"))) {
        reply = m_api.media(path);
    } else if (method == "GET" && path.startsWith(QLatin1String("/tiles/"))) {
        reply = m_tiles.serve(path);
    } else {
        reply = DemoReply::error(404, 404);
    }
    if (m_logging) {
        // Method and path only: the query carries session tokens.
        std::fprintf(stderr, "%s %s -> %d\n", method.constData(), qPrintable(path), reply.status);
    }
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    if (!reply.location.isEmpty()) {
        makeResponder(request, socket)
            .write(reply.body,
                { { QByteArrayLiteral("Content-Type"), reply.contentType },
                    { QByteArrayLiteral("Location"), reply.location } },
                status);
        return true;
    }
    makeResponder(request, socket).write(reply.body, reply.contentType, status);
    return true;
}

void DemoHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const DemoReply reply = DemoReply::error(404, 404);
    makeResponder(request, socket)
        .write(reply.body, reply.contentType, QHttpServerResponder::StatusCode::NotFound);
}
