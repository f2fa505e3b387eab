// Uploaded pictures on the wire: worked off the thread that answers requests, so a
// client's large pictures hold up no one else, and refused as before when too large.
#include "tools/demoserver/DemoHttpServer.h"

#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoBodyGuard.h"
#include "tools/demoserver/DemoPictureWork.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <sys/socket.h>

namespace {

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// 4,000 x 4,000 pixels of one colour: large to decode, small to send.
const QByteArray& largePng()
{
    static const QByteArray png = [] {
        QImage image(4000, 4000, QImage::Format_RGB32);
        image.fill(QColor(30, 120, 200));
        return pngOf(image);
    }();
    return png;
}

QByteArray smallPng()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return pngOf(image);
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffU;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    out += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(type + data), crc.data());
    return out + crc;
}

// A PNG of 8-bit RGB whose head tells its size and whose pixel data is `idat`: the
// head of a picture too large to make in a test.
QByteArray pngHead(quint32 width, quint32 height, const QByteArray& idat = QByteArray(16, 'x'))
{
    QByteArray ihdr(8, '\0');
    qToBigEndian(width, ihdr.data());
    qToBigEndian(height, ihdr.data() + 4);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat)
        + chunk("IEND", {});
}

QJsonObject medium(const QByteArray& picture)
{
    return { { QStringLiteral("data"), QString::fromLatin1(picture.toBase64()) },
        { QStringLiteral("mimeType"), QStringLiteral("png") },
        { QStringLiteral("description"), QStringLiteral("山顶") } };
}

QByteArray feedbackBody(const QByteArray& picture)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("comment"),
                             QJsonObject { { QStringLiteral("body"), QStringLiteral("截图") },
                                 { QStringLiteral("medium"), medium(picture) } } } })
        .toJson(QJsonDocument::Compact);
}

QByteArray mediumBody(const QByteArray& picture)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("medium"), medium(picture) } })
        .toJson(QJsonDocument::Compact);
}

class DemoPictureUploadTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_server = std::make_unique<DemoHttpServer>(*m_api);
        m_port = m_server->listenLoopback(0);
        ASSERT_NE(m_port, 0);
        m_member = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        ASSERT_FALSE(m_member.isEmpty());
    }

    void TearDown() override
    {
        if (m_api)
            m_api->pictureWork().hold(false);
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }

    QNetworkReply* post(const QString& path, const QByteArray& body)
    {
        QNetworkRequest request(url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=UTF-8");
        return m_network.post(request, body);
    }

    QNetworkReply* get(const QString& path) { return m_network.get(QNetworkRequest(url(path))); }

    static bool finish(QNetworkReply* reply)
    {
        return QTest::qWaitFor([reply] { return reply->isFinished(); }, 60000);
    }

    static int status(QNetworkReply* reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    // Waits until the server has taken `count` pictures to work and not finished them.
    bool taken(int count)
    {
        return QTest::qWaitFor(
            [&] { return m_api->pictureWork().unfinished() == count; }, 60000);
    }

    QString memberQuery() const { return QStringLiteral("?session=") + m_member; }

    // The feedback the member sent, newest first, as the API lists it.
    QJsonArray ownFeedback()
    {
        const DemoReply reply = send("GET", QStringLiteral("systems/feedback.cn.json"),
            QStringLiteral("session=") + m_member + QStringLiteral("&pageNumber=1"));
        EXPECT_EQ(reply.status, 200);
        return json(reply).value(u"feedback").toArray();
    }

    QSize servedSize(const QString& path)
    {
        QNetworkReply* reply = get(path);
        EXPECT_TRUE(finish(reply));
        reply->deleteLater();
        return QImage::fromData(reply->readAll()).size();
    }

    std::unique_ptr<DemoHttpServer> m_server;
    quint16 m_port = 0;
    QString m_member;
    QNetworkAccessManager m_network;
};

TEST_F(DemoPictureUploadTest, AGetIsAnsweredWhileLargeUploadsAreWorked)
{
    const QString guest = QStringLiteral("?anonymitySession=") + DemoServerTest::guest();
    // The work cannot finish before the GET is answered: its order is the test's.
    m_api->pictureWork().hold(true);
    QNetworkReply* feedback
        = post(QStringLiteral("/api/systems/feedback.cn.json") + guest, feedbackBody(largePng()));
    QNetworkReply* avatar = post(
        QStringLiteral("/api/users/1001/avatar.cn.json") + memberQuery(), mediumBody(largePng()));
    QNetworkReply* photo = post(
        QStringLiteral("/api/users/1001/photos.cn.json") + memberQuery(), mediumBody(largePng()));
    QNetworkReply* ownFeedback = post(QStringLiteral("/api/systems/feedback.cn.json")
            + memberQuery(),
        feedbackBody(largePng()));
    const QList<QNetworkReply*> uploads { feedback, avatar, photo, ownFeedback };
    ASSERT_TRUE(taken(int(uploads.size())));

    QNetworkReply* plain = get(QStringLiteral("/api/users/1002.cn.json") + memberQuery());
    ASSERT_TRUE(finish(plain));
    EXPECT_EQ(status(plain), 200);
    for (QNetworkReply* upload : uploads)
        EXPECT_FALSE(upload->isFinished()) << "answered before its picture was worked";
    // Nothing of an upload is stored before its picture is.
    EXPECT_TRUE(this->ownFeedback().isEmpty());

    m_api->pictureWork().hold(false);
    for (QNetworkReply* upload : uploads) {
        ASSERT_TRUE(finish(upload));
        EXPECT_EQ(status(upload), 200) << upload->url().path().toStdString();
    }
    EXPECT_EQ(feedback->readAll(), "{}");
    EXPECT_EQ(ownFeedback->readAll(), "{}");
    const QString avatarUrl
        = QJsonDocument::fromJson(avatar->readAll()).object().value(u"url").toString();
    ASSERT_TRUE(avatarUrl.startsWith(u"/media/avatar-upload-1001-")) << avatarUrl.toStdString();
    EXPECT_EQ(servedSize(avatarUrl), QSize(2048, 2048));
    const QString photoUrl
        = QJsonDocument::fromJson(photo->readAll()).object().value(u"urlV3_1").toString();
    ASSERT_TRUE(photoUrl.startsWith(u"/media/photo-1001-")) << photoUrl.toStdString();
    EXPECT_EQ(servedSize(photoUrl), QSize(2048, 2048));
    const QJsonArray kept = this->ownFeedback();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(
        servedSize(kept.at(0).toObject().value(u"photoUrl").toString()), QSize(2048, 2048));
    EXPECT_EQ(m_api->pictureWork().unfinished(), 0);
    qDeleteAll(uploads);
    delete plain;
}

TEST_F(DemoPictureUploadTest, PicturesTooLargeOrNoPicturesAreRefusedFromTheirHead)
{
    // While no picture work may begin, these are answered all the same: by their head.
    m_api->pictureWork().hold(true);
    const struct
    {
        const char* name;
        QByteArray picture;
    } cases[] = {
        { "6,000 pixels a side, past what the decoder allocates", pngHead(6000, 6000) },
        { "wider than 8,192 pixels", pngHead(8193, 10) },
        { "taller than 8,192 pixels", pngHead(10, 8193) },
        { "far past any size", pngHead(0x7fffffff, 0x7fffffff) },
        { "no size at all", pngHead(0, 0) },
        { "no picture", QByteArray("GIF? no, text") },
        { "a PNG cut in its head", pngHead(100, 100).left(20) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QNetworkReply* reply = post(
            QStringLiteral("/api/systems/feedback.cn.json") + memberQuery(), feedbackBody(c.picture));
        ASSERT_TRUE(finish(reply));
        EXPECT_EQ(status(reply), 400);
        EXPECT_EQ(errorCode(reply->readAll()), 400);
        delete reply;
    }
    EXPECT_EQ(m_api->pictureWork().unfinished(), 0) << "nothing was taken to work";

    // A head that passes with pixels that do not decode is refused once worked.
    QNetworkReply* broken = post(QStringLiteral("/api/systems/feedback.cn.json") + memberQuery(),
        feedbackBody(pngHead(100, 100)));
    ASSERT_TRUE(taken(1));
    m_api->pictureWork().hold(false);
    ASSERT_TRUE(finish(broken));
    EXPECT_EQ(status(broken), 400);
    delete broken;
    EXPECT_TRUE(ownFeedback().isEmpty());
}

TEST_F(DemoPictureUploadTest, PicturesPastWhatMayWaitAreAskedToComeBack)
{
    const QByteArray body = feedbackBody(smallPng());
    const QString path = QStringLiteral("/api/systems/feedback.cn.json") + memberQuery();
    // Room for two such requests and their pictures, not three.
    m_api->pictureWork().setMostWaitingBytes(3 * body.size());
    m_api->pictureWork().hold(true);
    QNetworkReply* first = post(path, body);
    QNetworkReply* second = post(path, body);
    ASSERT_TRUE(taken(2));

    QNetworkReply* third = post(path, body);
    ASSERT_TRUE(finish(third));
    EXPECT_EQ(status(third), 503);
    EXPECT_EQ(errorCode(third->readAll()), 503);

    m_api->pictureWork().hold(false);
    for (QNetworkReply* reply : { first, second }) {
        ASSERT_TRUE(finish(reply));
        EXPECT_EQ(status(reply), 200);
    }
    EXPECT_EQ(ownFeedback().size(), 2);
    // The budget is given back as pictures are done.
    QNetworkReply* fourth = post(path, body);
    ASSERT_TRUE(finish(fourth));
    EXPECT_EQ(status(fourth), 200);
    qDeleteAll(QList<QNetworkReply*> { first, second, third, fourth });
}

TEST_F(DemoPictureUploadTest, AClientGoneWhileItsPictureIsWorkedHoldsUpNothing)
{
    const QByteArray body = feedbackBody(largePng());
    m_api->pictureWork().hold(true);
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, m_port);
    ASSERT_TRUE(raw.waitForConnected(5000));
    raw.write("POST /api/systems/feedback.cn.json" + memberQuery().toLatin1()
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
          "Content-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    ASSERT_TRUE(taken(1));
    // Gone at once, with a reset rather than an orderly end.
    const linger reset { 1, 0 };
    ASSERT_EQ(::setsockopt(int(raw.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                  sizeof reset),
        0);
    raw.abort();

    m_api->pictureWork().hold(false);
    ASSERT_TRUE(taken(0));
    auto* guard = qobject_cast<DemoBodyGuard*>(m_server->servers().value(0));
    ASSERT_TRUE(guard);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard->openConnections() == 0; }, 10000));
    // The picture was worked for no one to hear of it; the server goes on.
    QNetworkReply* plain = get(QStringLiteral("/api/users/1002.cn.json") + memberQuery());
    ASSERT_TRUE(finish(plain));
    EXPECT_EQ(status(plain), 200);
    delete plain;
    // The request was whole, so it stands, as one whose answer was lost on the way.
    EXPECT_EQ(ownFeedback().size(), 1);
}

TEST_F(DemoPictureUploadTest, TheServerStopsWhilePicturesAreWorkedOrWaiting)
{
    const QString path = QStringLiteral("/api/systems/feedback.cn.json") + memberQuery();
    m_api->pictureWork().hold(true);
    // More than there are workers: some at work, the rest waiting.
    QList<QNetworkReply*> uploads;
    for (int i = 0; i < DemoPictureWork::kWorkers + 2; ++i)
        uploads.append(post(path, feedbackBody(smallPng())));
    ASSERT_TRUE(taken(int(uploads.size())));

    m_server.reset();
    // The world closes and opens again: nothing of them was stored.
    reopen();
    EXPECT_TRUE(ownFeedback().isEmpty());
    for (QNetworkReply* upload : uploads) {
        ASSERT_TRUE(finish(upload));
        EXPECT_NE(status(upload), 200);
    }
    qDeleteAll(uploads);
}

} // namespace
