// A member whose places are hidden from a viewer cannot be placed by that viewer from
// the distances the server gives or goes by: readings from any number of points solve
// his position no closer than a few hundred metres. Whoever may see his places keeps
// the figures to the metre.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoDistance.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoUsers.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QUrl>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

// Named: the test files of this folder are compiled together.
namespace DemoDistancePrivacy {
namespace {

constexpr qint64 kSubject = 1003;
constexpr double kKmPerDegree = std::numbers::pi * 6371.0 / 180.0;

struct Point
{
    double latitude = 0;
    double longitude = 0;
};

// Where the member stands: off the middle of his square of the kilometre grid, as
// a member mostly is (about 400 m north and east of it).
constexpr Point kSubjectAt { 39.956000, 116.354000 };

double km(const Point& a, const Point& b)
{
    return demoDistanceKm(a.latitude, a.longitude, b.latitude, b.longitude);
}

Point moved(const Point& from, double northKm, double eastKm)
{
    return { from.latitude + northKm / kKmPerDegree,
        from.longitude
            + eastKm / (kKmPerDegree * std::cos(from.latitude * std::numbers::pi / 180.0)) };
}

// `count` reading points around `centre`: on rings from 0.5 km out to 3 km.
QList<Point> ringOf(const Point& centre, int count)
{
    QList<Point> points;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * std::numbers::pi * i / count + 0.3;
        const double radius = 0.5 + 2.5 * (i % 4) / 3.0;
        points.append(moved(centre, radius * std::cos(angle), radius * std::sin(angle)));
    }
    return points;
}

struct Reading
{
    Point from;
    double km = 0;
};

// The guest's best solution: the point whose distances to the reading points fit
// the readings best (least squares, Gauss-Newton from the readings' middle).
Point solve(const QList<Reading>& readings)
{
    Point origin;
    for (const Reading& reading : readings) {
        origin.latitude += reading.from.latitude / readings.size();
        origin.longitude += reading.from.longitude / readings.size();
    }
    double x = 0; // km east of the origin
    double y = 0; // km north
    const auto residuals = [&](double east, double north) {
        QList<double> r;
        const Point at = moved(origin, north, east);
        for (const Reading& reading : readings)
            r.append(km(at, reading.from) - reading.km);
        return r;
    };
    constexpr double kStep = 1e-4;
    for (int round = 0; round < 100; ++round) {
        const QList<double> r = residuals(x, y);
        const QList<double> rx = residuals(x + kStep, y);
        const QList<double> ry = residuals(x, y + kStep);
        double a = 0, b = 0, c = 0, gx = 0, gy = 0;
        for (qsizetype i = 0; i < r.size(); ++i) {
            const double jx = (rx[i] - r[i]) / kStep;
            const double jy = (ry[i] - r[i]) / kStep;
            a += jx * jx;
            b += jx * jy;
            c += jy * jy;
            gx += jx * r[i];
            gy += jy * r[i];
        }
        const double det = a * c - b * b;
        if (std::fabs(det) < 1e-12)
            break;
        const double dx = -(c * gx - b * gy) / det;
        const double dy = -(a * gy - b * gx) / det;
        x += dx;
        y += dy;
        if (std::hypot(dx, dy) < 1e-7)
            break;
    }
    return moved(origin, y, x);
}

enum class Viewer { Friend, Stranger, Guest };

const char* name(Viewer viewer)
{
    switch (viewer) {
    case Viewer::Friend:
        return "a friend";
    case Viewer::Stranger:
        return "a member who is no friend";
    case Viewer::Guest:
        return "a guest";
    }
    return "";
}

class DemoDistancePrivacyTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_self = QStringLiteral("session=")
            + signIn(QStringLiteral("user1003@duv.local"), QStringLiteral("demo1003"));
        m_friend = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        m_stranger = QStringLiteral("session=")
            + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
        m_guest = QStringLiteral("anonymitySession=") + guest();
        for (const QString* token : { &m_self, &m_friend, &m_stranger, &m_guest })
            ASSERT_GT(token->size(), 16);
        // The seeded relations the cases stand on.
        DemoStore& store = m_api->store();
        const auto friends = [&](qint64 a, qint64 b) {
            return store.count(QStringLiteral("SELECT COUNT(*) FROM relations WHERE from_id = ?"
                                              " AND to_id = ? AND kind = 'friend'"),
                       { a, b })
                > 0;
        };
        ASSERT_TRUE(friends(kSubject, 1001));
        ASSERT_FALSE(friends(kSubject, 1002));
    }

    const QString& session(Viewer viewer) const
    {
        switch (viewer) {
        case Viewer::Friend:
            return m_friend;
        case Viewer::Stranger:
            return m_stranger;
        case Viewer::Guest:
            break;
        }
        return m_guest;
    }

    void placeSubject(const Point& at, int privacy)
    {
        const QJsonObject user { { QStringLiteral("location"),
                                     QJsonObject { { QStringLiteral("coordinate"),
                                         QJsonObject { { QStringLiteral("latitude"), at.latitude },
                                             { QStringLiteral("longitude"), at.longitude } } } } },
            { QStringLiteral("settings"),
                QJsonObject { { QStringLiteral("footprint"), privacy } } } };
        const DemoReply reply = send("PUT", QStringLiteral("users/1003.cn.json"), m_self,
            QJsonDocument(QJsonObject { { QStringLiteral("user"), user } }).toJson());
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    }

    // The member's "distance" in the nearby list read from `from` within `radius` km;
    // nothing when he is not listed.
    std::optional<double> nearby(const QString& caller, const Point& from, double radius = 10)
    {
        const QString filter = QStringLiteral("real_latitude==%1;real_longitude==%2;distance==%3")
                                   .arg(from.latitude, 0, 'f', 7)
                                   .arg(from.longitude, 0, 'f', 7)
                                   .arg(radius, 0, 'f', 9);
        for (int page = 1; page <= 10; ++page) {
            const DemoReply reply = send("GET", QStringLiteral("users.cn.json"),
                QStringLiteral("pageSize=100&pageNumber=%1&fields=id,distance&pageFilter=%2&")
                        .arg(page)
                        .arg(QString::fromLatin1(QUrl::toPercentEncoding(filter)))
                    + caller);
            EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
            const QJsonValue list = json(reply).value(u"user");
            const QJsonArray users = list.isObject() ? QJsonArray { list } : list.toArray();
            for (const QJsonValue& user : users) {
                if (user.toObject().value(u"id").toInteger() == kSubject)
                    return user.toObject().value(u"distance").toDouble(-1);
            }
            if (json(reply).value(u"@count").toInt() <= page * 100)
                break;
        }
        return std::nullopt;
    }

    // The smallest radius of the nearby filter that still lists the member, to a
    // third of a metre: the distance the server goes by, whatever it shows.
    double radiusEdge(const QString& caller, const Point& from)
    {
        double outside = 0;
        double inside = 10;
        EXPECT_TRUE(nearby(caller, from, inside).has_value());
        for (int step = 0; step < 25; ++step) {
            const double middle = (outside + inside) / 2;
            (nearby(caller, from, middle) ? inside : outside) = middle;
        }
        return inside;
    }

    // How far east of `from`, between `low` and `high` km, `reaches` turns from true
    // to false, to a metre.
    static double edgeEast(const Point& from, double low, double high,
        const std::function<bool(const Point&)>& reaches)
    {
        EXPECT_TRUE(reaches(moved(from, 0, low)));
        EXPECT_FALSE(reaches(moved(from, 0, high)));
        while (high - low > 0.001) {
            const double middle = (low + high) / 2;
            (reaches(moved(from, 0, middle)) ? low : high) = middle;
        }
        return low;
    }

    QString m_self;
    QString m_friend;
    QString m_stranger;
    QString m_guest;
};

} // namespace

TEST_F(
    DemoDistancePrivacyTest, ReadingsFromManyPointsPlaceAHiddenMemberNoCloserThanAFewHundredMetres)
{
    struct Case
    {
        int privacy;
        Viewer viewer;
        bool maySee;
    };
    const Case cases[] = {
        { 2, Viewer::Guest, false },
        { 2, Viewer::Stranger, false },
        { 2, Viewer::Friend, false },
        { 1, Viewer::Guest, false },
        { 1, Viewer::Stranger, false },
        { 1, Viewer::Friend, true },
        { 0, Viewer::Guest, true },
    };
    enum class Read { Shown, RadiusEdge };
    for (const Case& c : cases) {
        placeSubject(kSubjectAt, c.privacy);
        for (Read read : { Read::Shown, Read::RadiusEdge }) {
            for (int points : { 3, 20 }) {
                const QString what
                    = QStringLiteral("footprint %1, %2, %3 from %4 points")
                          .arg(c.privacy)
                          .arg(QLatin1String(name(c.viewer)))
                          .arg(read == Read::Shown ? QStringLiteral("the figures")
                                                   : QStringLiteral("the radius' edge"))
                          .arg(points);
                SCOPED_TRACE(what.toStdString());
                // The radius' edge costs 26 requests a point: three points show it.
                if (read == Read::RadiusEdge && points > 3)
                    continue;
                QList<Reading> readings;
                QList<double> oddFigures;
                for (const Point& from : ringOf(kSubjectAt, points)) {
                    double figure = 0;
                    if (read == Read::Shown) {
                        const std::optional<double> shown = nearby(session(c.viewer), from);
                        ASSERT_TRUE(shown.has_value());
                        figure = *shown;
                    } else {
                        figure = radiusEdge(session(c.viewer), from);
                    }
                    readings.append({ from, figure });
                    if (read == Read::Shown && c.maySee) {
                        // To the metre.
                        EXPECT_NEAR(figure, km(from, kSubjectAt), 0.0005);
                    } else if (read == Read::Shown
                        && std::fabs(figure * 10 - std::round(figure * 10)) > 1e-9) {
                        oddFigures.append(figure);
                    }
                }
                // Whole hundreds of metres.
                EXPECT_TRUE(oddFigures.isEmpty())
                    << oddFigures.size() << " figures such as " << oddFigures.value(0) << " km";
                const double error = km(solve(readings), kSubjectAt) * 1000;
                std::printf("%s: solved %.1f m off\n", qPrintable(what), error);
                if (c.maySee) {
                    EXPECT_LT(error, 1.0);
                } else {
                    EXPECT_GT(error, 300.0);
                }
            }
        }
    }
}

TEST_F(DemoDistancePrivacyTest, TheMemberHimselfIsMeasuredFromWhereHeStands)
{
    // No list shows a member to himself (the nearby list leaves the caller out); the
    // rule every route measures by still gives him his own place to the metre.
    placeSubject(kSubjectAt, 2);
    const Point from = moved(kSubjectAt, 1.234, -0.567);
    QSqlQuery row = m_api->store().run(
        QStringLiteral("SELECT %1 FROM users WHERE users.id = ?").arg(DemoUsers::columns()),
        { kSubject });
    ASSERT_TRUE(row.next());
    const DemoUsers himself(m_api->store(), kSubject);
    EXPECT_NEAR(himself.distanceKmFromRow(row, from.latitude, from.longitude).value_or(-1),
        km(from, kSubjectAt), 1e-9);
    const double byStranger = DemoUsers(m_api->store(), 1002)
                                  .distanceKmFromRow(row, from.latitude, from.longitude)
                                  .value_or(-1);
    EXPECT_NEAR(byStranger * 10, std::round(byStranger * 10), 1e-9);
    EXPECT_GT(std::fabs(byStranger - km(from, kSubjectAt)), 0.01);
    EXPECT_EQ(nearby(m_self, from), std::nullopt);
}

TEST_F(DemoDistancePrivacyTest, AWalkingHiddenMemberIsSolvedToTheSameFewPlaces)
{
    placeSubject(kSubjectAt, 2);
    // Thirty-one places 100 m apart north-east; 20 readings at each.
    QList<Point> solved;
    double errors = 0;
    for (int step = 0; step <= 30; ++step) {
        const Point at = moved(kSubjectAt, 0.0707 * step, 0.0707 * step);
        placeSubject(at, 2);
        QList<Reading> readings;
        for (const Point& from : ringOf(at, 20)) {
            const std::optional<double> shown = nearby(m_guest, from);
            ASSERT_TRUE(shown.has_value());
            readings.append({ from, *shown });
        }
        const Point found = solve(readings);
        errors += km(found, at);
        bool known = false;
        for (const Point& other : std::as_const(solved))
            known = known || km(other, found) < 0.05;
        if (!known)
            solved.append(found);
    }
    const double meanMetres = errors / 31 * 1000;
    std::printf("31 places: %lld distinct solutions, %.1f m off on average\n",
        qint64(solved.size()), meanMetres);
    // About a square a kilometre: the 3 km walk crosses a handful.
    EXPECT_LE(solved.size(), 8);
    EXPECT_GT(meanMetres, 200.0);
}

TEST_F(DemoDistancePrivacyTest, WhoIsNearForTheFeedAndForEncountersGoesByTheSameFigures)
{
    placeSubject(kSubjectAt, 2);
    DemoStore& store = m_api->store();
    // The stranger has no tags: his interest feed is the notices of users near the
    // point he sends. The member writes a mood, his newest notice.
    store.run(QStringLiteral("UPDATE users SET tags = NULL WHERE id = 1002"));
    ASSERT_EQ(send("POST", QStringLiteral("users/1003/emotions.cn.json"), m_self,
                  R"({"medium":{"description":"散步"}})")
                  .status,
        200);
    const auto inFeed = [&](const Point& from) {
        const QString filter
            = QStringLiteral("type==mainPage;scope==interest;latitude==%1;longitude==%2")
                  .arg(from.latitude, 0, 'f', 7)
                  .arg(from.longitude, 0, 'f', 7);
        const DemoReply reply = send("GET", QStringLiteral("activitiesV3_1.cn.json"),
            QStringLiteral("pageSize=10&pageNumber=1&pageFilter=%1&")
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(filter)))
                + m_stranger);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        for (const QJsonValue& notice : json(reply).value(u"activity").toArray()) {
            if (notice.toObject().value(u"sender").toObject().value(u"id").toInteger() == kSubject)
                return true;
        }
        return false;
    };

    // Shaking: the member shook a moment ago, and was offered to the stranger already,
    // so the stranger's shake meets him again only while he is near.
    store.run(QStringLiteral("INSERT OR REPLACE INTO encounter_offers (user_id, other_id, offered)"
                             " VALUES (1002, 1003, ?)"),
        { DemoStore::nowMs() });
    const auto meets = [&](const Point& from) {
        const QJsonObject coordinate { { QStringLiteral("latitude"), from.latitude },
            { QStringLiteral("longitude"), from.longitude } };
        const QJsonObject user { { QStringLiteral("location"),
            QJsonObject { { QStringLiteral("coordinate"), coordinate } } } };
        EXPECT_EQ(send("PUT", QStringLiteral("users/1002.cn.json"), m_stranger,
                      QJsonDocument(QJsonObject { { QStringLiteral("user"), user } }).toJson())
                      .status,
            200);
        EXPECT_EQ(send("GET", QStringLiteral("encounters.cn.json"), m_self).status, 200);
        const DemoReply reply = send(
            "GET", QStringLiteral("encounters.cn.json"), m_stranger + QStringLiteral("&fields=id"));
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return json(reply).value(u"user").toObject().value(u"id").toInteger() == kSubject;
    };

    struct Near
    {
        const char* what;
        double km;
        std::function<bool(const Point&)> reaches;
    };
    const Near nears[] = { { "the interest feed", 30, inFeed }, { "a shake", 10, meets } };
    for (const Near& near : nears) {
        SCOPED_TRACE(near.what);
        const double edge = edgeEast(kSubjectAt, near.km - 3, near.km + 3, near.reaches);
        const Point at = moved(kSubjectAt, 0, edge);
        std::printf("%s: the edge stands %.4f km from the member (%.0f km)\n", near.what,
            km(at, kSubjectAt), near.km);
        // Not where he stands...
        EXPECT_GT(std::fabs(km(at, kSubjectAt) - near.km), 0.2);
        // ...but where the nearby list puts him for the same viewer.
        EXPECT_LE(nearby(m_stranger, at, 100).value_or(-1), near.km);
        EXPECT_GT(
            nearby(m_stranger, moved(kSubjectAt, 0, edge + 0.002), 100).value_or(-1), near.km);
    }
}

} // namespace DemoDistancePrivacy
