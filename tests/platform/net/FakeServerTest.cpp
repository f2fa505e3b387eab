/*
 * Tests FakeServer's answers. Fixture files under a temporary folder are chosen from the request
 * target: a method folder first, then the plain file, then an {id} pattern, with placeholders in
 * them filled in. Routes added in code beat fixtures, the latest match first. The last test sends
 * real HTTP through a RequestQueue and checks what the server recorded.
 */
#include "NetTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

FakeServerRequest requestFor(const QByteArray& method, const QByteArray& target)
{
    // Builds a request in memory so respond can be tested without a socket. splitTarget runs after
    // target is set, since it works from target.
    FakeServerRequest request;
    request.method = method;
    request.target = target;
    request.splitTarget();
    return request;
}

class FixtureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(server.listen());
        server.setFixtureDirectory(m_dir.path());
        write(QStringLiteral("sessions.cn.json"), R"({"any":1})");
        write(QStringLiteral("POST/sessions.cn.json"), R"({"post":1})");
        write(QStringLiteral("users/1001.cn.json"), R"({"id":1001})");
        // The quoted __ID__ comes back as a bare number, and __NOW_MS-1000__ as the current time
        // in milliseconds minus 1000.
        write(QStringLiteral("users/{id}.cn.json"), R"({"id":"__ID__","t":"__NOW_MS-1000__"})");
        write(QStringLiteral("users/{id}/friends.cn.json"), R"({"friendsOf":"__ID__"})");
        write(QStringLiteral("anonymities.cn.json"), R"({"client":{"mediaServer":"__HOST__"}})");
        write(QStringLiteral("media/a.png"), "PNG");
    }

    void write(const QString& relative, const QByteArray& body)
    {
        const QString path = m_dir.filePath(relative);
        // Creates subfolders such as users and POST. The QFile closes and flushes when it goes out
        // of scope.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    }

    QJsonObject answer(const QByteArray& method, const QByteArray& target)
    {
        // A body that is not a JSON object gives an empty object, so value() lookups read as
        // missing.
        return QJsonDocument::fromJson(server.respond(requestFor(method, target)).body).object();
    }

    QTemporaryDir m_dir;
    FakeServer server;
};

TEST_F(FixtureTest, MethodFolderWinsThenPlainFileThenIdPattern)
{
    // The /api/ prefix and the query are ignored when choosing. POST finds POST/sessions, while
    // PUT has no folder of its own and gets the plain file.
    EXPECT_EQ(
        answer("POST", "/api/sessions.cn.json?fields=session,client").value("post").toInt(), 1);
    EXPECT_EQ(answer("PUT", "/api/sessions.cn.json?session=x").value("any").toInt(), 1);
    // An exact file for 1001 beats the {id} pattern. 77 has no file, so the pattern answers with
    // 77 in place of __ID__.
    EXPECT_EQ(answer("GET", "/api/users/1001.cn.json").value("id").toInt(), 1001);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QJsonObject generic = answer("GET", "/api/users/77.cn.json?session=x");
    EXPECT_EQ(generic.value("id").toInteger(), 77);
    // The time lies between the clock read before and after the request, both minus 1000.
    EXPECT_GE(generic.value("t").toInteger(), before - 1000);
    EXPECT_LE(generic.value("t").toInteger(), QDateTime::currentMSecsSinceEpoch() - 1000);
    // Patterns also work mid-path: users/5/friends uses users/{id}/friends with id 5.
    EXPECT_EQ(answer("GET", "/api/users/5/friends.cn.json").value("friendsOf").toInteger(), 5);
    EXPECT_EQ(
        answer("POST", "/api/anonymities.cn.json").value("client").toObject().value("mediaServer"),
        QStringLiteral("127.0.0.1:%1").arg(server.port()));
}

TEST_F(FixtureTest, UnknownOrEscapingPathsAreNotFound)
{
    // A missing file, a plain or percent-encoded .. segment, and a bare /api/ all give 404.
    for (const QByteArray& target :
        { QByteArray("/api/nothing.cn.json"), QByteArray("/api/../secret"),
            QByteArray("/api/users/%2E%2E/1001.cn.json"), QByteArray("/api/") })
        EXPECT_EQ(server.respond(requestFor("GET", target)).status, 404) << target.constData();
}

TEST_F(FixtureTest, RoutesWinOverFixturesLatestFirst)
{
    server.route("GET", QStringLiteral("users/*.cn.json"), FakeServerReply::json(R"({"route":1})"));
    server.route("GET", QStringLiteral("users/**"), FakeServerReply::json(R"({"route":2})"));
    server.route("*", QStringLiteral("/media/*.png"), FakeServerReply::json(R"({"route":3})"));
    // Both user routes match 1001, and the one added later wins. ** also spans the nested friends
    // path.
    EXPECT_EQ(answer("GET", "/api/users/1001.cn.json").value("route").toInt(), 2);
    EXPECT_EQ(answer("GET", "/api/users/1/friends.cn.json").value("route").toInt(), 2);
    // Method * matches DELETE, and the pattern with a leading slash matches a path outside /api/.
    EXPECT_EQ(answer("DELETE", "/media/a.png").value("route").toInt(), 3);
    // No route matches sessions, so the fixture still answers.
    EXPECT_EQ(answer("POST", "/api/sessions.cn.json").value("post").toInt(), 1);
    server.clearRoutes();
    EXPECT_EQ(answer("GET", "/api/users/1001.cn.json").value("id").toInt(), 1001);
}

TEST_F(FixtureTest, ServesFilesOverHttpAndRecordsRequests)
{
    RequestQueue queue;
    RecordingDelegate delegate;
    // The request is parented to the delegate, which deletes it. origin() is the server root,
    // while baseUrl() below already includes the API path.
    auto* request = new Request(QUrl(server.origin() + QStringLiteral("/media/a.png")), &delegate);
    request->setDelegate(&delegate);
    queue.add(request);
    ASSERT_TRUE(delegate.waitDone());
    EXPECT_EQ(delegate.data, QByteArray("PNG"));

    RecordingDelegate put;
    auto* second = new Request(
        QUrl(server.baseUrl() + QStringLiteral("sessions.cn.json?session=a%26b")), &put);
    second->setMethod(HttpMethod::Put);
    second->setContentType("application/json; charset=UTF-8");
    second->setBody(R"({"session":{"clientRunningType":1}})");
    second->setDelegate(&put);
    queue.add(second);
    ASSERT_TRUE(put.waitDone());
    EXPECT_EQ(put.data, QByteArray(R"({"any":1})"));

    // Both requests were counted, and lastRequest is the PUT.
    ASSERT_EQ(server.requestCount(), 2);
    const FakeServerRequest recorded = server.lastRequest();
    EXPECT_EQ(recorded.method, QByteArray("PUT"));
    EXPECT_EQ(recorded.apiPath, QStringLiteral("sessions.cn.json"));
    EXPECT_EQ(recorded.queryValue(QStringLiteral("session")), QStringLiteral("a&b"));
    EXPECT_EQ(
        recorded.jsonBody().value("session").toObject().value("clientRunningType").toInt(), 1);
    EXPECT_TRUE(recorded.hasHeader("Content-Length"));
    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
