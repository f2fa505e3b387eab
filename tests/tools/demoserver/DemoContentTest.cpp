// Media, comments, banners and the reverse geocoder as the app reads them.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoGeocoder.h"

#include <QSet>
#include <algorithm>

namespace {

// Each test runs as the demo member signed in with m_member. That member owns medium owner 1001's
// media, as OnlyTheAuthorRemovesAMedium relies on.
class DemoContentTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        // m_member is a query fragment, "session=<token>". Tests join it to other parameters with
        // "&".
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    // Gives the user's lowest-id medium of the given type. Callers check that the result is above
    // 0 before using it.
    qint64 mediumOf(qint64 user, int type)
    {
        return m_api->store()
            .scalar(QStringLiteral(
                        "SELECT id FROM media WHERE user_id = ? AND type = ? ORDER BY id LIMIT 1"),
                { user, type })
            .toLongLong();
    }

    QString m_member;
};

// The guest wall filters to homePage media, newest first. Every item must have type 1, a URL
// ending in origin.jpg and a creator with a nickname.
TEST_F(DemoContentTest, GuestWallListsHomePagePhotosNewestFirst)
{
    const DemoReply reply = send("GET", QStringLiteral("media/photos.cn.json"),
        QStringLiteral(
            "pageNumber=1&pageSize=25&pageFilter=type==homePage&pageOrder=createTime==desc&"
            "anonymitySession=")
            + guest());
    ASSERT_EQ(reply.status, 200);
    const QJsonArray media = json(reply).value(u"medium").toArray();
    ASSERT_GE(media.size(), 10);
    // Starting at the largest qint64 lets the first createTime pass EXPECT_LE, whatever it is.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue& value : media) {
        const QJsonObject medium = value.toObject();
        EXPECT_EQ(medium.value(u"mediumType").toInt(), 1);
        EXPECT_TRUE(medium.value(u"urlV3_1").toString().endsWith(u"/origin.jpg"));
        EXPECT_FALSE(medium.value(u"creator").toObject().value(u"nickname").toString().isEmpty());
        // JSON numbers arrive as doubles, so the millisecond time is read as one and cast.
        const qint64 created = qint64(medium.value(u"createTime").toDouble());
        EXPECT_LE(created, previous);
        previous = created;
    }
    // "@count" is the total over all pages, so it is at least this page's size.
    EXPECT_GE(json(reply).value(u"@count").toInt(), media.size());
}

// Walks pages of 4 and stops at the first empty page or after 50 pages.
TEST_F(DemoContentTest, GuestWallPagesFollowOneAnotherToTheCount)
{
    // The wall's endless scrolling: small pages, in order, until "@count" photos.
    QSet<qint64> seen;
    qint64 count = -1;
    for (int page = 1; page <= 50; ++page) {
        const DemoReply reply = send("GET", QStringLiteral("media/photos.cn.json"),
            QStringLiteral("pageNumber=%1&pageSize=4&pageFilter=type==homePage&"
                           "pageOrder=createTime==desc&anonymitySession=")
                    .arg(page)
                + guest());
        ASSERT_EQ(reply.status, 200);
        count = json(reply).value(u"@count").toInteger();
        const QJsonArray media = json(reply).value(u"medium").toArray();
        // The whole page is checked before any of its ids join the set. This catches ids repeated
        // from earlier pages, while a repeat inside one page shows up in the final size check.
        for (const QJsonValue& value : media)
            EXPECT_FALSE(seen.contains(value.toObject().value(u"id").toInteger())) << page;
        for (const QJsonValue& value : media)
            seen.insert(value.toObject().value(u"id").toInteger());
        if (media.isEmpty())
            break;
    }
    // More than 4 photos means at least two pages were walked, so the paging was really exercised.
    EXPECT_GT(count, 4) << "more than one page of photos";
    // No repeats plus a set as large as "@count" means every photo came exactly once.
    EXPECT_EQ(seen.size(), count);
}

// The member comments and then replies to his own comment. The reply's replyBody echoes the
// comment it answers, and in the newest-first list the reply carries replyUser 1001, the author
// replied to.
TEST_F(DemoContentTest, CommentAndReplyShowInTheMediumsComments)
{
    const qint64 medium = mediumOf(1002, 1);
    ASSERT_GT(medium, 0);
    const QString path = QStringLiteral("media/%1/comments.cn.json").arg(medium);
    const DemoReply posted = send("POST", path, m_member, R"({"comment":{"body":"真好看"}})");
    ASSERT_EQ(posted.status, 200) << posted.body.toStdString();
    const qint64 comment = json(posted).value(u"id").toInteger();
    const DemoReply replied = send("POST", QStringLiteral("comments/%1/reply.cn.json").arg(comment),
        m_member, R"({"comment":{"body":"谢谢"}})");
    ASSERT_EQ(replied.status, 200);
    EXPECT_EQ(json(replied).value(u"replyBody").toString(), QStringLiteral("真好看"));

    const DemoReply list
        = send("GET", path, m_member + QStringLiteral("&pageNumber=1&pageSize=25"));
    const QJsonObject newest = json(list).value(u"comment").toArray().first().toObject();
    EXPECT_EQ(newest.value(u"bodyV3_1").toString(), QStringLiteral("谢谢"));
    EXPECT_EQ(newest.value(u"replyUser").toObject().value(u"id").toInt(), 1001);
    const QJsonObject shown
        = json(send("GET", QStringLiteral("media/%1.cn.json").arg(medium), m_member));
    EXPECT_EQ(shown.value(u"lastComment").toString(), QStringLiteral("谢谢"));

    // A body of only spaces, or one that is not a string, is refused with 400.
    EXPECT_EQ(send("POST", path, m_member, R"({"comment":{"body":"   "}})").status, 400);
    EXPECT_EQ(send("POST", path, m_member, R"({"comment":{"body":7}})").status, 400);
}

// Thirty comments share one created time. Pages of 25 give 25 and then 5, so the server must break
// ties by id for no comment to repeat or go missing.
TEST_F(DemoContentTest, CommentsOfOneMillisecondComeOnceAcrossPages)
{
    const qint64 medium = mediumOf(1002, 1);
    ASSERT_GT(medium, 0);
    m_api->store().run(QStringLiteral("DELETE FROM comments WHERE medium_id = ?"), { medium });
    for (int n = 0; n < 30; ++n) {
        m_api->store().insert(QStringLiteral("INSERT INTO comments (medium_id, user_id, body,"
                                             " created) VALUES (?, 1003, ?, 1700000000000)"),
            { medium, QStringLiteral("同时%1").arg(n) });
    }
    const QString path = QStringLiteral("media/%1/comments.cn.json").arg(medium);
    QList<qint64> ids;
    for (int page = 1; page <= 2; ++page) {
        const QJsonObject reply = json(
            send("GET", path, m_member + QStringLiteral("&pageNumber=%1&pageSize=25").arg(page)));
        EXPECT_EQ(reply.value(u"@count").toInt(), 30);
        for (const QJsonValue& comment : reply.value(u"comment").toArray())
            ids << comment.toObject().value(u"id").toInteger();
    }
    ASSERT_EQ(ids.size(), 30);
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), 30);
    // Checking the reversed list for ascending order means ids fall from first to last. With all
    // 30 distinct, they fall strictly.
    EXPECT_TRUE(std::is_sorted(ids.rbegin(), ids.rend())) << "the newest first";
}

// Deleting another member's medium gives 403. Deleting one's own gives 200, after which fetching
// it gives 404.
TEST_F(DemoContentTest, OnlyTheAuthorRemovesAMedium)
{
    const qint64 others = mediumOf(1002, 1);
    EXPECT_EQ(send("DELETE", QStringLiteral("media.cn.json"),
                  QStringLiteral("ids=%1&").arg(others) + m_member)
                  .status,
        403);
    const qint64 own = mediumOf(1001, 0);
    EXPECT_EQ(send("DELETE", QStringLiteral("media.cn.json"),
                  QStringLiteral("ids=%1&").arg(own) + m_member)
                  .status,
        200);
    EXPECT_EQ(send("GET", QStringLiteral("media/%1.cn.json").arg(own), m_member).status, 404);
}

// Banners must list at least one entry with a positive reappear value. The square must have at
// least 4 tiles, each with a type of at most 3 and a URL path under /media/.
TEST_F(DemoContentTest, BannersAndSquareTilesCarryTheirPictures)
{
    const QJsonObject banners = json(
        send("GET", QStringLiteral("systems/adBanners.cn.json"), QStringLiteral("&") + m_member));
    EXPECT_GE(banners.value(u"@count").toInt(), 1);
    EXPECT_GT(banners.value(u"reappear").toInt(), 0);
    const QJsonObject square = json(
        send("GET", QStringLiteral("systems/square.cn.json"), QStringLiteral("&") + m_member));
    const QJsonArray tiles = square.value(u"squareItem").toArray();
    ASSERT_GE(tiles.size(), 4);
    for (const QJsonValue& tile : tiles) {
        EXPECT_LE(tile.toObject().value(u"type").toInt(), 3);
        EXPECT_TRUE(tile.toObject().value(u"url").toString().startsWith(u"/media/"));
    }
}

// A point in Beijing's 东城区 names that district, and a point far from every demo place gives
// ZERO_RESULTS.
TEST(DemoGeocoderTest, NamesTheNearestDemoPlaceOrNothing)
{
    const QJsonObject near = QJsonDocument::fromJson(
        DemoGeocoder::reverse(
            QUrlQuery(QStringLiteral("latlng=39.9140,116.4100&sensor=true&language=zh_CN")))
            .body)
                                 .object();
    EXPECT_EQ(near.value(u"status").toString(), QStringLiteral("OK"));
    const QJsonObject first = near.value(u"results").toArray().first().toObject();
    EXPECT_TRUE(first.value(u"formatted_address").toString().contains(QStringLiteral("东城区")));
    const QJsonObject far = QJsonDocument::fromJson(
        DemoGeocoder::reverse(QUrlQuery(QStringLiteral("latlng=48.85,2.35"))).body)
                                .object();
    EXPECT_EQ(far.value(u"status").toString(), QStringLiteral("ZERO_RESULTS"));
    // A latlng that is not two numbers is a 400 status, not a JSON status inside a 200.
    EXPECT_EQ(DemoGeocoder::reverse(QUrlQuery(QStringLiteral("latlng=north"))).status, 400);
    // The app's URL may carry the comma encoded.
    EXPECT_EQ(
        DemoGeocoder::reverse(QUrlQuery(QStringLiteral("latlng=31.2376%2C121.4811&sensor=true")))
            .status,
        200);
}

} // namespace
