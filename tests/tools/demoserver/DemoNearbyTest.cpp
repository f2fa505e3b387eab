// Users around a position, as the nearby grid and list ask for them.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoSeeder.h"

#include <QJsonArray>

namespace {

// The centre all distances are measured from; filter prints both coordinates with six decimals.
constexpr double kLatitude = 39.9087;
constexpr double kLongitude = 116.3975;

class DemoNearbyTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_session = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        ASSERT_FALSE(m_session.isEmpty());
    }

    // Builds the pageFilter. An optional gender clause comes first, then map and real coordinates
    // both set to the centre, then a distance limit. For example, filter({}, 2) ends in
    // "distance==2", and a gender clause such as "gender==1;" must carry its own trailing ';'.
    static QString filter(const QString& gender = {}, double radius = 100)
    {
        return gender
            + QStringLiteral("map_latitude==%1;map_longitude==%2;real_latitude==%1;"
                             "real_longitude==%2;distance==%3")
                  .arg(kLatitude, 0, 'f', 6)
                  .arg(kLongitude, 0, 'f', 6)
                  .arg(radius);
    }

    // Asks users.cn.json for one page ordered nearest first. The filter is percent-encoded so its
    // '=' and ';' stay inside the single pageFilter parameter.
    DemoReply nearby(const QString& pageFilter, int page, int size,
        const QString& fields = QStringLiteral("id,url,gender,nickname,distance"))
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("pageSize"), QString::number(size));
        query.addQueryItem(QStringLiteral("pageNumber"), QString::number(page));
        query.addQueryItem(
            QStringLiteral("pageFilter"), QString::fromLatin1(QUrl::toPercentEncoding(pageFilter)));
        query.addQueryItem(QStringLiteral("pageOrder"), QStringLiteral("distance==asc"));
        query.addQueryItem(QStringLiteral("fields"), fields);
        query.addQueryItem(QStringLiteral("session"), m_session);
        return send("GET", QStringLiteral("users.cn.json"), query.toString(QUrl::FullyEncoded));
    }

    // A page of one is the one object.
    static QJsonArray users(const DemoReply& reply)
    {
        const QJsonValue list = json(reply).value(u"user");
        // A missing "user" is neither an object nor an array, so toArray gives an empty list.
        if (!list.isObject())
            return list.toArray();
        QJsonArray one;
        one.append(list);
        return one;
    }

    QString m_session;
};

TEST_F(DemoNearbyTest, PagesThroughTheUsersAroundNearestFirst)
{
    const DemoReply first = nearby(filter(), 1, 24);
    ASSERT_EQ(first.status, 200);
    // @count is the total across all pages, not the size of this page.
    const int total = json(first).value(u"@count").toInt();
    // The demo city holds more than two pages of other people; the other city is far.
    EXPECT_GT(total, 48);
    // Fewer than every seeded person minus the caller, because the other city lies beyond the 100
    // radius.
    EXPECT_LT(total, DemoSeeder::kUserCount + DemoSeeder::kPasserByCount - 1);

    QList<qint64> seen;
    double last = 0;
    // Pages run while their first index is below total. For example, a total of 50 gives pages 1
    // to 3 holding 24, 24 and 2.
    for (int page = 1; (page - 1) * 24 < total; ++page) {
        const QJsonArray list = users(nearby(filter(), page, 24));
        EXPECT_EQ(list.size(), qMin(24, total - (page - 1) * 24));
        for (const QJsonValue& value : list) {
            const QJsonObject user = value.toObject();
            const double distance = user.value(u"distance").toDouble(-1);
            // last carries across pages, so the order is checked over the whole list and not only
            // within each page.
            EXPECT_GE(distance, last);
            EXPECT_LE(distance, 100);
            last = distance;
            const qint64 id = qint64(user.value(u"id").toDouble());
            EXPECT_NE(id, 1001) << "the caller is not among the people around";
            EXPECT_FALSE(seen.contains(id));
            seen.append(id);
            // Only the fields asked for.
            EXPECT_FALSE(user.contains(u"signature"));
        }
    }
    EXPECT_EQ(seen.size(), total);
}

TEST_F(DemoNearbyTest, AGenderFilterKeepsOneGenderAndTheRadiusLimits)
{
    const int all = json(nearby(filter(), 1, 25)).value(u"@count").toInt();
    int sum = 0;
    for (const char* gender : { "0", "1" }) {
        const DemoReply reply = nearby(filter(QStringLiteral("gender==%1;").arg(gender)), 1, 100);
        ASSERT_EQ(reply.status, 200);
        sum += json(reply).value(u"@count").toInt();
        for (const QJsonValue& user : users(reply))
            EXPECT_EQ(user.toObject().value(u"gender").toInt(), QByteArray(gender).toInt());
    }
    // The two gender counts must add up to the unfiltered count, so everyone around is gender 0 or
    // 1.
    EXPECT_EQ(sum, all);
    // A small radius keeps only the nearest.
    const DemoReply close = nearby(filter({}, 2), 1, 100);
    for (const QJsonValue& user : users(close))
        EXPECT_LE(user.toObject().value(u"distance").toDouble(), 2);
    EXPECT_LT(json(close).value(u"@count").toInt(), all);
    // The whole country: the other city joins.
    EXPECT_GT(json(nearby(filter({}, 5000), 1, 25)).value(u"@count").toInt(), all);
}

TEST_F(DemoNearbyTest, ABlockedUserIsNotAround)
{
    // A page of one is the nearest person, so blocking that person must leave someone else
    // nearest.
    const QJsonArray before = users(nearby(filter(), 1, 1));
    ASSERT_EQ(before.size(), 1);
    const qint64 nearest = qint64(before.first().toObject().value(u"id").toDouble());
    ASSERT_EQ(send("POST", QStringLiteral("users/1001/blocklist/%1.cn.json").arg(nearest),
                  QStringLiteral("session=") + m_session)
                  .status,
        200);
    const QJsonArray after = users(nearby(filter(), 1, 1));
    ASSERT_EQ(after.size(), 1);
    EXPECT_NE(qint64(after.first().toObject().value(u"id").toDouble()), nearest);
}

TEST_F(DemoNearbyTest, ABadFilterIsRefused)
{
    // Each filter breaks one rule: a non-numeric latitude, a latitude above 90, gender 2, or a
    // negative radius.
    const QString bad[] = {
        QStringLiteral("map_latitude==abc;map_longitude==116.4"),
        QStringLiteral("real_latitude==91;real_longitude==116.4"),
        QStringLiteral("gender==2;") + filter(),
        filter({}, -5),
    };
    for (const QString& text : bad) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(nearby(text, 1, 24).status, 400);
    }
}

} // namespace
