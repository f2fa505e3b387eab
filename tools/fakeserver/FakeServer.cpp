/*
 * Answers loopback HTTP requests for tests and demos. The QTcpServer hands each accepted socket to
 * a FakeServerConnection, which is a child of this object. That connection parses requests and
 * calls back into a lambda that records the request, emits requestReceived and returns respond's
 * reply. respond tries the routes from newest to oldest, then falls back to the fixture folder and
 * finally to a JSON 404. Route patterns are compiled to anchored regular expressions when they are
 * added, and fixture bodies have their markers filled in when they are read.
 */
#include "tools/fakeserver/FakeServer.h"

#include "tools/fakeserver/FakeServerConnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

FakeServer::FakeServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeServer::onNewConnection);
}

FakeServer::~FakeServer()
{
    m_server.close();
}

bool FakeServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

void FakeServer::close()
{
    // Stops accepting and deletes every connection object. Each connection owns its socket, so
    // open connections are dropped together with any replies they still hold.
    m_server.close();
    const auto connections = findChildren<FakeServerConnection*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(connections);
}

quint16 FakeServer::port() const
{
    return m_server.serverPort();
}

QString FakeServer::origin() const
{
    // Before a successful listen, port() is 0.
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString FakeServer::baseUrl() const
{
    return origin() + QStringLiteral("/api/");
}

void FakeServer::route(
    const QByteArray& method, const QString& pattern, const FakeServerReply& reply)
{
    // The lambda keeps its own copy of reply, so every match gets the same reply.
    route(method, pattern, [reply](const FakeServerRequest&) { return reply; });
}

void FakeServer::route(const QByteArray& method, const QString& pattern, Handler handler)
{
    // A leading "/" means the pattern is matched against the full path. Any other pattern is
    // matched against apiPath.
    const bool absolute = pattern.startsWith(QLatin1Char('/'));
    m_routes.append(
        Route { method.toUpper(), compilePattern(pattern), absolute, std::move(handler) });
}

void FakeServer::clearRoutes()
{
    m_routes.clear();
}

FakeServerRequest FakeServer::lastRequest() const
{
    return m_requests.isEmpty() ? FakeServerRequest {} : m_requests.last();
}

void FakeServer::onNewConnection()
{
    // Drains every pending socket in one signal. Each connection is parented to this object, so
    // close() can find and delete it.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        new FakeServerConnection(
            socket,
            [this](const FakeServerRequest& request) {
                // The request is recorded and announced before the handler runs, so the handler
                // and any slot already see it in requests().
                m_requests.append(request);
                emit requestReceived(request);
                return respond(request);
            },
            this);
    }
}

FakeServerReply FakeServer::respond(const FakeServerRequest& request)
{
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if (it->method != "*" && it->method != request.method)
            continue;
        const QString& subject = it->absolute ? request.path : request.apiPath;
        if (it->pattern.match(subject).hasMatch())
            return it->handler(request);
    }
    return fixtureReply(request);
}

FakeServerReply FakeServer::fixtureReply(const FakeServerRequest& request) const
{
    if (auto reply = fromFixtures(request))
        return *reply;
    return FakeServerReply::json("{\"error\":{\"@code\":404}}", 404);
}

std::optional<FakeServerReply> FakeServer::fromFixtures(const FakeServerRequest& request) const
{
    // With no fixture folder or an empty apiPath, there is no fixture reply.
    if (m_fixtureDirectory.isEmpty() || request.apiPath.isEmpty())
        return std::nullopt;
    QStringList segments = request.apiPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Any "." or ".." segment yields no fixture, so the lookup cannot leave the folder.
    for (const QString& segment : segments) {
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return std::nullopt;
    }
    // Empty segments are dropped, so "users//1001.cn.json" looks up "users/1001.cn.json".
    const QString exact = segments.join(QLatin1Char('/'));
    QString firstId;
    // Matches leading digits followed by a dot or the end of the segment. "1001.cn.json" becomes
    // "{id}.cn.json" and "1001" becomes the first id, while "12ab" is left as it is. Every numeric
    // segment is replaced, but only the first one fills "__ID__".
    static const QRegularExpression kDigits(QStringLiteral("^\\d+(?=\\.|$)"));
    for (QString& segment : segments) {
        const auto match = kDigits.match(segment);
        if (match.hasMatch()) {
            if (firstId.isEmpty())
                firstId = match.captured();
            segment.replace(0, match.capturedLength(), QStringLiteral("{id}"));
        }
    }
    const bool anyId = !firstId.isEmpty();
    QStringList candidates;
    const QString method = QString::fromLatin1(request.method);
    // For GET users/1001.cn.json the order is GET/users/1001.cn.json, then users/1001.cn.json,
    // then GET/users/{id}.cn.json, then users/{id}.cn.json.
    candidates << method + QLatin1Char('/') + exact << exact;
    if (anyId) {
        const QString generic = segments.join(QLatin1Char('/'));
        candidates << method + QLatin1Char('/') + generic << generic;
    }
    for (const QString& relative : candidates) {
        const QString path = QDir(m_fixtureDirectory).filePath(relative);
        // Folders and files that cannot be opened are skipped, and the next candidate is tried.
        if (!QFileInfo(path).isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        FakeServerReply reply = FakeServerReply::json(fillPlaceholders(file.readAll(), firstId));
        // The Content-Type comes from the fixture's suffix, so images are not labelled as JSON.
        reply.headers.append({ "Content-Type", contentTypeFor(relative) });
        return reply;
    }
    return std::nullopt;
}

QByteArray FakeServer::contentTypeFor(const QString& path)
{
    // The suffix is taken after the last dot and lowercased, so "users/1001.cn.json" gives "json"
    // and "A.PNG" gives "png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    if (suffix == QLatin1String("svg"))
        return "image/svg+xml";
    if (suffix == QLatin1String("json"))
        return "application/json; charset=UTF-8";
    return "application/octet-stream";
}

QByteArray FakeServer::fillPlaceholders(const QByteArray& body, const QString& id) const
{
    // A body without "__" cannot hold a marker, so it is returned unchanged with no UTF-8 round
    // trip.
    if (!body.contains("__"))
        return body;
    static const QRegularExpression kMarker(
        QStringLiteral("\"__NOW_MS(?:-(\\d+))?__\"|\"__ID__\"|__HOST__"));
    const QString text = QString::fromUtf8(body);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QString out;
    qsizetype last = 0;
    auto it = kMarker.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        const QString marker = match.captured();
        if (marker == QLatin1String("__HOST__"))
            out += QStringLiteral("127.0.0.1:%1").arg(port());
        else if (marker == QLatin1String("\"__ID__\""))
            out += id.isEmpty() ? QStringLiteral("0") : id;
        else
            out += QString::number(now - match.captured(1).toLongLong());
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out.toUtf8();
}

QRegularExpression FakeServer::compilePattern(const QString& pattern)
{
    QString regex = QStringLiteral("^");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('*')) {
                regex += QStringLiteral(".*");
                ++i;
            } else {
                regex += QStringLiteral("[^/]*");
            }
        } else {
            regex += QRegularExpression::escape(QString(c));
        }
    }
    regex += QLatin1Char('$');
    return QRegularExpression(regex);
}
