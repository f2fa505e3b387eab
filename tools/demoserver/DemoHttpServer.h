#pragma once

#include "tools/demoserver/DemoGuardLimits.h"
#include "tools/demoserver/DemoTiles.h"

#include <QAbstractHttpServer>
#include <functional>
#include <memory>

class DemoApi;
class DemoReplyGate;

// Qt's HTTP server in front of the demo API: "/api/..." goes to the API,
// "/media/..." to the pictures, "/oauth/..." to the micro-blog platforms'
// authorization (DemoOAuth), "/maps/api/geocode/json" to the reverse
// geocoder, "/tiles/..." to the map tiles (DemoTiles); everything else is 404 in the API's error
// shape. Listens on 127.0.0.1 only, behind DemoBodyGuard.
class DemoHttpServer final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit DemoHttpServer(DemoApi& api, QObject* parent = nullptr);

    // 0 picks a free port; the result is the port, or 0 when it failed.
    quint16 listenLoopback(quint16 port, const DemoGuardLimits& limits = {});
    /// Each request's line ("METHOD /path -> status") goes to `log` once its answer is
    /// sent, and each the guard refuses once it is refused; none without one.
    void setLog(std::function<void(const QByteArray& line)> log) { m_log = std::move(log); }
    // Replies to API paths starting with `prefix` trickle in, a byte of the body every
    // `intervalMs` (DemoTrickle); an empty prefix: none.
    void setTrickle(const QString& prefix, int intervalMs = 1000)
    {
        m_tricklePrefix = prefix;
        m_trickleIntervalMs = intervalMs;
    }

    // Requests of `method` to API paths starting with `prefix` are served, but their
    // replies are held for as long as the server runs (a server that takes its time with
    // them); an empty prefix: none.
    void setHold(const QByteArray& method, const QString& prefix);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    DemoApi& m_api;
    DemoTiles m_tiles;
    std::function<void(const QByteArray& line)> m_log;
    QString m_tricklePrefix;
    int m_trickleIntervalMs = 1000;
    QByteArray m_holdMethod;
    QString m_holdPrefix;
    // Never opened.
    std::shared_ptr<DemoReplyGate> m_held;
};
