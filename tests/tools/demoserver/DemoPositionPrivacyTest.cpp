// A member's position in every user object follows the member's footprint setting:
// each viewer against each setting against each route that shows the member.
#include "DemoServerTestSupport.h"

#include <QJsonArray>
#include <cmath>
#include <functional>
#include <optional>

// Named: the test files of this folder are compiled together.
namespace DemoPositionPrivacy {
namespace {

// moveAndSet writes these values, and expectHidden also searches the raw body for the coordinates
// as six-decimal text, so changing them means changing those string checks too.
constexpr qint64 kSubject = 1003;
constexpr double kLatitude = 39.951234;
constexpr double kLongitude = 116.351234;
const QString kCity = QStringLiteral("北京市");
const QString kDistrict = QStringLiteral("海淀区");
const QString kStreet = QStringLiteral("隐私测试路7号");

// NoSession sends neither a session nor an anonymitySession parameter, because query returns the
// rest unchanged for it.
enum class Viewer { Self, Friend, Stranger, Guest, NoSession };

// Used only to label SCOPED_TRACE output; the final return is reached only for a value outside the
// enum.
const char* name(Viewer viewer)
{
    switch (viewer) {
    case Viewer::Self:
        return "the member himself";
    case Viewer::Friend:
        return "a friend";
    case Viewer::Stranger:
        return "a member who is no friend";
    case Viewer::Guest:
        return "a guest session";
    case Viewer::NoSession:
        return "no session";
    }
    return "";
}

// Who may see the member's places: everyone for 0, friends for 1, nobody else for 2.
bool maySee(Viewer viewer, int privacy)
{
    // Self sees his place under every setting, and Guest is treated like Stranger; for example,
    // privacy 1 gives true for Friend and false for Stranger or Guest.
    return viewer == Viewer::Self || privacy == 0 || (privacy == 1 && viewer == Viewer::Friend);
}

class DemoPositionPrivacyTest : public DemoServerTest
{
protected:
    // The friend lookup pins the seeded relations the expectations rely on: 1001 among 1003's
    // friends, 1002 not; if the seed changes, SetUp fails here instead of the table failing case
    // by case.
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_self = signIn(QStringLiteral("user1003@duv.local"), QStringLiteral("demo1003"));
        m_friend = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        m_stranger = signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
        m_guest = guest();
        for (const QString* token : { &m_self, &m_friend, &m_stranger, &m_guest })
            ASSERT_FALSE(token->isEmpty());
        // The seeded relations this table stands on.
        const QList<qint64> friends = ids(
            send("GET", QStringLiteral("users/1003/friends.cn.json"), query(Viewer::Self, {})),
            "user");
        ASSERT_TRUE(friends.contains(1001));
        ASSERT_FALSE(friends.contains(1002));
    }

    // Adds the viewer's token to `rest`, as anonymitySession for a guest and session otherwise,
    // and percent-encodes the whole query; for NoSession `rest` comes back as given, so no token
    // reaches the server.
    QString query(Viewer viewer, const QString& rest) const
    {
        QString token;
        switch (viewer) {
        case Viewer::Self:
            token = m_self;
            break;
        case Viewer::Friend:
            token = m_friend;
            break;
        case Viewer::Stranger:
            token = m_stranger;
            break;
        case Viewer::Guest:
            token = m_guest;
            break;
        case Viewer::NoSession:
            return rest;
        }
        QUrlQuery items(rest);
        items.addQueryItem(viewer == Viewer::Guest ? QStringLiteral("anonymitySession")
                                                   : QStringLiteral("session"),
            token);
        return items.toString(QUrl::FullyEncoded);
    }

    // Lets a single object and an array be read alike, since a list of one may come back as the
    // object itself; any other value gives an empty array.
    static QJsonArray items(const QJsonValue& value)
    {
        return value.isObject() ? QJsonArray { value } : value.toArray();
    }

    static QList<qint64> ids(const DemoReply& reply, const char* key)
    {
        QList<qint64> found;
        for (const QJsonValue& item : items(json(reply).value(QLatin1String(key))))
            found << item.toObject().value(u"id").toInteger();
        return found;
    }

    // The member's object in a list, if it is there.
    static std::optional<QJsonObject> subjectIn(const QJsonValue& list)
    {
        // Returns the first item whose id is kSubject, or nullopt when the member is not listed.
        for (const QJsonValue& item : items(list)) {
            if (item.toObject().value(u"id").toInteger() == kSubject)
                return item.toObject();
        }
        return std::nullopt;
    }

    // One PUT as the member sets both the full position and the footprint setting, so every pass
    // of the table starts from the same place; a failure stops the test, since later checks would
    // compare against stale data.
    void moveAndSet(int privacy)
    {
        const QJsonObject location { { QStringLiteral("country"), QStringLiteral("中国") },
            { QStringLiteral("state"), QStringLiteral("北京") }, { QStringLiteral("city"), kCity },
            { QStringLiteral("district"), kDistrict }, { QStringLiteral("street"), kStreet },
            { QStringLiteral("coordinate"),
                QJsonObject { { QStringLiteral("latitude"), kLatitude },
                    { QStringLiteral("longitude"), kLongitude } } } };
        const QJsonObject user { { QStringLiteral("location"), location },
            { QStringLiteral("settings"),
                QJsonObject { { QStringLiteral("footprint"), privacy } } } };
        const DemoReply reply
            = send("PUT", QStringLiteral("users/1003.cn.json"), query(Viewer::Self, {}),
                QJsonDocument(QJsonObject { { QStringLiteral("user"), user } }).toJson());
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    }

    QString m_self;
    QString m_friend;
    QString m_stranger;
    QString m_guest;
};

// What a route gave a viewer: the reply, and the member's object in it when the
// route lists him (nothing when he is not among the results, e.g. in his own
// neighbourhood).
struct Seen
{
    DemoReply reply;
    // Stays empty whenever the route did not answer 200; expectHidden then still scans the raw
    // body.
    std::optional<QJsonObject> user;
};

struct Route
{
    const char* name;
    // Sends the route's request as the given viewer and picks the member's object out of the
    // reply.
    std::function<Seen(Viewer)> get;
    // The route itself is the member's places: refused where they are not shown.
    bool refusesHidden = false;
};

// The position the member gave, complete.
void expectShown(const QJsonObject& user)
{
    // Every part is compared exactly, the coordinates with EXPECT_DOUBLE_EQ, so the server must
    // return them unrounded to whoever may see them.
    const QJsonObject location = user.value(u"location").toObject();
    EXPECT_EQ(location.value(u"city").toString(), kCity);
    EXPECT_EQ(location.value(u"district").toString(), kDistrict);
    EXPECT_EQ(location.value(u"street").toString(), kStreet);
    const QJsonObject coordinate = location.value(u"coordinate").toObject();
    EXPECT_DOUBLE_EQ(coordinate.value(u"latitude").toDouble(), kLatitude);
    EXPECT_DOUBLE_EQ(coordinate.value(u"longitude").toDouble(), kLongitude);
}

// Nothing of the position in the object, nor anywhere in the reply.
void expectHidden(const Seen& seen)
{
    // Besides the location fields, the whole body is searched, which catches the position leaking
    // under any other key.
    if (seen.user) {
        const QJsonObject location = seen.user->value(u"location").toObject();
        for (const char* key : { "coordinate", "city", "district", "street" })
            EXPECT_FALSE(location.contains(QLatin1String(key))) << key;
    }
    EXPECT_FALSE(seen.reply.body.contains(kStreet.toUtf8()));
    EXPECT_FALSE(seen.reply.body.contains("39.951234"));
    EXPECT_FALSE(seen.reply.body.contains("116.351234"));
}

} // namespace

// Three settings times five viewers times the nine routes below make 135 cases, each traced by
// setting, viewer and route.
TEST_F(DemoPositionPrivacyTest, EveryRouteShowsThePositionOnlyToWhomTheFootprintSettingLets)
{
    // The member visits the stranger's profile and writes a mood: he is then among the
    // stranger's visitors and the mood's author.
    ASSERT_EQ(
        send("GET", QStringLiteral("users/1002.cn.json"), query(Viewer::Self, {})).status, 200);
    // The mood gives the "a mood's author" route something to read; its id is taken from this
    // reply.
    const DemoReply mood = send("POST", QStringLiteral("users/1003/emotions.cn.json"),
        query(Viewer::Self, {}), R"({"medium":{"description":"出门走走"}})");
    ASSERT_EQ(mood.status, 200) << mood.body.toStdString();
    const qint64 moodId = json(mood).value(u"id").toInteger();
    // The nickname is read back so that the nickname search matches the member exactly.
    const QString nickname = json(send("GET", QStringLiteral("users/1003.cn.json"),
                                      query(Viewer::Self, QStringLiteral("fields=nickname"))))
                                 .value(u"nickname")
                                 .toString();
    ASSERT_FALSE(nickname.isEmpty());

    // Builds a route getter that sends a GET as the viewer and, only on 200, uses `pick` to find
    // the member's object in the reply.
    const auto one = [this](const QString& path, const QString& rest,
                         std::function<std::optional<QJsonObject>(const QJsonObject&)> pick) {
        return [this, path, rest, pick](Viewer viewer) {
            Seen seen { send("GET", path, query(viewer, rest)), std::nullopt };
            if (seen.reply.status == 200)
                seen.user = pick(json(seen.reply));
            return seen;
        };
    };
    // For the profile route the reply itself is the user object.
    const auto whole = [](const QJsonObject& reply) { return std::optional(reply); };
    const auto listed = [](const char* key) {
        return
            [key](const QJsonObject& reply) { return subjectIn(reply.value(QLatin1String(key))); };
    };
    // A filter centred on the member's own coordinates at six decimals with distance 1; since it
    // holds ";" and "==", it is percent-encoded again as a pageFilter value.
    const QString around = QStringLiteral("real_latitude==%1;real_longitude==%2;distance==1")
                               .arg(kLatitude, 0, 'f', 6)
                               .arg(kLongitude, 0, 'f', 6);
    const Route routes[] = {
        { "profile",
            one(QStringLiteral("users/1003.cn.json"), QStringLiteral("fields=location"), whole) },
        { "users by ids",
            one(QStringLiteral("users.cn.json"), QStringLiteral("ids=1003&fields=id,location"),
                listed("user")) },
        { "nearby",
            one(QStringLiteral("users.cn.json"),
                QStringLiteral("pageSize=100&pageFilter=%1&fields=id,location,distance")
                    .arg(QString::fromLatin1(QUrl::toPercentEncoding(around))),
                listed("user")) },
        { "a friend's friends",
            one(QStringLiteral("users/1001/friends.cn.json"), QStringLiteral("pageSize=100"),
                listed("user")) },
        { "nickname search",
            one(QStringLiteral("users.cn.json"),
                QStringLiteral("pageSize=100&pageFilter=%1")
                    .arg(QString::fromLatin1(
                        QUrl::toPercentEncoding(QStringLiteral("nickname==") + nickname))),
                listed("user")) },
        { "visitors",
            one(QStringLiteral("users/1002/visiters.cn.json"), QStringLiteral("pageSize=100"),
                listed("visiter")) },
        { "a profile's visitors",
            one(QStringLiteral("users/1002.cn.json"), QStringLiteral("fields=visiters"),
                [](const QJsonObject& reply) {
                    return subjectIn(reply.value(u"visiters").toObject().value(u"visiter"));
                }) },
        { "a mood's author",
            one(QStringLiteral("media/%1.cn.json").arg(moodId), {},
                [](const QJsonObject& reply) {
                    return std::optional(reply.value(u"creator").toObject());
                }) },
        { "footprints",
            one(QStringLiteral("users/1003/footprints.cn.json"), QStringLiteral("pageSize=100"),
                [](const QJsonObject& reply) {
                    // The newest place, shaped as a user's location.
                    const QJsonArray places = items(reply.value(u"location"));
                    // The first place is wrapped as a user's "location" so that expectShown can
                    // check it like any user object.
                    return places.isEmpty() ? std::optional<QJsonObject>()
                                            : std::optional(QJsonObject {
                                                { QStringLiteral("location"), places.first() } });
                }),
            true },
    };

    // The member is moved again before each setting's pass, so an earlier pass cannot leave a
    // different position behind.
    for (int privacy : { 0, 1, 2 }) {
        moveAndSet(privacy);
        for (Viewer viewer :
            { Viewer::Self, Viewer::Friend, Viewer::Stranger, Viewer::Guest, Viewer::NoSession }) {
            for (const Route& route : routes) {
                SCOPED_TRACE(QStringLiteral("privacy %1, %2, %3")
                                 .arg(privacy)
                                 .arg(QLatin1String(name(viewer)), QLatin1String(route.name))
                                 .toStdString());
                const Seen seen = route.get(viewer);
                const bool shown = maySee(viewer, privacy);
                // Checked before refusesHidden, so a request without a session is answered 400
                // even on footprints.
                if (viewer == Viewer::NoSession) {
                    // Without a session nothing is answered: nothing shown either.
                    EXPECT_EQ(seen.reply.status, 400);
                    expectHidden(seen);
                    continue;
                }
                // Footprints answers 403 when maySee is false, rather than an emptied list.
                if (route.refusesHidden && !shown) {
                    EXPECT_EQ(seen.reply.status, 403);
                    expectHidden(seen);
                    continue;
                }
                ASSERT_EQ(seen.reply.status, 200) << seen.reply.body.toStdString();
                // Nobody is around himself.
                const bool listed
                    = !(viewer == Viewer::Self && QLatin1String(route.name) == "nearby");
                // Apart from Self on nearby, the member must be listed on every route, even where
                // his position is hidden.
                ASSERT_EQ(seen.user.has_value(), listed) << seen.reply.body.toStdString();
                if (!listed)
                    continue;
                if (shown)
                    expectShown(*seen.user);
                else
                    expectHidden(seen);
                // The nearby list keeps a distance: to the metre for whom may see the
                // place (asked from where the member stands), else from the middle of
                // his square of the kilometre grid, in hundreds of metres.
                if (QLatin1String(route.name) == "nearby") {
                    // The default of -1 makes a missing distance fail the EXPECT_GE below, in
                    // addition to the isDouble check.
                    const double distance = seen.user->value(u"distance").toDouble(-1);
                    EXPECT_TRUE(seen.user->value(u"distance").isDouble());
                    EXPECT_GE(distance, 0);
                    if (shown) {
                        // A viewer who may see the place asks from the member's exact coordinates,
                        // so the distance is effectively zero.
                        EXPECT_LT(distance, 0.001);
                    } else {
                        // A hidden place gives a distance that is a whole number of tenths and at
                        // most 0.8: for example, 0.3 passes because 3.0 equals its rounding, while
                        // 0.35 fails because 3.5 is 0.5 away from 4.
                        EXPECT_LE(distance, 0.8);
                        EXPECT_NEAR(distance * 10, std::round(distance * 10), 1e-9);
                    }
                }
                // What the member chose to show travels with him.
                if (seen.user->contains(u"settings")) {
                    EXPECT_EQ(seen.user->value(u"settings").toObject().value(u"footprint").toInt(),
                        privacy);
                }
            }
        }
    }
}

TEST_F(DemoPositionPrivacyTest, TheMemberReadsHisOwnPositionWhereverItIsHiddenFromOthers)
{
    // Under setting 2 nobody but the member may see the place, yet his own replies below must
    // still carry it in full.
    moveAndSet(2);
    // The sign-in reply and the edit's reply are the member's own.
    const DemoReply signedIn
        = send("POST", QStringLiteral("sessions.cn.json"), QStringLiteral("fields=session,client"),
            signInBody(QStringLiteral("user1003@duv.local"), QStringLiteral("demo1003")));
    ASSERT_EQ(signedIn.status, 200);
    // The sign-in reply nests the member under session.user.
    expectShown(json(signedIn).value(u"session").toObject().value(u"user").toObject());
    const DemoReply edited = send("PUT", QStringLiteral("users/1003.cn.json"),
        query(Viewer::Self, {}), R"({"user":{"signature":"走走停停"}})");
    ASSERT_EQ(edited.status, 200);
    expectShown(json(edited));

    // A friend made later sees it once the setting lets friends see it.
    moveAndSet(1);
    // user1040 starts out as no friend of the member; look reads the member's profile as that
    // account.
    const QString other = signIn(QStringLiteral("user1040@duv.local"), QStringLiteral("demo1040"));
    const auto look = [&] {
        Seen seen { send("GET", QStringLiteral("users/1003.cn.json"),
                        QStringLiteral("fields=location&session=") + other),
            std::nullopt };
        EXPECT_EQ(seen.reply.status, 200);
        seen.user = json(seen.reply);
        return seen;
    };
    expectHidden(look());
    // A request from 1040 alone does not make them friends for the setting; the position stays
    // hidden until the member adds 1040 back.
    ASSERT_EQ(send("POST", QStringLiteral("users/1040/friends/1003.cn.json"),
                  QStringLiteral("session=") + other)
                  .status,
        200);
    expectHidden(look());
    ASSERT_EQ(
        send("POST", QStringLiteral("users/1003/friends/1040.cn.json"), query(Viewer::Self, {}))
            .status,
        200);
    expectShown(*look().user);
    // Blocked, no friend any more.
    ASSERT_EQ(
        send("POST", QStringLiteral("users/1003/blocklist/1040.cn.json"), query(Viewer::Self, {}))
            .status,
        200);
    expectHidden(look());
}

} // namespace DemoPositionPrivacy
