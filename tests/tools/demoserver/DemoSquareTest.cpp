// The promotion banner, the square and the hot media as the app reads them.
#include "DemoServerTestSupport.h"

#include <QSet>
#include <limits>

namespace {

// Fixture that signs in the demo member for each test and keeps both the token and the ready-made
// "session=" query part.
class DemoSquareTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_token = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        m_member = QStringLiteral("session=") + m_token;
    }

    QString m_token;
    QString m_member;
};

TEST_F(DemoSquareTest, BannersLeadToTheServersOwnPromotionPages)
{
    const QJsonObject reply = json(
        send("GET", QStringLiteral("systems/adBanners.cn.json"), QStringLiteral("&") + m_member));
    EXPECT_EQ(reply.value(u"reappear").toInt(), 24);
    const QJsonArray banners = reply.value(u"banner").toArray();
    // The reply's @count must equal the length of the banner array, and at least two banners are
    // expected.
    ASSERT_EQ(reply.value(u"@count").toInt(), banners.size());
    ASSERT_GE(banners.size(), 2);
    for (const QJsonValue& value : banners) {
        const QJsonObject banner = value.toObject();
        // Each banner's picture is served under /media/ and has a positive retain value.
        EXPECT_TRUE(banner.value(u"photoUrl").toString().startsWith(u"/media/"));
        EXPECT_GT(banner.value(u"retain").toInt(), 0);
        // A host and path without scheme, on this server.
        const QString target = banner.value(u"directTo").toString();
        // Only the prefix is checked. The expected prefix carries port 1, which must match the
        // host and port this test server puts in its links.
        EXPECT_TRUE(target.startsWith(u"127.0.0.1:1/api/promotions/")) << target.toStdString();
    }
}

TEST_F(DemoSquareTest, APromotionPageGreetsTheMemberWhoseSessionCameWithIt)
{
    const DemoReply page
        = send("GET", QStringLiteral("promotions/1.html"), m_member + QStringLiteral("&from=0"));
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.contentType.startsWith("text/html"));
    const QString text = QString::fromUtf8(page.body);
    EXPECT_TRUE(text.contains(QStringLiteral("周末去哪儿"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("，欢迎参加！")));
    // Without a session the page still loads with 200. An unknown promotion id gives 404.
    const DemoReply anonymous
        = send("GET", QStringLiteral("promotions/1.html"), QStringLiteral("from=0"));
    EXPECT_EQ(anonymous.status, 200);
    EXPECT_EQ(send("GET", QStringLiteral("promotions/999.html"), QString()).status, 404);
}

TEST_F(DemoSquareTest, SquareTilesOpenTheHotMediaTheGridShakingAndAPage)
{
    const QJsonArray tiles = json(
        send("GET", QStringLiteral("systems/square.cn.json"), QStringLiteral("&") + m_member))
                                 .value(u"squareItem")
                                 .toArray();
    QStringList links;
    for (const QJsonValue& tile : tiles) {
        // Every tile type is at most 3, and every tile image is served from /media/.
        EXPECT_LE(tile.toObject().value(u"type").toInt(), 3);
        EXPECT_TRUE(tile.toObject().value(u"url").toString().startsWith(u"/media/"));
        links << tile.toObject().value(u"iPhoneDirectTo").toString();
    }
    // Only membership is checked, not order. Both hot-media links (media/1 and media/0), the
    // thumbnail grid, encounter, application, and a promotion page given as a full http URL must
    // all be among the tiles.
    for (const char* link : { "qx://square/media/1", "qx://square/media/0",
             "qx://square/mediathumbs", "qx://square/encounter", "qx://square/application",
             "http://127.0.0.1:1/api/promotions/8.html" })
        EXPECT_TRUE(links.contains(QString::fromLatin1(link))) << link;
}

TEST_F(DemoSquareTest, HotFeelingsAndPhotosComeMostPopularFirstPageByPage)
{
    for (const char* word : { "emotions", "photos" }) {
        SCOPED_TRACE(word);
        const QString path = QStringLiteral("media/%1.cn.json").arg(QLatin1String(word));
        // Photos must all carry mediumType 1 and feelings mediumType 0.
        const int type = QByteArray(word) == "photos" ? 1 : 0;
        QSet<qint64> seen;
        qint64 count = -1;
        qint64 previousHot = std::numeric_limits<qint64>::max();
        // Pages of five are read until the first empty one, up to a limit of 40 pages.
        for (int page = 1; page <= 40; ++page) {
            const QJsonObject reply = json(send("GET", path,
                QStringLiteral("pageOrder=hot==desc&pageNumber=%1&pageSize=5&").arg(page)
                    + m_member));
            // @count is overwritten on every page, so the checks after the loop use the value from
            // the last page read.
            count = reply.value(u"@count").toInt();
            // A page of one gives its medium bare.
            const QJsonValue list = reply.value(u"medium");
            // A missing "medium" key converts to an empty array, which ends the loop like an empty
            // page.
            const QJsonArray media = list.isObject() ? QJsonArray { list } : list.toArray();
            if (media.isEmpty())
                break;
            for (const QJsonValue& value : media) {
                const QJsonObject medium = value.toObject();
                EXPECT_EQ(medium.value(u"mediumType").toInt(), type);
                // An id already seen on an earlier page would mean that pages overlap.
                EXPECT_FALSE(seen.contains(medium.value(u"id").toInteger()));
                seen.insert(medium.value(u"id").toInteger());
            }
            // Hotness is read from the store, not the reply. Each page's first item is compared
            // with the previous page's last, so this checks descending order only across page
            // boundaries; the first page compares against the qint64 maximum.
            const qint64 firstHot
                = m_api->store()
                      .scalar(QStringLiteral("SELECT hot FROM media WHERE id = ?"),
                          { media.first().toObject().value(u"id").toInteger() })
                      .toLongLong();
            EXPECT_LE(firstHot, previousHot);
            previousHot = m_api->store()
                              .scalar(QStringLiteral("SELECT hot FROM media WHERE id = ?"),
                                  { media.last().toObject().value(u"id").toInteger() })
                              .toLongLong();
        }
        // More than five media force at least a second page. The set size equal to @count shows
        // every medium turned up exactly once.
        EXPECT_GT(count, 5);
        EXPECT_EQ(seen.size(), count);
    }
}

} // namespace
