// Uploaded pictures on the wire: worked off the thread that answers requests, so a
// client's large pictures hold up no one else, and refused as before when too large.
// Every upload is answered while its client waits (accepted, or refused with 503), and
// kept only when it was answered 200.
#include "tools/demoserver/DemoHttpServer.h"

#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoBodyGuard.h"
#include "tools/demoserver/DemoImages.h"
#include "tools/demoserver/DemoPictureWork.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <sys/socket.h>
#include <vector>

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

// An upload on a connection of its own that closes after the answer: the answer's
// status, or 0 when the connection closed without one.
class RawUpload final
{
public:
    RawUpload(quint16 port, const QString& target, const QByteArray& body)
    {
        QObject::connect(
            &m_socket, &QTcpSocket::readyRead, [this] { m_data += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.write("POST " + target.toLatin1()
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
              "Content-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    [[nodiscard]] bool ended() const
    {
        return m_socket.state() == QAbstractSocket::UnconnectedState;
    }
    [[nodiscard]] int status() const
    {
        return m_data.startsWith("HTTP/1.1 ") ? m_data.mid(9, 3).toInt() : 0;
    }
    [[nodiscard]] QTcpSocket& socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_data;
};

bool allEnded(const std::vector<std::unique_ptr<RawUpload>>& uploads)
{
    return std::all_of(uploads.begin(), uploads.end(), [](const auto& u) { return u->ended(); });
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

    // The server again, behind a guard with `limits`.
    void listenWith(const DemoGuardLimits& limits)
    {
        m_server = std::make_unique<DemoHttpServer>(*m_api);
        m_port = m_server->listenLoopback(0, limits);
        ASSERT_NE(m_port, 0);
    }

    qint64 storedFeedback()
    {
        return m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM feedback"));
    }

    std::string storedAvatar()
    {
        return m_api->store()
            .scalar(QStringLiteral("SELECT avatar FROM users WHERE id = 1001"))
            .toString()
            .toStdString();
    }

    std::string mediaFiles() const
    {
        return QDir(m_api->images().mediaDir())
            .entryList(QDir::Files, QDir::Name)
            .join(u' ')
            .toStdString();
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

TEST_F(DemoPictureUploadTest, AClientGoneWhileItsPictureIsWorkedHoldsUpNothingAndIsNotKept)
{
    // The ways a client goes after sending its upload: a timed-out or aborted request and
    // a killed app close in order, some only their sending side; a broken one resets.
    const struct
    {
        const char* name;
        std::function<void(QTcpSocket&)> go;
    } cases[] = {
        { "a reset",
            [](QTcpSocket& socket) {
                const linger reset { 1, 0 };
                ASSERT_EQ(::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER,
                              &reset, sizeof reset),
                    0);
                socket.abort();
            } },
        { "an orderly close", [](QTcpSocket& socket) { socket.close(); } },
        { "its sending side closed, still reading",
            [](QTcpSocket& socket) {
                ASSERT_EQ(::shutdown(int(socket.socketDescriptor()), SHUT_WR), 0);
            } },
    };
    auto* guard = qobject_cast<DemoBodyGuard*>(m_server->servers().value(0));
    ASSERT_TRUE(guard);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_api->pictureWork().hold(true);
        RawUpload upload(m_port, QStringLiteral("/api/systems/feedback.cn.json") + memberQuery(),
            feedbackBody(smallPng()));
        ASSERT_TRUE(taken(1));
        c.go(upload.socket());

        m_api->pictureWork().hold(false);
        ASSERT_TRUE(taken(0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard->openConnections() == 0; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return upload.ended(); }, 10000));
        EXPECT_EQ(upload.status(), 0) << "answered a client that had closed";
        // Nobody waited for it: it is not kept.
        EXPECT_TRUE(ownFeedback().isEmpty());
        EXPECT_EQ(mediaFiles().find("feedback-"), std::string::npos) << mediaFiles();
    }

    // The server goes on, and a GET whose client stops sending after it is answered.
    QTcpSocket get;
    QByteArray answer;
    QObject::connect(&get, &QTcpSocket::readyRead, [&] { answer += get.readAll(); });
    get.connectToHost(QHostAddress::LocalHost, m_port);
    ASSERT_TRUE(get.waitForConnected(5000));
    get.write("GET /api/users/1002.cn.json" + memberQuery().toLatin1()
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(get.waitForBytesWritten(5000));
    ASSERT_EQ(::shutdown(int(get.socketDescriptor()), SHUT_WR), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return get.state() == QAbstractSocket::UnconnectedState; }, 10000));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 ")) << answer.left(200).toStdString();
}

TEST_F(DemoPictureUploadTest, AWaveLongerThanTheClientWaitsIsAnsweredOrNotKept)
{
    // The client waits 1.5 s with nothing moving (the guard cuts it then, as the app gives
    // up on its own), and the workers are slower than that: they are held.
    listenWith({ .idleMs = 1500 });
    const QString guest = QStringLiteral("?anonymitySession=") + DemoServerTest::guest();
    const qint64 feedbackBefore = storedFeedback();
    const std::string avatarBefore = storedAvatar();
    const std::string filesBefore = mediaFiles();
    m_api->pictureWork().hold(true);
    std::vector<std::unique_ptr<RawUpload>> wave;
    for (int i = 0; i < 8; ++i) {
        wave.push_back(std::make_unique<RawUpload>(m_port,
            QStringLiteral("/api/systems/feedback.cn.json") + guest, feedbackBody(smallPng())));
    }
    // While the wave waits, another member changes the avatar.
    wave.push_back(std::make_unique<RawUpload>(m_port,
        QStringLiteral("/api/users/1001/avatar.cn.json") + memberQuery(), mediumBody(smallPng())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return allEnded(wave); }, 30000));
    // None could be worked in time: each is told so, none is cut without a word.
    for (const auto& upload : wave)
        EXPECT_EQ(upload->status(), 503) << "0: closed without an answer";

    // The workers catch up: nothing that was refused is kept.
    m_api->pictureWork().hold(false);
    ASSERT_TRUE(taken(0));
    EXPECT_EQ(storedFeedback(), feedbackBefore);
    EXPECT_EQ(storedAvatar(), avatarBefore);
    EXPECT_EQ(mediaFiles(), filesBefore);

    // With the line empty again, the next upload is worked and answered.
    RawUpload next(
        m_port, QStringLiteral("/api/systems/feedback.cn.json") + guest, feedbackBody(smallPng()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.ended(); }, 30000));
    EXPECT_EQ(next.status(), 200);
    EXPECT_EQ(storedFeedback(), feedbackBefore + 1);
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

TEST_F(DemoPictureUploadTest, WhatTheWorkersCannotFinishInTimeIsRefusedAtOnce)
{
    const QByteArray body = feedbackBody(smallPng());
    const QString path = QStringLiteral("/api/systems/feedback.cn.json") + memberQuery();
    // As if measured: a worker takes 8 s for such a picture. In the 20 s an upload may
    // wait, with a quarter to spare: the first (8 s), the second (half of the first's
    // pixels ahead on each worker: 12 s), not the third (16 s).
    const qint64 pixelBytes
        = DemoImages::uploadBytes(QString::fromLatin1(smallPng().toBase64())).pixelBytes;
    m_api->pictureWork().setBytesPerMs(double(pixelBytes) / 8000);
    m_api->pictureWork().hold(true);
    std::vector<std::unique_ptr<RawUpload>> uploads;
    for (int i = 0; i < 5; ++i)
        uploads.push_back(std::make_unique<RawUpload>(m_port, path, body));
    // Refused while no picture is worked: at once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::count_if(uploads.begin(), uploads.end(), [](const auto& u) {
                return u->ended();
            }) == 3;
        },
        30000));
    EXPECT_EQ(m_api->pictureWork().unfinished(), 2);

    m_api->pictureWork().hold(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return allEnded(uploads); }, 30000));
    int accepted = 0;
    int refused = 0;
    for (const auto& upload : uploads) {
        accepted += upload->status() == 200 ? 1 : 0;
        refused += upload->status() == 503 ? 1 : 0;
    }
    EXPECT_EQ(accepted, 2);
    EXPECT_EQ(refused, 3);
    // What is kept is what was answered 200.
    EXPECT_EQ(ownFeedback().size(), 2);
}

} // namespace
