/*
 * Tests the feedback endpoint: members post text with an optional JPEG photo and read back their
 * own entries, guests may post but not read, and malformed posts get 400 with nothing stored. The
 * fixture builds request bodies and an in-memory JPEG, and ownFeedback reads page 1 of the
 * caller's entries.
 */
#include "DemoServerTestSupport.h"

#include <QBuffer>
#include <QImage>

namespace {

const QString kFeedback = QStringLiteral("systems/feedback.cn.json");

class DemoFeedbackTest : public DemoServerTest
{
protected:
    // Encodes a 40x30 single-colour image as JPEG at quality 70 into memory and returns it as
    // Base64, so the server receives a picture it can decode.
    static QString jpegBase64()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 70);
        return QString::fromLatin1(bytes.toBase64());
    }

    // Wraps the text as {"comment":{"body":...}}, adding a medium with the Base64 data and
    // mimeType "jpg" only when photo is true.
    static QByteArray body(const QString& text, bool photo = false)
    {
        QJsonObject comment { { QStringLiteral("body"), text } };
        if (photo) {
            comment.insert(QStringLiteral("medium"),
                QJsonObject { { QStringLiteral("data"), jpegBase64() },
                    { QStringLiteral("mimeType"), QStringLiteral("jpg") } });
        }
        return QJsonDocument(QJsonObject { { QStringLiteral("comment"), comment } }).toJson();
    }

    // Records a failure unless the status is 200; a missing or non-array "feedback" gives an empty
    // array.
    QJsonArray ownFeedback(const QString& token)
    {
        const DemoReply reply = send(
            "GET", kFeedback, QStringLiteral("session=") + token + QStringLiteral("&pageNumber=1"));
        EXPECT_EQ(reply.status, 200);
        return json(reply).value(u"feedback").toArray();
    }
};

TEST_F(DemoFeedbackTest, MemberFeedbackIsKeptWithItsPhoto)
{
    const QString token = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(send("POST", kFeedback, QStringLiteral("session=") + token,
                  body(QStringLiteral("地图上的距离不准"), true))
                  .status,
        200);
    EXPECT_EQ(send("POST", kFeedback, QStringLiteral("session=") + token,
                  body(QStringLiteral("没有照片的反馈")))
                  .status,
        200);

    // Both posts were kept, and page 1 holds both.
    const QJsonArray kept = ownFeedback(token);
    ASSERT_EQ(kept.size(), 2);
    // Newest first; only the first one came with a photo, which the server serves.
    EXPECT_EQ(kept.at(0).toObject().value(u"body").toString(), QStringLiteral("没有照片的反馈"));
    EXPECT_FALSE(kept.at(0).toObject().contains(u"photoUrl"));
    EXPECT_EQ(kept.at(1).toObject().value(u"body").toString(), QStringLiteral("地图上的距离不准"));
    const QString photo = kept.at(1).toObject().value(u"photoUrl").toString();
    EXPECT_TRUE(photo.contains(QStringLiteral("feedback-"))) << photo.toStdString();
}

TEST_F(DemoFeedbackTest, GuestsMaySendFeedbackButNotReadAny)
{
    const QString token = guest();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(send("POST", kFeedback, QStringLiteral("anonymitySession=") + token,
                  body(QStringLiteral("请问怎么注册？邮箱 a@b.example"), true))
                  .status,
        200);
    // Posting as a guest succeeds above, but reading with the same guest session is forbidden.
    EXPECT_EQ(send("GET", kFeedback, QStringLiteral("anonymitySession=") + token).status, 403);
}

TEST_F(DemoFeedbackTest, MalformedFeedbackIsRefused)
{
    const QString token = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    ASSERT_FALSE(token.isEmpty());
    const QString session = QStringLiteral("session=") + token;
    struct Case
    {
        const char* name;
        QString query;
        QByteArray body;
        int status;
    };
    // Each case breaks one thing in an otherwise good request, e.g. 2001 characters for the length
    // limit or photo data that is not an image.
    const QList<Case> cases {
        { "no session", QString(), body(QStringLiteral("你好")), 400 },
        { "blank text", session, body(QStringLiteral("   ")), 400 },
        { "too long", session, body(QString(2001, u'字')), 400 },
        { "not a comment", session, R"({"content":{"body":"你好"}})", 400 },
        { "photo that is no picture", session,
            R"({"comment":{"body":"你好","medium":{"data":"bm90IGFuIGltYWdl","mimeType":"jpg"}}})",
            400 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(send("POST", kFeedback, c.query, c.body).status, c.status) << c.name;
    // None of the refused posts was stored, so the member's list stays empty.
    EXPECT_TRUE(ownFeedback(token).isEmpty());
}

} // namespace
