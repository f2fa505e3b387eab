// The events main page, the friends' and nearby event lists, and the recommended
// applications with their click counting.
#include "DemoServerTestSupport.h"

namespace {

// Filter terms use "==" and are joined by ";". Tests append the member session after "&".
const QString kHere = QStringLiteral("pageFilter=latitude==39.9087;longitude==116.3975");

class DemoEventListTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    QString m_member;
};

TEST_F(DemoEventListTest, TheMainPageHoldsThreeOfEachKindAndNearbyOnesCarryDistances)
{
    // The main page is requested for 1001, the signed-in member's own id.
    const DemoReply reply
        = send("GET", QStringLiteral("compound/eventMainPage/1001/events.cn.json"),
            kHere + QStringLiteral("&") + m_member);
    ASSERT_EQ(reply.status, 200);
    const QJsonObject page = json(reply);
    // Each of the three sections must be present and hold between one and three events.
    for (const char* key : { "selfEvents", "friendsEvents", "nearbyEvents" }) {
        SCOPED_TRACE(key);
        const QJsonArray events
            = page.value(QLatin1String(key)).toObject().value(u"event").toArray();
        EXPECT_LE(events.size(), 3);
        EXPECT_FALSE(events.isEmpty());
    }
    // Starting from 0 also requires every distance to be non-negative, besides requiring the list
    // to be ordered nearest first.
    double last = 0;
    for (const QJsonValue& value :
        page.value(u"nearbyEvents").toObject().value(u"event").toArray()) {
        const double km = value.toObject().value(u"distance").toDouble();
        EXPECT_GE(km, last) << "nearest first";
        last = km;
    }
}

TEST_F(DemoEventListTest, RequestsThatAreNotTheMembersOwnOrWellFormedAreRefused)
{
    // Cases in order: another member's main page (403), a latitude above 90 (400), an unknown list
    // type (400), and a non-numeric latitude (400).
    const struct
    {
        const char* path;
        QString query;
        int status;
    } cases[] {
        { "compound/eventMainPage/1002/events.cn.json", kHere, 403 },
        { "compound/eventMainPage/1001/events.cn.json",
            QStringLiteral("pageFilter=latitude==91;longitude==1"), 400 },
        { "events.cn.json", QStringLiteral("pageFilter=type==everyone"), 400 },
        { "events.cn.json", QStringLiteral("pageFilter=type==nearby;latitude==x;longitude==1"),
            400 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(send("GET", QString::fromLatin1(c.path), c.query + QStringLiteral("&") + m_member)
                      .status,
            c.status);
    }
}

TEST_F(DemoEventListTest, ListsPageThroughFriendsAndNearbyEvents)
{
    // The friends list and the nearby list are each paged with a page size of 2.
    for (const QString& filter : { QStringLiteral("pageFilter=type==friend"),
             QStringLiteral("pageFilter=type==nearby;latitude==39.9087;longitude==116.3975") }) {
        SCOPED_TRACE(filter.toStdString());
        const QJsonObject first = json(send("GET", QStringLiteral("events.cn.json"),
            filter + QStringLiteral("&pageNumber=1&pageSize=2&") + m_member));
        const qint64 total = first.value(u"@count").toInteger();
        EXPECT_GE(total, 1);
        const QJsonValue events = first.value(u"event");
        // A single result may come back as one object instead of an array, so it counts as 1.
        const qsizetype shown = events.isArray() ? events.toArray().size() : 1;
        // For example, a total of 1 must show 1 event, and a total of 5 must show only 2.
        EXPECT_EQ(shown, std::min<qint64>(total, 2));
    }
}

TEST_F(DemoEventListTest, RecommendedApplicationsAreListedAndChoicesCounted)
{
    // The recommended list needs an appKey and no session; the test passes an arbitrary value.
    const QJsonArray records = json(
        send("GET", QStringLiteral("recommend/applications.json"), QStringLiteral("appKey=k")))
                                   .value(u"records")
                                   .toArray();
    ASSERT_GE(records.size(), 3);
    const QJsonObject first = records.first().toObject();
    for (const char* key : { "title", "ad_words", "icon", "url" })
        EXPECT_FALSE(first.value(QLatin1String(key)).toString().isEmpty()) << key;
    // A click names the first record's id and the position it was shown at, index 0, and is posted
    // without any session.
    const QByteArray click = QJsonDocument(
        QJsonObject { { "appKey", "k" }, { "id", first.value(u"id") },
            { "index", 0 } }).toJson(QJsonDocument::Compact);
    EXPECT_EQ(send("POST", QStringLiteral("recommend/clicks.json"), QString(), click).status, 200);
    // An id that matches no recommended application is refused with 400.
    const QByteArray unknown = QJsonDocument(
        QJsonObject { { "appKey", "k" }, { "id", 999 },
            { "index", 0 } }).toJson(QJsonDocument::Compact);
    EXPECT_EQ(
        send("POST", QStringLiteral("recommend/clicks.json"), QString(), unknown).status, 400);
    // Without an appKey the recommended list is refused with 400.
    EXPECT_EQ(send("GET", QStringLiteral("recommend/applications.json"), QString()).status, 400);

    // The member's type 0 application list must report as many entries as the recommended list
    // returned.
    const QJsonObject own = json(send("GET", QStringLiteral("systems/applications.cn.json"),
        QStringLiteral("pageFilter=type==0&") + m_member));
    EXPECT_EQ(own.value(u"@count").toInt(), records.size());
}

} // namespace
