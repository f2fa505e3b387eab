// The HTTP layer: loopback only, the API under "/api/", pictures under "/media/".
#include "tools/demoserver/DemoHttpServer.h"

#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoBodyGuard.h"

#include <QBuffer>
#include <QElapsedTimer>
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

namespace {

TEST(DemoBodyGuardTest, ReadsTheAnnouncedLengthFromTheHeadOnly)
{
    const struct
    {
        QByteArray bytes;
        std::optional<qint64> length;
    } cases[] = {
        { "POST /api/x HTTP/1.1\r\nHost: h\r\nContent-Length: 12\r\n\r\n{}", 12 },
        { "POST /api/x HTTP/1.1\r\ncontent-length:104857600\r\n", 104857600 },
        { "POST /api/x HTTP/1.1\r\nContent-Length: lots\r\n\r\n",
            std::numeric_limits<qint64>::max() },
        { "GET /api/x HTTP/1.1\r\nHost: h\r\n\r\n", std::nullopt },
        { "{\"a\":1}\r\n\r\nContent-Length: 99999999999\r\n", std::nullopt },
        { "  \"text\": \"Content-Length: 99999999999\"\n", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DemoBodyGuard::announcedLength(c.bytes), c.length) << c.bytes.toStdString();
}

// The status a connection's bytes are refused with (0: none), fed to the guard in
// pieces of `piece` bytes as batches of the network would bring them.
int framingVerdict(const QByteArray& bytes, qsizetype piece)
{
    DemoBodyGuard::Framing framing;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        if (const int status
            = framing.feed(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at))))
            return status;
    }
    return 0;
}

TEST(DemoBodyGuardTest, FollowsEachRequestsFramingHoweverItsBytesAreCut)
{
    const QByteArray post = "POST /api/x HTTP/1.1\r\nHost: h\r\n";
    const QByteArray chunked = post + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray half(DemoBodyGuard::kMaxBodyBytes / 2, 'x');
    const QByteArray halfSize = QByteArray::number(half.size(), 16);
    const struct
    {
        const char* name;
        QByteArray bytes;
        int status;
    } cases[] = {
        { "a body within its length, then a head",
            post + "Content-Length: 12\r\n\r\n{\"a\":\"\r\n\r\n\"}GET /api/y HTTP/1.1\r\n\r\n", 0 },
        { "a length past the cap", post + "Content-Length: 104857600\r\n\r\n", 413 },
        { "a length that does not read", post + "Content-Length: -5\r\n\r\n", 413 },
        { "a body that looks like a head",
            post + "Content-Length: 34\r\n\r\n{\"t\":\"\nContent-Length: 99999999999\"}\r\n", 0 },
        { "chunks up to the cap, with an extension and a trailer",
            chunked + halfSize + "\r\n" + half + "\r\n" + halfSize + ";x=y\r\n" + half
                + "\r\n0\r\nX-Sum: 1\r\n\r\n",
            0 },
        { "chunks past the cap",
            chunked + halfSize + "\r\n" + half + "\r\n" + halfSize + "\r\n" + half + "\r\n1\r\n",
            413 },
        { "one chunk announced past the cap", chunked + "800001\r\n", 413 },
        { "a chunk size of many digits", chunked + "10000000000000000000000\r\n", 413 },
        { "leading zeros", chunked + "0000000000000000000002\r\n{}\r\n0\r\n\r\n", 0 },
        { "chunks, then a head past the cap",
            chunked + "2\r\n{}\r\n0\r\n\r\n" + post + "Content-Length: 99999999\r\n\r\n", 413 },
        { "a chunk size that is no number", chunked + "zz\r\n", 400 },
        { "a chunk longer than it said", chunked + "2\r\n{}}\r\n", 400 },
        { "a head that never ends", post + "X-Filler: " + QByteArray(40 * 1024, 'a'), 431 },
        { "a trailer that never ends", chunked + "0\r\nX-Filler: " + QByteArray(40 * 1024, 'a'),
            431 },
        // Framing two readers could take two ways is refused at the head, its body unread.
        { "two transfer codings, the second chunked",
            post + "Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n" + halfSize
                + "\r\n" + half + "\r\n",
            400 },
        { "chunked twice",
            post + "Transfer-Encoding: chunked\r\ntransfer-encoding: chunked\r\n\r\n", 400 },
        { "a length and chunks", post + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n",
            400 },
        { "chunks and a length", chunked.chopped(2) + "Content-Length: 2\r\n\r\n{}", 400 },
        { "two lengths that differ", post + "Content-Length: 2\r\nContent-Length: 70\r\n\r\n{}",
            400 },
        { "one length twice", post + "Content-Length: 2\r\ncontent-length: 2\r\n\r\n{}", 0 },
        { "a blank before a length's colon", post + "Content-Length : 2\r\n\r\n{}", 400 },
        { "a tab before a coding's colon", post + "Transfer-Encoding\t: chunked\r\n\r\n0\r\n\r\n",
            400 },
        { "a blank before any header's colon", post + "X-Note : 1\r\n\r\n", 400 },
        { "a blank after a colon", post + "Content-Length:  2 \r\nX-Note:1\r\n\r\n{}", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const qsizetype piece : { c.bytes.size(), qsizetype(7), qsizetype(1) })
            EXPECT_EQ(framingVerdict(c.bytes, piece), c.status) << "in pieces of " << piece;
    }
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

// Sends `head`, then chunks of a body that never ends, a megabyte at a time, until
// the server answers and closes or `most` bytes have gone. What came back, and how
// much was sent by then.
struct Flood
{
    QByteArray answer;
    qint64 sent = 0;
    bool closed = false;
};

Flood flood(quint16 port, const QByteArray& head, const QByteArray& piece, qint64 most)
{
    Flood result;
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, port);
    if (!raw.waitForConnected(5000))
        return result;
    raw.write(head);
    // Ends on its own when nothing answers; the caller checks what came back.
    static_cast<void>(QTest::qWaitFor(
        [&] {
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
    const qint64 cap = DemoBodyGuard::kMaxBodyBytes;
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
