// The HTTP layer: loopback only, the API under "/api/", pictures under "/media/".
#include "tools/demoserver/DemoHttpServer.h"

#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoGuardLimits.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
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

TEST_F(DemoHttpServerTest, TrickledRepliesComeWholeButOneByteAtATime)
{
    const QByteArray wrong = R"({"session":{"account":"demo@duv.local","password":"d3Jvbmc=",)"
                             R"("loginType":0,"clientType":4}})";
    const Answer fast = fetch("POST", QStringLiteral("/api/sessions.cn.json"), wrong);
    ASSERT_EQ(fast.status, 400);

    constexpr int kIntervalMs = 10;
    m_server->setTrickle(QStringLiteral("sessions"), kIntervalMs);
    QElapsedTimer clock;
    clock.start();
    const Answer slow = fetch("POST", QStringLiteral("/api/sessions.cn.json"), wrong);
    EXPECT_EQ(slow.status, 400);
    EXPECT_EQ(slow.body, fast.body);
    EXPECT_TRUE(slow.contentType.startsWith("application/json"));
    EXPECT_GE(clock.elapsed(), (fast.body.size() - 1) * kIntervalMs) << "a byte at a time";

    // Other paths answer as before.
    const Answer guest
        = fetch("POST", QStringLiteral("/api/anonymities.cn.json"), R"({"anonymity":{}})");
    EXPECT_EQ(guest.status, 200);
}

TEST_F(DemoHttpServerTest, TheSpeechServiceAnswersThatThereIsNone)
{
    const Answer answer = fetch("POST", QStringLiteral("/speech/index.htm"), QByteArray(40, '\0'));
    EXPECT_EQ(answer.status, 503);
    EXPECT_TRUE(answer.contentType.startsWith("application/json"));
    EXPECT_EQ(QJsonDocument::fromJson(answer.body)
                  .object()
                  .value(u"error")
                  .toObject()
                  .value(u"@code")
                  .toInt(),
        503);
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

TEST_F(DemoHttpServerTest, AHugeBodyIsRefusedFromItsHeadAndTheServerGoesOn)
{
    // 100 MB announced: refused before any of it is sent, the connection closed.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, m_port);
    ASSERT_TRUE(raw.waitForConnected(5000));
    raw.write("POST /api/sessions.cn.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
              "Content-Type: application/json\r\nContent-Length: 104857600\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            answer += raw.readAll();
            return raw.state() == QAbstractSocket::UnconnectedState;
        },
        5000));
    answer += raw.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.toStdString();

    const Answer next
        = fetch("POST", QStringLiteral("/api/anonymities.cn.json"), R"({"anonymity":{}})");
    EXPECT_EQ(next.status, 200);
}

namespace {

// The resident memory of this process, server and clients alike, in bytes.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Sends `head`, then chunks of a body that never ends, a megabyte at a time, until
// the server answers and closes or `most` bytes have gone. What came back, how much
// was sent by then, and how far the process's memory rose meanwhile.
struct Flood
{
    QByteArray answer;
    qint64 sent = 0;
    bool closed = false;
    qint64 growth = 0;
};

Flood flood(quint16 port, const QByteArray& head, const QByteArray& piece, qint64 most)
{
    Flood result;
    const qint64 before = residentBytes();
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, port);
    if (!raw.waitForConnected(5000))
        return result;
    raw.write(head);
    // Ends on its own when nothing answers; the caller checks what came back.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            result.growth = std::max(result.growth, residentBytes() - before);
            result.answer += raw.readAll();
            if (raw.state() == QAbstractSocket::UnconnectedState) {
                result.closed = true;
                return true;
            }
            // Once answered, a client stops sending and waits for the close.
            while (
                result.answer.isEmpty() && result.sent < most && raw.bytesToWrite() < 1024 * 1024) {
                raw.write(piece);
                result.sent += piece.size();
            }
            return result.sent >= most && raw.bytesToWrite() == 0 && result.answer.isEmpty();
        },
        30000));
    result.answer += raw.readAll();
    return result;
}

} // namespace

TEST_F(DemoHttpServerTest, AChunkedBodyPastTheCapIsRefusedWhileItIsStillComing)
{
    const qint64 cap = DemoGuardLimits().maxBodyBytes;
    const QByteArray data(1024 * 1024, 'x');
    const struct
    {
        const char* name;
        QByteArray head;
        QByteArray piece;
        const char* status;
    } cases[] = {
        { "chunks of a megabyte",
            "POST /api/sessions.cn.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n",
            "100000\r\n" + data + "\r\n", "HTTP/1.1 413" },
        { "with a length that would hide it",
            "POST /api/sessions.cn.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n"
            "transfer-encoding: gzip, Chunked\r\n\r\n",
            "100000;note=1\r\n" + data + "\r\n", "HTTP/1.1 400" },
        { "after a coding that would hide it",
            "POST /api/sessions.cn.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
            "Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n",
            "100000\r\n" + data + "\r\n", "HTTP/1.1 400" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Flood result = flood(m_port, c.head, c.piece, 4 * cap);
        EXPECT_TRUE(result.answer.startsWith(c.status)) << result.answer.left(200).toStdString();
        EXPECT_TRUE(result.closed);
        // Refused soon after the cap, long before the body would end.
        EXPECT_LT(result.sent, 2 * cap);
    }
    const Answer next
        = fetch("POST", QStringLiteral("/api/anonymities.cn.json"), R"({"anonymity":{}})");
    EXPECT_EQ(next.status, 200);
}

TEST_F(DemoHttpServerTest, AHeadThatNeverEndsIsRefusedBeforeItIsRead)
{
    // A header line of ten megabytes, sent a megabyte at a time.
    const Flood result
        = flood(m_port, "POST /api/sessions.cn.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: ",
            QByteArray(1024 * 1024, 'a'), 10 * 1024 * 1024);
    EXPECT_TRUE(result.answer.startsWith("HTTP/1.1 431")) << result.answer.left(200).toStdString();
    EXPECT_TRUE(result.closed);
    EXPECT_LT(result.sent, 4 * 1024 * 1024);
}

TEST_F(DemoHttpServerTest, ChunkedBodiesWithinTheCapStillReachTheApi)
{
    // Two requests on one connection: the guard follows the first body's chunks to
    // its end and reads the second head as a head.
    const QByteArray body = R"({"anonymity":{}})";
    const QByteArray chunked
        = "POST /api/anonymities.cn.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
          "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
        + QByteArray::number(5, 16) + "\r\n" + body.left(5) + "\r\n"
        + QByteArray::number(body.size() - 5, 16) + "\r\n" + body.mid(5) + "\r\n0\r\n\r\n";
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, m_port);
    ASSERT_TRUE(raw.waitForConnected(5000));
    QByteArray answer;
    const auto answered = [&](int count) {
        return QTest::qWaitFor(
            [&] {
                answer += raw.readAll();
                return answer.count("anonymitySessionToken") >= count;
            },
            5000);
    };
    // Sent a few bytes at a time: every cut of the framing comes by.
    for (qsizetype at = 0; at < chunked.size(); at += 7) {
        raw.write(chunked.mid(at, 7));
        raw.flush();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(answered(1)) << answer.toStdString();
    raw.write(chunked);
    ASSERT_TRUE(answered(2)) << answer.toStdString();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.toStdString();
}

TEST_F(DemoHttpServerTest, AFloodBehindAHeadTheGuardCouldMisreadIsNotHeld)
{
    // Each head frames its body a way the server could once read otherwise than the
    // guard: line ends in LF alone, a coding folded onto the line above. 60 MB of chunks
    // follow, a megabyte at a time, of line ends only: to a reader that missed the chunks
    // they are blank lines between requests.
    const QByteArray crlf = QByteArray("\r\n").repeated(512 * 1024);
    const QByteArray lf(1024 * 1024, '\n');
    const QByteArray post = "POST /api/sessions.cn.json HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const struct
    {
        const char* name;
        QByteArray head;
        QByteArray piece;
    } cases[] = {
        { "LF line ends, identity then chunked",
            "POST /api/sessions.cn.json HTTP/1.1\nHost: 127.0.0.1\nTransfer-Encoding: "
            "identity\nTransfer-Encoding: chunked\n\n",
            "100000\n" + lf + "\n" },
        { "chunked folded onto the coding's name", post + "Transfer-Encoding:\r\n chunked\r\n\r\n",
            "100000\r\n" + crlf + "\r\n" },
        { "chunked folded onto identity", post + "Transfer-Encoding: identity\r\n ,chunked\r\n\r\n",
            "100000\r\n" + crlf + "\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Flood result = flood(m_port, c.head, c.piece, 60 * 1024 * 1024);
        EXPECT_TRUE(result.answer.startsWith("HTTP/1.1 400"))
            << result.answer.left(200).toStdString();
        EXPECT_TRUE(result.closed);
        // A server that held the body would grow by all of it (twice, as Qt keeps both
        // the bytes read and the body parsed). Refused at the head, what grows is the
        // client's own megabyte or two queued and the allocator's slack: 20 MB is room
        // for that and still a third of the flood.
        EXPECT_LT(result.growth, 20 * 1024 * 1024);
    }
    const Answer next
        = fetch("POST", QStringLiteral("/api/anonymities.cn.json"), R"({"anonymity":{}})");
    EXPECT_EQ(next.status, 200);
}
