// Signing up for an event, inviting friends, sharing, commenting, reporting and the
// list of those who signed up.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoStore.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <algorithm>

namespace {

// A 48x32 solid JPEG in base64; its size is checked again after the server stores and serves it.
QString jpegBase64()
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 70);
    return QString::fromLatin1(bytes.toBase64());
}

// Compact JSON keeps request bodies to a single line.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

class DemoEventOpsTest : public DemoServerTest
{
protected:
    // Three things are prepared: member 1001, member 1003 who lacks phone proof, and an event that
    // 1003 can still sign up for.
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        // 1003 proved an e-mail address but no phone number.
        m_unproven = QStringLiteral("session=")
            + signIn(QStringLiteral("user1003@duv.local"), QStringLiteral("demo1003"));
        m_event = laterEventNotJoinedBy(1003);
    }

    // An event still to come that `user` has not joined, organised by someone else.
    qint64 laterEventNotJoinedBy(qint64 user)
    {
        // Picks the lowest-id event that has not ended, is not organised by the user and has no
        // participant row for the user. It returns 0 if there is none, which the sign-up test
        // asserts against.
        QSqlQuery row = m_api->store().run(
            QStringLiteral("SELECT id FROM events WHERE end_time > ? AND user_id != ? AND id NOT IN"
                           " (SELECT event_id FROM participants WHERE user_id = ?) ORDER BY id"),
            { DemoStore::nowMs(), user, user });
        return row.next() ? row.value(0).toLongLong() : 0;
    }

    QString path(const char* leaf, qint64 event = 0) const
    {
        // An event of 0 falls back to the fixture's event, so event id 0 itself cannot be
        // addressed through this helper.
        return QStringLiteral("events/%1/%2.cn.json")
            .arg(event ? event : m_event)
            .arg(QLatin1String(leaf));
    }

    bool joined(qint64 event, qint64 user)
    {
        // Checks the participants table directly, so the result does not depend on any list
        // endpoint.
        return m_api->store().count(
                   QStringLiteral(
                       "SELECT COUNT(*) FROM participants WHERE event_id = ? AND user_id = ?"),
                   { event, user })
            > 0;
    }

    QString m_member;
    QString m_unproven;
    qint64 m_event = 0;
};

TEST_F(DemoEventOpsTest, SignUpWantsAProvenPhoneNumber)
{
    ASSERT_GT(m_event, 0);
    const DemoReply refused = send("POST", path("applicant"), m_unproven);
    EXPECT_EQ(refused.status, 403);
    // The error body repeats 403 as its code, not just the HTTP status.
    EXPECT_EQ(errorCode(refused), 403);
    EXPECT_FALSE(joined(m_event, 1003));

    // Once the phone is proven the same request goes through, and twice is once.
    m_api->store().run(QStringLiteral("UPDATE users SET advance_auth = 1 WHERE id = 1003"));
    EXPECT_EQ(send("POST", path("applicant"), m_unproven).status, 200);
    // A repeated sign-up is still a 200 and must not add a second participant.
    EXPECT_EQ(send("POST", path("applicant"), m_unproven).status, 200);
    EXPECT_TRUE(joined(m_event, 1003));
    const QJsonObject list = json(send("GET", path("followers"),
        QStringLiteral("pageNumber=1&pageSize=100&fields=id,nickname&") + m_unproven));
    // Each follower whose id is 1003 adds 1 to the count, so exactly one match shows that the
    // repeat left no duplicate.
    int seen = 0;
    for (const QJsonValue& user : list.value(u"user").toArray())
        seen += user.toObject().value(u"id").toInteger() == 1003;
    EXPECT_EQ(seen, 1);
}

TEST_F(DemoEventOpsTest, SignUpRefusesGuestsEndedAndMissingEvents)
{
    // The first ended event's id is read through count(). When no event has ended it is 0, and
    // that case is skipped below.
    const qint64 ended = m_api->store().count(
        QStringLiteral("SELECT id FROM events WHERE end_time < ? ORDER BY id LIMIT 1"),
        { DemoStore::nowMs() });
    const struct
    {
        const char* name;
        QString path;
        QString session;
        int status;
    } cases[] {
        { "guest", path("applicant"), QStringLiteral("session=") + guest(), 401 },
        { "no such event", path("applicant", 999999), m_member, 404 },
        { "ended", path("applicant", ended), m_member, 400 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (QByteArray(c.name) == "ended" && ended == 0)
            continue;
        const int status = send("POST", c.path, c.session).status;
        // For a guest the test only requires some error status of 400 or above, not exactly 401.
        if (QByteArray(c.name) == "guest") {
            EXPECT_GE(status, 400);
        } else {
            EXPECT_EQ(status, c.status);
        }
    }
}

TEST_F(DemoEventOpsTest, InvitationsReachFriendsOnlyAndAreKeptOnce)
{
    // The same two friends are invited twice; the count of 2 below shows that repeats are not
    // stored again.
    const QByteArray two = compact({ { "ids", QJsonArray { 1003, 1004 } } });
    ASSERT_EQ(send("POST", path("invitation"), m_member, two).status, 200);
    ASSERT_EQ(send("POST", path("invitation"), m_member, two).status, 200);
    EXPECT_EQ(m_api->store().count(
                  QStringLiteral("SELECT COUNT(*) FROM invitations WHERE event_id = ? AND"
                                 " inviter_id = 1001"),
                  { m_event }),
        2);

    const QJsonObject list
        = json(send("GET", path("invitation"), QStringLiteral("pageNumber=1&") + m_member));
    EXPECT_EQ(list.value(u"@count").toInt(), 2);
    // The invitation list puts 1003 first.
    EXPECT_EQ(list.value(u"user").toArray().at(0).toObject().value(u"id").toInteger(), 1003);

    // A stranger (1050 is nobody's friend of 1001), no ids, or no array: refused.
    for (const QByteArray& body : { compact({ { "ids", QJsonArray { 1003, 1050 } } }),
             compact({ { "ids", QJsonArray {} } }), QByteArray(R"({"ids":1003})") }) {
        SCOPED_TRACE(body.toStdString());
        EXPECT_EQ(send("POST", path("invitation"), m_member, body).status, 400);
    }
    // The mixed body stored nothing for the stranger.
    EXPECT_EQ(m_api->store().count(
                  QStringLiteral("SELECT COUNT(*) FROM invitations WHERE user_id = 1050")),
        0);
}

TEST_F(DemoEventOpsTest, ShareAsksForOnePlatformAtLeast)
{
    // Either platform flag set to 1 is enough; an empty connect object or a flag value of 7 is
    // refused with 400.
    EXPECT_EQ(send("POST", path("share"), m_member,
                  compact({ { "connect", QJsonObject { { "sinaStatus", 1 } } } }))
                  .status,
        200);
    EXPECT_EQ(send("POST", path("share"), m_member,
                  compact({ { "connect", QJsonObject { { "tencentStatus", 1 } } } }))
                  .status,
        200);
    EXPECT_EQ(
        send("POST", path("share"), m_member, compact({ { "connect", QJsonObject {} } })).status,
        400);
    EXPECT_EQ(send("POST", path("share"), m_member,
                  compact({ { "connect", QJsonObject { { "sinaStatus", 7 } } } }))
                  .status,
        400);
}

TEST_F(DemoEventOpsTest, ACommentComesBackAsTheNewCommentWithItsPhoto)
{
    // The body has surrounding spaces, which the reply shows trimmed.
    const QJsonObject text { { "comment",
        QJsonObject { { "body", QStringLiteral(" 我也去 ") } } } };
    const DemoReply plain = send("POST", path("comments"), m_member, compact(text));
    ASSERT_EQ(plain.status, 200) << plain.body.toStdString();
    const QJsonObject created = json(plain);
    EXPECT_GT(created.value(u"id").toInteger(), 0);
    EXPECT_EQ(created.value(u"bodyV3_1").toString(), QStringLiteral("我也去"));
    EXPECT_EQ(created.value(u"creator").toObject().value(u"id").toInteger(), 1001);
    // A text-only comment carries no url key at all.
    EXPECT_FALSE(created.contains(u"url"));
    // count() here returns the new comment's event_id, which must be the event that was posted to.
    EXPECT_EQ(m_api->store().count(QStringLiteral("SELECT event_id FROM comments WHERE id = ?"),
                  { created.value(u"id").toInteger() }),
        m_event);

    // A photo comment may have no body at all.
    const QJsonObject photo { { "comment",
        QJsonObject { { "medium",
            QJsonObject { { "data", jpegBase64() }, { "mimeType", QStringLiteral("jpg") } } } } } };
    const DemoReply pictured = send("POST", path("comments"), m_member, compact(photo));
    ASSERT_EQ(pictured.status, 200) << pictured.body.toStdString();
    // Its url serves the picture, as every picture's does, here and in the event's comments.
    const QString url = json(pictured).value(u"url").toString();
    const DemoReply served = m_api->media(url);
    ASSERT_EQ(served.status, 200) << url.toStdString();
    // The served bytes must decode as an image of the uploaded 48x32 size.
    EXPECT_EQ(QImage::fromData(served.body).size(), QSize(48, 32));
    const QJsonValue listed = json(send("GET", path("comments"), m_member)).value(u"comment");
    // A single comment may be listed as a bare object, so it is wrapped to make it searchable.
    const QJsonArray comments = listed.isArray() ? listed.toArray() : QJsonArray { listed };
    const auto shown = std::find_if(comments.begin(), comments.end(), [&](const QJsonValue& c) {
        return c.toObject().value(u"id") == json(pictured).value(u"id");
    });
    ASSERT_NE(shown, comments.end());
    EXPECT_EQ(shown->toObject().value(u"url").toString(), url);

    // Something that is no picture is refused, and leaves no comment behind.
    const qint64 before = m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM comments"));
    const QJsonObject broken { { "comment",
        QJsonObject { { "body", QStringLiteral("看图") },
            { "medium",
                QJsonObject { { "data", QStringLiteral("bm90IGEgcGljdHVyZQ==") },
                    { "mimeType", QStringLiteral("jpg") } } } } } };
    EXPECT_EQ(send("POST", path("comments"), m_member, compact(broken)).status, 400);
    EXPECT_EQ(m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM comments")), before);

    // A comment with neither body nor medium is a 400; a valid comment on a missing event is a
    // 404.
    const QJsonObject empty { { "comment", QJsonObject {} } };
    EXPECT_EQ(send("POST", path("comments"), m_member, compact(empty)).status, 400);
    EXPECT_EQ(send("POST", path("comments", 999999), m_member, compact(text)).status, 404);
}

TEST_F(DemoEventOpsTest, AReportOfAnotherMembersEventIsKept)
{
    const QJsonObject review { { "review",
        QJsonObject { { "description", QStringLiteral("广告") } } } };
    // The report is stored with kind 'event' and the reported event as its target.
    ASSERT_EQ(send("POST", path("reviews"), m_member, compact(review)).status, 200);
    EXPECT_EQ(
        m_api->store().count(
            QStringLiteral("SELECT COUNT(*) FROM reviews WHERE kind = 'event' AND target_id = ?"),
            { m_event }),
        1);
}

TEST_F(DemoEventOpsTest, FollowersArePagedWithTheFieldsAskedFor)
{
    // The lowest event id is taken as the crowded event, and it must have more than 25
    // participants so that there are two pages of 25.
    const qint64 crowded = m_api->store().count(QStringLiteral("SELECT MIN(id) FROM events"));
    const qint64 total = m_api->store().count(
        QStringLiteral("SELECT COUNT(*) FROM participants WHERE event_id = ?"), { crowded });
    ASSERT_GT(total, 25);
    const QString query = QStringLiteral("pageSize=25&fields=id,url,nickname,tags,location,gender,"
                                         "isPrimaryAuthenticate,isAdvanceAuthenticate&")
        + m_member;
    const QJsonObject first
        = json(send("GET", path("followers", crowded), QStringLiteral("pageNumber=1&") + query));
    const QJsonObject second
        = json(send("GET", path("followers", crowded), QStringLiteral("pageNumber=2&") + query));
    EXPECT_EQ(first.value(u"@count").toInteger(), total);
    EXPECT_EQ(first.value(u"user").toArray().size(), 25);
    // The second page holds the remainder; for example, 30 participants leave 5.
    EXPECT_EQ(second.value(u"user").toArray().size(), total - 25);
    const QJsonObject user = first.value(u"user").toArray().first().toObject();
    EXPECT_TRUE(user.contains(u"nickname"));
    // Only the requested fields appear, so signature, which was not asked for, is absent.
    EXPECT_FALSE(user.contains(u"signature"));
    QSet<qint64> ids;
    for (const QJsonObject& page : { first, second }) {
        for (const QJsonValue& u : page.value(u"user").toArray())
            ids.insert(u.toObject().value(u"id").toInteger());
    }
    // The distinct ids across both pages must equal the total, so pages neither overlap nor skip
    // anyone.
    EXPECT_EQ(ids.size(), total);

    // A guest may look too; an event that does not exist is not found.
    EXPECT_EQ(send("GET", path("followers", crowded),
                  QStringLiteral("pageNumber=1&pageSize=25&anonymitySession=") + guest())
                  .status,
        200);
    EXPECT_EQ(
        send("GET", path("followers", 999999), QStringLiteral("pageNumber=1&") + query).status,
        404);
}

} // namespace
