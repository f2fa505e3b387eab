// Shake-to-meet and the share card, as the app asks for them.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoMicroBlogs.h"
#include "tools/demoserver/DemoStore.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

namespace {

// The endpoint path that every shake request in this file goes to, including those made through
// the share-card fixture derived below.
const QString kEncounters = QStringLiteral("encounters.cn.json");

class DemoEncounterTest : public DemoServerTest
{
protected:
    // Both sessions are kept as ready-made "session=" query strings so that helpers can append
    // further parameters with "&"; the tests treat m_demo as user 1001 and m_demo2 as user 1002.
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_demo = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        m_demo2 = QStringLiteral("session=")
            + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
    }

    // The id of the user a shake of `session` meets; 0 when the reply is no user.
    qint64 shake(const QString& session, int* status = nullptr)
    {
        // Only id, nickname and location are asked for. When the reply carries no "user", the
        // empty object's missing "id" converts to 0, which is how callers detect that nobody was
        // met.
        const DemoReply reply
            = send("GET", kEncounters, session + QStringLiteral("&fields=id,nickname,location"));
        if (status)
            *status = reply.status;
        return qint64(json(reply).value(u"user").toObject().value(u"id").toDouble());
    }

    // Reads only the outgoing 'friend' rows straight from the store, bypassing the API, so the
    // test can check offered users against the seeded friendships.
    QList<qint64> friendsOf(qint64 id)
    {
        QList<qint64> ids;
        QSqlQuery rows = m_api->store().run(
            QStringLiteral("SELECT to_id FROM relations WHERE from_id = ? AND kind = 'friend'"),
            { id });
        while (rows.next())
            ids.append(rows.value(0).toLongLong());
        return ids;
    }

    // Writes coordinates directly into the users table so that a test can put two members next to
    // each other before they shake.
    void placeAt(qint64 id, double latitude, double longitude)
    {
        m_api->store().run(
            QStringLiteral("UPDATE users SET latitude = ?, longitude = ? WHERE id = ?"),
            { latitude, longitude, id });
    }

    QString m_demo;
    QString m_demo2;
};

// Eight shakes in a row must each offer someone other than 1001 and 1001's friends, with exactly
// the requested fields.
TEST_F(DemoEncounterTest, OffersAStrangerWithTheAskedFieldsAndNeverAFriendOrSelf)
{
    const QList<qint64> friends = friendsOf(1001);
    QSet<qint64> met;
    for (int i = 0; i < 8; ++i) {
        const DemoReply reply
            = send("GET", kEncounters, m_demo + QStringLiteral("&fields=id,nickname"));
        ASSERT_EQ(reply.status, 200) << reply.body.constData();
        const QJsonObject user = json(reply).value(u"user").toObject();
        // QJsonObject::keys() comes back sorted, so this list is written in sorted order, and any
        // extra field fails the comparison.
        EXPECT_EQ(user.keys(), (QStringList { QStringLiteral("id"), QStringLiteral("nickname") }));
        const qint64 id = qint64(user.value(u"id").toDouble());
        EXPECT_NE(id, 1001);
        EXPECT_FALSE(friends.contains(id)) << id;
        met.insert(id);
    }
    // Each shake meets someone not offered before while there are such strangers.
    EXPECT_EQ(met.size(), 8);
}

TEST_F(DemoEncounterTest, TwoMembersShakingNearEachOtherMeet)
{
    // demo and demo2 are friends in the seed; demo2 and user1040 are not.
    const QString other = QStringLiteral("session=")
        + signIn(QStringLiteral("user1040@duv.local"), QStringLiteral("demo1040"));
    // The two points are a fraction of a hundredth of a degree apart, so the server counts them as
    // near each other.
    placeAt(1002, 31.2304, 121.4737);
    placeAt(1040, 31.2350, 121.4800);
    // The result is ignored; this shake only marks 1002 as shaking before user1040 does.
    shake(m_demo2); // nobody near has shaken yet
    // 1002 has just shaken nearby, so user1040's shake meets 1002 rather than a random stranger.
    EXPECT_EQ(shake(other), 1002);
    // Met again while both shake, offered before or not.
    EXPECT_EQ(shake(m_demo2), 1040);
    EXPECT_EQ(shake(other), 1002);
}

TEST_F(DemoEncounterTest, BlocksAndRefusalsKeepUsersApartAndNobodyLeftIs404)
{
    DemoStore& store = m_api->store();
    // Everybody but 1040 refuses encounters; 1040 has blocked demo.
    store.run(QStringLiteral("UPDATE users SET set_encounter = 1 WHERE id != 1040"));
    store.run(QStringLiteral("INSERT INTO relations (from_id, to_id, kind, created)"
                             " VALUES (1040, 1001, 'block', 0)"));
    int status = 0;
    // With nobody left the reply has no user, so shake() returns 0, and the out-parameter catches
    // the 404.
    EXPECT_EQ(shake(m_demo, &status), 0);
    EXPECT_EQ(status, 404);
    // The same holds without a fields parameter, and the error body carries 404 as its code as
    // well.
    EXPECT_EQ(errorCode(send("GET", kEncounters, m_demo)), 404);
    // Once the block is lifted, 1040 is the only user who still accepts encounters, so the shake
    // must meet exactly 1040.
    store.run(QStringLiteral("DELETE FROM relations WHERE kind = 'block'"));
    EXPECT_EQ(shake(m_demo), 1040);
}

TEST_F(DemoEncounterTest, NeedsAMember)
{
    // With no session the request is malformed (400); a guest session is well formed but refused
    // (403), because shaking needs a member.
    EXPECT_EQ(send("GET", kEncounters).status, 400);
    EXPECT_EQ(send("GET", kEncounters, QStringLiteral("session=") + guest()).status, 403);
}

// Derived from the encounter fixture only to reuse its signed-in member sessions.
class DemoShareCardTest : public DemoEncounterTest
{
protected:
    // Builds {"medium":{"mimeType":"jpg","data":...}}. The data is taken as Latin-1 because it is
    // expected to be base64 text, which is why a raw non-image string can be passed to test
    // refusal.
    static QByteArray cardBody(const QByteArray& data)
    {
        const QJsonObject medium { { QStringLiteral("mimeType"), QStringLiteral("jpg") },
            { QStringLiteral("data"), QString::fromLatin1(data) } };
        return QJsonDocument(QJsonObject { { QStringLiteral("medium"), medium } }).toJson();
    }

    // Renders a 300x100 solid image, encodes it as JPEG at quality 70 into memory, and returns the
    // bytes as base64.
    static QByteArray jpeg()
    {
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 70);
        return bytes.toBase64();
    }

    // Returns the member's third-party bindings as the binding list endpoint reports them.
    QJsonArray bindings(const QString& session)
    {
        return json(send("GET", QStringLiteral("connect/binding.cn.json"), session))
            .value(u"binding")
            .toArray();
    }
};

TEST_F(DemoShareCardTest, TheCardGoesOutThroughTheMembersBinding)
{
    // The sina binding for 1001 is created directly on the same store, with a token issued for
    // that platform, so the card endpoint finds a binding to post through.
    DemoMicroBlogs blogs(m_api->store());
    const DemoMicroBlogs::Platform* sina = DemoMicroBlogs::byName(u"sina");
    blogs.bind(1001, sina->connectType, sina->account, blogs.issue(*sina));

    const DemoReply reply = send("POST", QStringLiteral("systems/thirdpartUsers/sina/card.cn.json"),
        m_demo, cardBody(jpeg()));
    ASSERT_EQ(reply.status, 200) << reply.body.constData();
    const QString picture = json(reply).value(u"url").toString();
    // The returned url names the member, which ties the stored card picture to user 1001.
    EXPECT_TRUE(picture.startsWith(QStringLiteral("/media/card-1001-"))) << picture.toStdString();

    const QJsonArray list = bindings(m_demo);
    ASSERT_EQ(list.size(), 1);
    const QJsonArray shared = list.first().toObject().value(u"shared").toArray();
    ASSERT_FALSE(shared.isEmpty());
    // The post is recorded on the binding's "shared" list as the literal prefix followed by the
    // picture url.
    EXPECT_EQ(shared.first().toString(), QStringLiteral("名片 ") + picture);
    // The url has to resolve to a served file, not just be reported.
    EXPECT_EQ(m_api->media(picture).status, 200);
}

TEST_F(DemoShareCardTest, RefusesWithoutABindingAPictureOrAMember)
{
    // No Tencent binding: refused as the platform refuses an invalid token.
    const DemoReply unbound = send("POST",
        QStringLiteral("systems/thirdpartUsers/tencent/card.cn.json"), m_demo, cardBody(jpeg()));
    // Error code 2032 is what the server reports when the member has no binding for that platform.
    EXPECT_EQ(errorCode(unbound), 2032);

    DemoMicroBlogs blogs(m_api->store());
    const DemoMicroBlogs::Platform* sina = DemoMicroBlogs::byName(u"sina");
    blogs.bind(1001, sina->connectType, sina->account, blogs.issue(*sina));
    const QString path = QStringLiteral("systems/thirdpartUsers/sina/card.cn.json");
    // A data string that is not one of the generated JPEGs is refused with 400 even though a
    // binding now exists.
    EXPECT_EQ(send("POST", path, m_demo, cardBody("bm90IGFuIGltYWdl")).status, 400);
    // A medium without a data field is also a 400.
    EXPECT_EQ(send("POST", path, m_demo, R"({"medium":{"mimeType":"jpg"}})").status, 400);
    // A guest is refused with 403 even when the body is valid.
    EXPECT_EQ(
        send("POST", path, QStringLiteral("session=") + guest(), cardBody(jpeg())).status, 403);
    // A platform name that the server does not know gives 404, not the 2032 binding error.
    EXPECT_EQ(send("POST", QStringLiteral("systems/thirdpartUsers/renren/card.cn.json"), m_demo,
                  cardBody(jpeg()))
                  .status,
        404);
    // None of the refused requests may have added a shared entry to the single sina binding.
    EXPECT_TRUE(bindings(m_demo).first().toObject().value(u"shared").toArray().isEmpty());
}

} // namespace
