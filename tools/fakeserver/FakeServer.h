#pragma once

#include "tools/fakeserver/FakeServerReply.h"
#include "tools/fakeserver/FakeServerRequest.h"

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <functional>
#include <optional>

// A loopback HTTP/1.1 server standing in for the product's API in tests and
// demos. It listens on 127.0.0.1 only and records every request.
//
// A request is answered by the most recently added route that matches its
// method and path, else from the fixture folder, else with 404. Route
// patterns are relative to "/api/" unless they begin with "/"; "*" matches
// within one path segment, "**" across segments; method "*" matches any.
//
// Fixture folder: METHOD /api/<path> is answered from <dir>/METHOD/<path>, else
// <dir>/<path>; when neither exists, every all-digit file or folder name stem is
// tried as "{id}" (users/1001.cn.json -> users/{id}.cn.json). In fixture files
// these quoted texts are replaced: "__NOW_MS__" or "__NOW_MS-N__" by the current
// time in milliseconds (minus N) as a number, "__ID__" by the first id of the
// path as a number, and __HOST__ (anywhere) by "127.0.0.1:PORT". Paths outside
// "/api/" are served from the folder too (images for a demo media server).
class FakeServer final : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<FakeServerReply(const FakeServerRequest&)>;

    explicit FakeServer(QObject* parent = nullptr);
    ~FakeServer() override;

    // Port 0 picks a free port.
    [[nodiscard]] bool listen(quint16 port = 0);
    void close();
    [[nodiscard]] quint16 port() const;
    // "http://127.0.0.1:PORT/api/"
    [[nodiscard]] QString baseUrl() const;
    // "http://127.0.0.1:PORT"
    [[nodiscard]] QString origin() const;

    void route(const QByteArray& method, const QString& pattern, const FakeServerReply& reply);
    void route(const QByteArray& method, const QString& pattern, Handler handler);
    void clearRoutes();

    void setFixtureDirectory(const QString& path) { m_fixtureDirectory = path; }
    [[nodiscard]] QString fixtureDirectory() const { return m_fixtureDirectory; }

    [[nodiscard]] const QList<FakeServerRequest>& requests() const { return m_requests; }
    [[nodiscard]] qsizetype requestCount() const { return m_requests.size(); }
    [[nodiscard]] FakeServerRequest lastRequest() const;
    void clearRequests() { m_requests.clear(); }

    // The reply a request would get; also usable without a socket.
    [[nodiscard]] FakeServerReply respond(const FakeServerRequest& request);
    // The reply of the fixture folder alone (routes left out), else 404.
    [[nodiscard]] FakeServerReply fixtureReply(const FakeServerRequest& request) const;

signals:
    void requestReceived(const FakeServerRequest& request);

private:
    struct Route
    {
        QByteArray method;
        QRegularExpression pattern;
        bool absolute = false;
        Handler handler;
    };

    void onNewConnection();
    [[nodiscard]] std::optional<FakeServerReply> fromFixtures(
        const FakeServerRequest& request) const;
    [[nodiscard]] static QRegularExpression compilePattern(const QString& pattern);
    [[nodiscard]] QByteArray fillPlaceholders(const QByteArray& body, const QString& id) const;
    [[nodiscard]] static QByteArray contentTypeFor(const QString& path);

    QTcpServer m_server;
    QList<Route> m_routes;
    QString m_fixtureDirectory;
    QList<FakeServerRequest> m_requests;
};
