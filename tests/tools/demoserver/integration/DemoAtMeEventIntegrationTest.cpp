// A member hears through the chat server of each new notice of his @me list, as he hears
// of a friend request: a server event of type 6 from the member who wrote it.
#include "DemoChatServerTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The chat account 1001 is registered but never signed in, so the chat server keeps every event
// sent to it in the offline file read below. m_member and m_friend are session cookies for the two
// demo sign-ins; the expected "6 from 1002" shows the friend is member 1002.
class DemoAtMeEventIntegrationTest : public DemoChatServerTest
{
protected:
    void SetUp() override
    {
        DemoChatServerTest::SetUp();
        // Offline, so the server keeps what is sent to him.
        ASSERT_TRUE(m_chat.registerUser(QStringLiteral("1001"), QStringLiteral("chat1001")));
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        m_friend = QStringLiteral("session=")
            + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
    }

    // The server events the chat server keeps for the offline member, oldest first, each
    // "type from user".
    QStringList eventsKeptForMember() const
    {
        // A missing file means nothing has been kept yet and gives an empty list.
        QFile list(m_chat.directory() + QStringLiteral("/data/localhost/offline/1001.list"));
        if (!list.open(QIODevice::ReadOnly))
            return {};
        // Each type/userId pair is read in file order, e.g. "<type>6</type><userId>1002</userId>"
        // becomes "6 from 1002"; the pattern is static, so it is compiled once.
        static const QRegularExpression event(
            QStringLiteral("<type>(\\d+)</type><userId>(\\d+)</userId>"));
        QStringList events;
        auto matches = event.globalMatch(QString::fromUtf8(list.readAll()));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            events << match.captured(1) + QStringLiteral(" from ") + match.captured(2);
        }
        return events;
    }

    // Every admin shell the server started has ended.
    static bool shellsEnded()
    {
        // The offline file is read only after this, so events the server's admin shells are still
        // sending are not missed; the wait is up to 30 seconds.
        return QTest::qWaitFor(
            [] {
                return QCoreApplication::instance()
                    ->findChildren<QProcess*>(Qt::FindDirectChildrenOnly)
                    .isEmpty();
            },
            30000);
    }

    static QByteArray pictureComment()
    {
        // A 48×32 plain-colour JPEG in base64 with mimeType "jpg" makes the comment carry a
        // picture.
        const QJsonObject medium { { QStringLiteral("data"),
                                       plainJpegBase64(QSize(48, 32), QColor(40, 120, 200)) },
            { QStringLiteral("mimeType"), QStringLiteral("jpg") } };
        const QJsonObject comment { { QStringLiteral("body"), QStringLiteral("山顶的风景") },
            { QStringLiteral("medium"), medium } };
        return QJsonDocument(QJsonObject { { QStringLiteral("comment"), comment } }).toJson();
    }

    // Reads one number from the store; here each query picks one id, and the test requires each id
    // to be positive.
    qint64 scalar(const char* sql) const { return m_api->store().count(QString::fromLatin1(sql)); }

    QString m_member;
    QString m_friend;
};

} // namespace

TEST_F(DemoAtMeEventIntegrationTest, EveryNewAtMeNoticeSendsTheEventOnce)
{
    // Targets are taken from the seeded data: the member's first event, the first event owned by
    // neither member, his first medium of type 1 and the first comment on such a medium.
    const qint64 ownEvent
        = scalar("SELECT id FROM events WHERE user_id = 1001 ORDER BY id LIMIT 1");
    const qint64 otherEvent = scalar("SELECT id FROM events WHERE user_id NOT IN (1001, 1002)"
                                     " ORDER BY id LIMIT 1");
    const qint64 photo
        = scalar("SELECT id FROM media WHERE user_id = 1001 AND type = 1 ORDER BY id LIMIT 1");
    const qint64 commentOnPhoto = scalar(
        "SELECT comments.id FROM comments JOIN media ON media.id = comments.medium_id WHERE"
        " media.user_id = 1001 AND media.type = 1 ORDER BY comments.id LIMIT 1");
    ASSERT_GT(ownEvent, 0);
    ASSERT_GT(otherEvent, 0);
    ASSERT_GT(photo, 0);
    ASSERT_GT(commentOnPhoto, 0);

    const QByteArray text = R"({"comment":{"body":"我也想去"}})";
    const char* const fromFriend = "6 from 1002";
    const struct
    {
        const char* name;
        QString path;
        QString session;
        QByteArray body;
        // Comma-separated "type from user" entries, or empty when nothing may be kept.
        const char* events; // what the member is told, in order
    } cases[] {
        { "a comment on his event", QStringLiteral("events/%1/comments.cn.json").arg(ownEvent),
            m_friend, text, fromFriend },
        // Checked first and stored once its picture is worked: still one event.
        { "a comment with a picture on his event",
            QStringLiteral("events/%1/comments.cn.json").arg(ownEvent), m_friend, pictureComment(),
            fromFriend },
        { "a comment on his photo", QStringLiteral("media/%1/comments.cn.json").arg(photo),
            m_friend, text, fromFriend },
        { "a reply under his photo",
            QStringLiteral("comments/%1/reply.cn.json").arg(commentOnPhoto), m_friend, text,
            fromFriend },
        { "a post on his wall", QStringLiteral("users/1001/doodles.cn.json"), m_friend,
            R"({"medium":{"description":"路过留言"}})", fromFriend },
        { "an invitation to an event",
            QStringLiteral("events/%1/invitation.cn.json").arg(otherEvent), m_friend,
            R"({"ids":[1001]})", fromFriend },
        { "his own comment on his event",
            QStringLiteral("events/%1/comments.cn.json").arg(ownEvent), m_member, text, "" },
        { "a post on his own wall", QStringLiteral("users/1001/doodles.cn.json"), m_member,
            R"({"medium":{"description":"自己的留言"}})", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the events added by this request are compared, by skipping the first `before`
        // entries afterwards.
        const qsizetype before = eventsKeptForMember().size();
        const DemoReply reply = send("POST", c.path, c.session, c.body);
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        ASSERT_TRUE(shellsEnded());
        // Joining with commas turns the new events into one string: exactly one "6 from 1002" when
        // the friend acts, and an empty string when the member acts on his own things.
        EXPECT_EQ(eventsKeptForMember().mid(before).join(u',').toStdString(), c.events);
    }
}
