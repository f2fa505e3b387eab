// The HTTP layer: loopback only, the API under "/api/", pictures under "/media/".
#include "tools/demoserver/DemoHttpServer.h"

#include "DemoServerTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>

namespace {

class DemoHttpServerTest : public DemoServerTest
{
protected:
    struct Answer
    {
        int status = 0;
        QByteArray body;
        QByteArray contentType;
    };

    Answer fetch(const char* method, const QString& path, const QByteArray& body = {})
    {
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=UTF-8");
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, body);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        Answer answer { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray() };
        reply->deleteLater();
        return answer;
    }

    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_server = std::make_unique<DemoHttpServer>(*m_api);
        m_port = m_server->listenLoopback(0);
        ASSERT_NE(m_port, 0);
    }

    std::unique_ptr<DemoHttpServer> m_server;
    quint16 m_port = 0;
    QNetworkAccessManager m_network;
};

TEST_F(DemoHttpServerTest, ListensOnLoopbackOnly)
{
    const QList<QTcpServer*> servers = m_server->servers();
    ASSERT_FALSE(servers.isEmpty());
    for (const QTcpServer* server : servers)
        EXPECT_EQ(server->serverAddress(), QHostAddress(QHostAddress::LocalHost));
}

TEST_F(DemoHttpServerTest, ApiAnswersThroughHttpWithTheErrorShape)
{
    const Answer guest
        = fetch("POST", QStringLiteral("/api/anonymities.cn.json"), R"({"anonymity":{}})");
    EXPECT_EQ(guest.status, 200);
    EXPECT_TRUE(guest.contentType.startsWith("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(guest.body)
                  .object()
                  .value(u"anonymitySessionToken")
                  .toString()
                  .size(),
        64);

    for (const auto& [method, path, body] :
        { std::tuple { "GET", QStringLiteral("/api/nowhere.cn.json"), QByteArray() },
            std::tuple { "GET", QStringLiteral("/elsewhere"), QByteArray() },
            std::tuple { "POST", QStringLiteral("/api/sessions.cn.json"), QByteArray("\xff\xfe{") },
            std::tuple { "GET", QStringLiteral("/media/../demo.sqlite"), QByteArray() } }) {
        const Answer answer = fetch(method, path, body);
        EXPECT_GE(answer.status, 400) << path.toStdString();
        EXPECT_TRUE(QJsonDocument::fromJson(answer.body).object().contains(u"error"))
            << path.toStdString();
    }
}

TEST_F(DemoHttpServerTest, MapTilesAreServedBesideTheApi)
{
    // Zoom 15 over the Forbidden City.
    const Answer tile = fetch("GET", QStringLiteral("/tiles/15/26978/12415.png"));
    ASSERT_EQ(tile.status, 200);
    EXPECT_EQ(tile.contentType, "image/png");
    EXPECT_EQ(QImage::fromData(tile.body).size(), QSize(256, 256));
    const Answer post = fetch("POST", QStringLiteral("/tiles/15/26978/12415.png"));
    EXPECT_EQ(post.status, 404);
    EXPECT_EQ(fetch("GET", QStringLiteral("/tiles/15/40000/12413.png")).status, 404);
}

TEST_F(DemoHttpServerTest, BindingPathWithDoubleSlashReachesTheApi)
{
    const Answer answer
        = fetch("DELETE", QStringLiteral("/api//connect/binding.cn.json?connectType=1"));
    // Known path: the missing session is what is refused, not the path.
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(QJsonDocument::fromJson(answer.body)
                  .object()
                  .value(u"error")
                  .toObject()
                  .value(u"@code")
                  .toInt(),
        2009);
}

TEST_F(DemoHttpServerTest, UploadedAvatarIsServedInTheAskedSize)
{
    const QString token = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const QJsonObject medium { { QStringLiteral("data"), QString::fromLatin1(png.toBase64()) },
        { QStringLiteral("mimeType"), QStringLiteral("jpg") } };
    const Answer upload
        = fetch("POST", QStringLiteral("/api/users/1001/avatar.cn.json?session=") + token,
            QJsonDocument(QJsonObject { { QStringLiteral("medium"), medium } }).toJson());
    ASSERT_EQ(upload.status, 200) << upload.body.toStdString();
    const QString path = QJsonDocument::fromJson(upload.body).object().value(u"url").toString();
    ASSERT_TRUE(path.contains(u"origin"));

    const Answer full = fetch("GET", path);
    EXPECT_EQ(full.contentType, "image/jpeg");
    EXPECT_EQ(QImage::fromData(full.body).size(), QSize(300, 200));
    const Answer small
        = fetch("GET", QString(path).replace(QStringLiteral("origin"), QStringLiteral("100")));
    EXPECT_EQ(QImage::fromData(small.body).height(), 100);
    EXPECT_EQ(
        fetch("GET", QString(path).replace(QStringLiteral("origin"), QStringLiteral("123"))).status,
        404);
}

} // namespace
