// Visitors of a profile, footprints with their privacy, and the block list, as the
// friends screens ask for them.
#include "DemoServerTestSupport.h"

#include <QJsonArray>

namespace {

class DemoVisitsTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        // m_demo is the session of the demo member, who is user 1001 in the paths below.
        m_demo = member(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    QString member(const QString& account, const QString& password)
    {
        const QString token = signIn(account, password);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; an empty token then shows up as failed requests.
        EXPECT_FALSE(token.isEmpty()) << account.toStdString();
        return QStringLiteral("session=") + token;
    }

    QJsonObject get(const QString& path, const QString& session, const QString& query = {})
    {
        // query begins with '&' so it appends to the session pair; any status but 200 is recorded
        // as a failure and the body is parsed anyway.
        const DemoReply reply = send("GET", path, session + query);
        EXPECT_EQ(reply.status, 200) << path.toStdString();
        return json(reply);
    }

    // The items of a list reply: an array, or the one object.
    static QJsonArray items(const QJsonObject& reply, const char* key)
    {
        const QJsonValue value = reply.value(QLatin1String(key));
        // A missing key reads as undefined, whose toArray is empty, so a list without items gives
        // no ids.
        return value.isObject() ? QJsonArray { value } : value.toArray();
    }

    // The ids keep the reply's order, so comparing lists also checks ordering.
    static QList<qint64> ids(const QJsonObject& reply, const char* key)
    {
        QList<qint64> found;
        for (const QJsonValue& item : items(reply, key))
            found << item.toObject().value(u"id").toInteger();
        return found;
    }

    QString m_demo;
};

} // namespace

TEST_F(DemoVisitsTest, OpeningAnotherMembersProfileMakesOneTheFirstVisitor)
{
    const QString visitor
        = member(QStringLiteral("user1040@duv.local"), QStringLiteral("demo1040"));
    // Member 1040 opening 1001's profile records a visit by 1040.
    ASSERT_EQ(send("GET", QStringLiteral("users/1001.cn.json"), visitor).status, 200);
    // Looking at the own profile is no visit.
    ASSERT_EQ(send("GET", QStringLiteral("users/1001.cn.json"), m_demo).status, 200);

    const QJsonObject reply = get(QStringLiteral("users/1001/visiters.cn.json"), m_demo,
        QStringLiteral("&pageNumber=1&pageSize=25"));
    const QJsonArray visitors = items(reply, "visiter");
    ASSERT_FALSE(visitors.isEmpty());
    // The visit just made comes first and is stamped within the last minute.
    EXPECT_EQ(visitors.first().toObject().value(u"id").toInteger(), 1040);
    EXPECT_GT(visitors.first().toObject().value(u"visitTime").toInteger(),
        QDateTime::currentMSecsSinceEpoch() - 60000);
    // The demo member's look at the own profile left no entry.
    EXPECT_FALSE(ids(reply, "visiter").contains(1001));

    // Pages of 2 cover the whole list once.
    const qint64 total = reply.value(u"@count").toInteger();
    QList<qint64> paged;
    // Stops once a page would start at or past total: for 5 visitors, pages 1, 2 and 3 start at 0,
    // 2 and 4, and page 4 would start at 6. The joined pages equal the first reply's list only
    // while that list holds all of them, at most 25.
    for (int page = 1; (page - 1) * 2 < total; ++page) {
        paged << ids(get(QStringLiteral("users/1001/visiters.cn.json"), m_demo,
                         QStringLiteral("&pageNumber=%1&pageSize=2").arg(page)),
            "visiter");
    }
    EXPECT_EQ(paged, ids(reply, "visiter"));
}

TEST_F(DemoVisitsTest, FootprintsAreNewestFirstAndFollowTheOwnersPrivacy)
{
    const QJsonObject own = get(QStringLiteral("users/1001/footprints.cn.json"), m_demo,
        QStringLiteral("&pageNumber=1&pageSize=6"));
    // At least 8 footprints, so the page of 6 is full.
    EXPECT_GE(own.value(u"@count").toInt(), 8);
    const QJsonArray places = items(own, "location");
    ASSERT_EQ(places.size(), 6);
    // Starts at the largest qint64 so the first createTime passes; each one after must be no newer
    // than the one before.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue& value : places) {
        const QJsonObject place = value.toObject();
        // A missing coordinate would read as latitude 0.
        EXPECT_NE(place.value(u"coordinate").toObject().value(u"latitude").toDouble(), 0.0);
        const qint64 created = place.value(u"createTime").toInteger();
        EXPECT_LE(created, previous);
        previous = created;
    }

    // 1004: everyone; 1005: friends only (a friend of the demo member); 1014: friends
    // only (a stranger); 1006: nobody.
    EXPECT_EQ(send("GET", QStringLiteral("users/1004/footprints.cn.json"), m_demo).status, 200);
    EXPECT_EQ(send("GET", QStringLiteral("users/1005/footprints.cn.json"), m_demo).status, 200);
    EXPECT_EQ(send("GET", QStringLiteral("users/1014/footprints.cn.json"), m_demo).status, 403);
    EXPECT_EQ(send("GET", QStringLiteral("users/1006/footprints.cn.json"), m_demo).status, 403);
    // A guest session may read the footprints open to everyone.
    EXPECT_EQ(send("GET", QStringLiteral("users/1004/footprints.cn.json"),
                  QStringLiteral("anonymitySession=") + guest())
                  .status,
        200);
    const QString nobody = member(QStringLiteral("user1006@duv.local"), QStringLiteral("demo1006"));
    // 1006 shares with nobody, yet its owner gets 200.
    EXPECT_EQ(send("GET", QStringLiteral("users/1006/footprints.cn.json"), nobody).status, 200)
        << "the owner always sees the own";
}

TEST_F(DemoVisitsTest, AMoveRecordsAFootprintAndTheProfileCountsIt)
{
    // The profile's count before the move, so the check below sees exactly one added footprint.
    const int before
        = get(QStringLiteral("users/1001.cn.json"), m_demo).value(u"footprintsSize").toInt();
    const QByteArray move
        = R"({"user":{"location":{"coordinate":{"latitude":31.2304,"longitude":121.4737},"city":"上海市"}}})";
    // The first PUT moves the member to the new coordinate and city.
    ASSERT_EQ(send("PUT", QStringLiteral("users/1001.cn.json"), m_demo, move).status, 200);
    // Standing still records nothing new.
    ASSERT_EQ(send("PUT", QStringLiteral("users/1001.cn.json"), m_demo, move).status, 200);
    // Two identical PUTs add only one footprint.
    EXPECT_EQ(get(QStringLiteral("users/1001.cn.json"), m_demo).value(u"footprintsSize").toInt(),
        before + 1);
    // A page of one holds the newest footprint, which must be the move just made, with its
    // latitude and city.
    const QJsonObject latest = items(get(QStringLiteral("users/1001/footprints.cn.json"), m_demo,
                                         QStringLiteral("&pageNumber=1&pageSize=1")),
        "location")
                                   .first()
                                   .toObject();
    EXPECT_NEAR(
        latest.value(u"coordinate").toObject().value(u"latitude").toDouble(), 31.2304, 1e-6);
    EXPECT_EQ(latest.value(u"city").toString(), QStringLiteral("上海市"));
}

TEST_F(DemoVisitsTest, BlockingEndsTheFriendshipAndUnblockingTakesTheUserOffTheList)
{
    // fields asks for only id and nickname, and ids reads only id.
    const QString query = QStringLiteral("&fields=id,nickname&pageNumber=1&pageSize=25");
    // The seeded blocks in the order the list gives them.
    EXPECT_EQ(ids(get(QStringLiteral("users/1001/blocklist.cn.json"), m_demo, query), "user"),
        (QList<qint64> { 1045, 1046 }))
        << "the seeded blocks";
    // Blocks member 1003, then checks both the block list and the friends list.
    ASSERT_EQ(
        send("POST", QStringLiteral("users/1001/blocklist/1003.cn.json"), m_demo).status, 200);
    const QJsonObject blocked = get(QStringLiteral("users/1001/blocklist.cn.json"), m_demo, query);
    // The two seeded blocks plus the new one.
    EXPECT_EQ(blocked.value(u"@count").toInt(), 3);
    EXPECT_EQ(ids(blocked, "user").first(), 1003) << "the latest block first";
    // A page of 100, so 1003's absence is not just a matter of another page.
    EXPECT_FALSE(ids(get(QStringLiteral("users/1001/friends.cn.json"), m_demo,
                         QStringLiteral("&pageNumber=1&pageSize=100")),
        "user")
                     .contains(1003));

    // Unblocking leaves the list as seeded, in the same order.
    ASSERT_EQ(
        send("DELETE", QStringLiteral("users/1001/blocklist/1003.cn.json"), m_demo).status, 200);
    EXPECT_EQ(ids(get(QStringLiteral("users/1001/blocklist.cn.json"), m_demo, query), "user"),
        (QList<qint64> { 1045, 1046 }));
    // Nobody else's list.
    EXPECT_EQ(send("GET", QStringLiteral("users/1002/blocklist.cn.json"), m_demo).status, 403);
}
