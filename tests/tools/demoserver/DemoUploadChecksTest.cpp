// Every route that takes a picture checks the whole request before anything is written:
// a refused request leaves no picture in the media folder, and is refused before its
// picture is handed to the workers; a stored picture an upload replaces goes only once
// the new one is stored and committed.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoImages.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace {

// A small solid-colour JPEG at quality 70, as base64 text, for the data field of a medium.
QString jpegBase64()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(90, 60, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 70);
    return QString::fromLatin1(bytes.toBase64());
}

// A medium as the upload routes read it: its data and a mimeType.
QJsonObject picture()
{
    return { { QStringLiteral("data"), jpegBase64() }, { QStringLiteral("mimeType"), "jpg" } };
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

class DemoUploadChecksTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        // Each test acts as the seeded demo member, and the session is kept as a query string
        // ready for QUrlQuery or send.
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    std::string mediaFiles() const
    {
        // Lists the media folder by name as one string, so comparing it before and after a request
        // shows any added or removed file in the failure message.
        return QDir(m_api->images().mediaDir())
            .entryList(QDir::Files, QDir::Name)
            .join(u' ')
            .toStdString();
    }

    QString m_member;
};

TEST_F(DemoUploadChecksTest, ARefusedRequestWritesNoPicture)
{
    // The event starts an hour ahead (3600000 ms) and lasts two hours, so only the field a case
    // changes makes it invalid.
    const qint64 start = DemoStore::nowMs() + 3600000;
    QJsonObject photo = picture();
    photo.insert(QStringLiteral("description"), QStringLiteral("山顶"));
    QJsonObject event = QJsonObject { { QStringLiteral("description"), QStringLiteral("周末爬山") },
        { QStringLiteral("medium"), picture() }, { QStringLiteral("startTime"), start },
        { QStringLiteral("endTime"), start + 7200000 } };
    // Takes the object by value, so each case gets a changed copy while photo and event stay as
    // built for the other cases.
    const auto with = [](QJsonObject object, const char* key, const QJsonValue& value) {
        object.insert(QLatin1String(key), value);
        return object;
    };
    // Each case would store a picture if it were accepted, and status is the refusal expected for
    // it.
    const struct
    {
        const char* name;
        QString path;
        QJsonObject body;
        int status;
    } cases[] = {
        // Refused by checks the handlers make after naming the picture.
        { "a photo whose sharing is no object", QStringLiteral("users/1001/photos.cn.json"),
            { { "medium", with(photo, "connect", QStringLiteral("x")) } }, 400 },
        { "an event whose sharing is no object", QStringLiteral("events.cn.json"),
            { { "event", with(event, "connect", QStringLiteral("x")) } }, 400 },
        // Refused by checks made before it.
        { "an event that ends before it starts", QStringLiteral("events.cn.json"),
            { { "event", with(event, "endTime", start - 1) } }, 400 },
        { "a photo on another member's list", QStringLiteral("users/1002/photos.cn.json"),
            { { "medium", photo } }, 403 },
        { "an event comment that is no text", QStringLiteral("events/1/comments.cn.json"),
            { { "comment",
                QJsonObject {
                    { "body", QStringLiteral("看\u0007图") }, { "medium", picture() } } } },
            400 },
        { "feedback without a word", QStringLiteral("systems/feedback.cn.json"),
            { { "comment",
                QJsonObject { { "body", QStringLiteral(" ") }, { "medium", picture() } } } },
            400 },
        { "another member's avatar", QStringLiteral("users/1002/avatar.cn.json"),
            { { "medium", picture() } }, 403 },
        { "another member's background", QStringLiteral("users/1002/background.cn.json"),
            { { "medium", picture() } }, 403 },
        { "a card without a binding", QStringLiteral("systems/thirdpartUsers/sina/card.cn.json"),
            { { "medium", picture() } }, 400 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken per case, so files left by earlier cases do not count against this one.
        const std::string before = mediaFiles();
        // Built by hand rather than through send so the reply's gate can be checked before
        // anything waits on it.
        DemoRequest request;
        request.method = "POST";
        request.path = c.path;
        request.query = QUrlQuery(m_member);
        request.body = compact(c.body);
        const DemoReply reply = m_api->handle(request);
        // Answered at once: its picture was not handed to the workers.
        EXPECT_FALSE(reply.gate) << "waits for its picture to be worked";
        // No picture job may be pending, which would show the picture was queued even though the
        // reply came at once.
        EXPECT_EQ(m_api->pictureWork().unfinished(), 0);
        ASSERT_TRUE(waitForGate(reply));
        // Falls back to the reply itself when there is no gate, so the status and media checks
        // still run if the gate check above fails.
        const DemoReply* answer = reply.gate ? reply.gate->answered() : &reply;
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body.toStdString();
        // The media folder must list exactly what it listed before this request.
        EXPECT_EQ(mediaFiles(), before) << "a picture was written";
    }
}

TEST_F(DemoUploadChecksTest, AReplacedUploadGoesOnlyWithItsReplacementStored)
{
    const QString path = QStringLiteral("users/1001/avatar.cn.json");
    const QByteArray body = compact({ { "medium", picture() } });
    const DemoReply first = send("POST", path, m_member, body);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    // The stored name is field 2 of the url split at '/': for a url like /m/abc.jpg the fields are
    // "", "m" and "abc.jpg".
    const QString firstName = json(first).value(u"url").toString().section(u'/', 2, 2);
    ASSERT_TRUE(m_api->images().exists(firstName)) << firstName.toStdString();

    // While the new avatar waits to be worked, the one it replaces stays.
    m_api->pictureWork().hold(true);
    DemoRequest request;
    request.method = "POST";
    request.path = path;
    request.query = QUrlQuery(m_member);
    request.body = body;
    const DemoReply second = m_api->handle(request);
    ASSERT_TRUE(second.gate);
    // While the gate waits, the first avatar must still be on disk.
    EXPECT_TRUE(m_api->images().exists(firstName));

    // Releasing the workers lets the upload finish; only once the gate has answered must the old
    // file be gone.
    m_api->pictureWork().hold(false);
    ASSERT_TRUE(waitForGate(second));
    ASSERT_TRUE(second.gate->answered());
    const QString secondName
        = json(*second.gate->answered()).value(u"url").toString().section(u'/', 2, 2);
    EXPECT_TRUE(m_api->images().exists(secondName)) << secondName.toStdString();
    // The first avatar goes once its replacement is stored.
    EXPECT_FALSE(m_api->images().exists(firstName));
}

TEST_F(DemoUploadChecksTest, AnUploadWhoseCommitFailsKeepsWhatItWouldHaveReplaced)
{
    // The commit fails: each change of a member's pictures leaves a row that breaks a
    // foreign key checked only at the commit.
    for (const char* sql : {
             "CREATE TABLE commit_seam_target (id INTEGER PRIMARY KEY)",
             "CREATE TABLE commit_seam (target INTEGER REFERENCES commit_seam_target(id) "
             "DEFERRABLE INITIALLY DEFERRED)",
         }) {
        // Both tables are made once for the two cases; the trigger that writes into them is added
        // and dropped around each failing upload.
        m_api->store().run(QString::fromLatin1(sql));
    }
    const struct
    {
        const char* column;
        QString path;
    } cases[] = {
        { "avatar", QStringLiteral("users/1001/avatar.cn.json") },
        { "background", QStringLiteral("users/1001/background.cn.json") },
    };
    const QByteArray body = compact({ { "medium", picture() } });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // A first, successful upload gives the picture the failing one would replace.
        const DemoReply first = send("POST", c.path, m_member, body);
        ASSERT_EQ(first.status, 200) << first.body.toStdString();
        const QString kept = json(first).value(u"url").toString().section(u'/', 2, 2);
        ASSERT_TRUE(m_api->images().exists(kept)) << kept.toStdString();
        // Taken after the first upload, so only files written by the failing one would show.
        const std::string before = mediaFiles();

        // Every update of users now inserts a target of 0, which no row of commit_seam_target
        // holds, so the update itself goes through and the deferred key fails only at commit.
        m_api->store().run(QStringLiteral("CREATE TRIGGER commit_seam_fails AFTER UPDATE ON users "
                                          "BEGIN INSERT INTO commit_seam VALUES (0); END"));
        const DemoReply failed = send("POST", c.path, m_member, body);
        // Dropped at once, so the next case's first upload and any later update of users meet no
        // failing trigger.
        m_api->store().run(QStringLiteral("DROP TRIGGER commit_seam_fails"));
        EXPECT_EQ(failed.status, 500) << failed.body.toStdString();
        // The error code read from the reply is 500 as well as its status.
        EXPECT_EQ(errorCode(failed), 500);
        // The row still names the old picture, and the old picture is there.
        const QString named = m_api->store()
                                  .scalar(QStringLiteral("SELECT %1 FROM users WHERE id = 1001")
                                              .arg(QLatin1String(c.column)))
                                  .toString();
        EXPECT_EQ(named.toStdString(), kept.toStdString());
        EXPECT_TRUE(m_api->images().exists(kept)) << "the replaced picture was removed";
        // The picture the failed upload wrote must not be left in the folder.
        EXPECT_EQ(mediaFiles(), before) << "the new picture was left written";
    }
}

} // namespace
