#include "tools/demoserver/DemoHttpServer.h"

#include "tools/demoserver/DemoApi.h"
#include "tools/demoserver/DemoBodyGuard.h"
#include "tools/demoserver/DemoGeocoder.h"
#include "tools/demoserver/DemoHandedSocket.h"
#include "tools/demoserver/DemoPlaceSearch.h"
#include "tools/demoserver/DemoTrickle.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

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

// A reply written after its request was handled, on a connection that closes then.
void writeLater(QTcpSocket& socket, const DemoReply& reply)
{
    socket.write(reply.closingHead() + reply.body);
    socket.disconnectFromHost();
}

} // namespace

DemoHttpServer::DemoHttpServer(DemoApi& api, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_api(api)
{ }

quint16 DemoHttpServer::listenLoopback(quint16 port, const DemoGuardLimits& limits)
{
    // A deep backlog: a burst of clients connecting at once (the bench starts
    // a hundred) would otherwise wait a second for the kernel to retry.
    auto* tcp = new DemoBodyGuard(limits, this);
    tcp->setLog([this](const QByteArray& line) {
        if (m_log)
            m_log(line);
    });
    tcp->setListenBacklogSize(1024);
    tcp->setMaxPendingConnections(1024);
    if (!tcp->listen(QHostAddress::LocalHost, port)) {
        delete tcp;
        return 0;
    }
    bind(tcp);
    // An upload is answered before the guard would end its connection for nothing moving.
    m_api.pictureWork().setAnswerWithinMs(
        std::min(DemoPictureWork::kAnswerWithinMs, limits.idleMs * 2 / 3));
    return tcp->serverPort();
}

void DemoHttpServer::setHold(const QByteArray& method, const QString& prefix)
{
    m_holdMethod = method;
    m_holdPrefix = prefix;
    m_held = prefix.isEmpty() ? nullptr : std::make_shared<DemoReplyGate>();
}

bool DemoHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QString path = request.url().path();
    const QByteArray method = methodName(request.method());
    DemoReply reply;
    bool trickle = false;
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
        trickle = !m_tricklePrefix.isEmpty() && apiRequest.path.startsWith(m_tricklePrefix);
        if (m_held && method == m_holdMethod && apiRequest.path.startsWith(m_holdPrefix))
            reply.gate = m_held;
    } else if (path.startsWith(QLatin1String("/oauth/"))) {
        reply = m_api.oauth({ method, path.mid(7), request.query(), request.body(),
            request.value(QByteArrayLiteral("authorization")) });
    } else if (method == "GET" && path == QLatin1String("/maps/api/geocode/json")) {
        reply = DemoGeocoder::reverse(request.query());
    } else if (method == "GET" && path == QLatin1String("/maps/api/place/search/json")) {
        reply = DemoPlaceSearch::search(request.query());
    } else if (method == "GET" && path.startsWith(QLatin1String("/media/"))) {
        reply = m_api.media(path);
    } else if (path == QLatin1String("/speech/index.htm")) {
        // The app's speech input posts here; the demo recognises no speech, and says so
        // as the API says a failure rather than as an unknown path.
        reply = DemoReply::error(503, 503);
    } else if (method == "GET" && path.startsWith(QLatin1String("/tiles/"))) {
        reply = m_tiles.serve(path);
    } else {
        reply = DemoReply::error(404, 404);
    }
    // Method and path only: the query carries session tokens.
    const auto log
        = [sink = m_log, line = method + ' ' + path.toUtf8() + " -> "](const QByteArray& status) {
              if (sink)
                  sink(line + status);
          };
    if (reply.gate && !reply.gate->isOpen()) {
        // Written once the gate opens, or the answer or failure it gives instead; this
        // connection waits, the others are served.
        DemoHandedSocket::answerLater(socket);
        QPointer<QTcpSocket> waiting(socket);
        DemoReply later = reply;
        later.gate.reset();
        // An upload answered once its picture is worked trickles as it did when answered
        // at once.
        const int trickleMs = trickle && reply.gate->givesAnswer() ? m_trickleIntervalMs : 0;
        if (reply.gate->givesAnswer()) {
            // Its answer is made for this client alone: once it is gone, nobody waits.
            reply.gate->setPresence(
                [waiting] { return waiting && DemoHandedSocket::clientPresent(waiting); });
            connect(socket, &QTcpSocket::disconnected, socket, [gate = std::weak_ptr(reply.gate)] {
                if (const auto open = gate.lock())
                    open->abandon();
            });
        }
        reply.gate->then([waiting, later, log, trickleMs, gate = std::weak_ptr(reply.gate)] {
            const auto opened = gate.lock();
            if (opened && opened->abandoned()) {
                log("gone");
                return;
            }
            const auto refusal = opened ? opened->refusal() : std::nullopt;
            const DemoReply* answer = opened ? opened->answered() : nullptr;
            const DemoReply sent = refusal ? DemoReply::error(refusal->status, refusal->code)
                : answer                   ? *answer
                                           : later;
            log(QByteArray::number(sent.status));
            if (waiting && trickleMs > 0)
                DemoTrickle::send(waiting, sent, trickleMs);
            else if (waiting)
                writeLater(*waiting, sent);
        });
        return true;
    }
    log(QByteArray::number(reply.status));
    if (trickle) {
        DemoHandedSocket::answerLater(socket);
        DemoTrickle::send(socket, reply, m_trickleIntervalMs);
        return true;
    }
    const auto status = static_cast<QHttpServerResponder::StatusCode>(reply.status);
    const QByteArray type = QByteArrayLiteral("Content-Type");
    if (!reply.location.isEmpty()) {
        makeResponder(request, socket)
            .write(reply.body,
                { { type, reply.contentType }, { QByteArrayLiteral("Location"), reply.location } },
                status);
    } else if (!reply.allow.isEmpty()) {
        makeResponder(request, socket)
            .write(reply.body,
                { { type, reply.contentType }, { QByteArrayLiteral("Allow"), reply.allow } },
                status);
    } else {
        makeResponder(request, socket).write(reply.body, reply.contentType, status);
    }
    return true;
}

void DemoHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const DemoReply reply = DemoReply::error(404, 404);
    makeResponder(request, socket)
        .write(reply.body, reply.contentType, QHttpServerResponder::StatusCode::NotFound);
}
