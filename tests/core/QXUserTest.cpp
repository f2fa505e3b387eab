/*
 * Tests for QXUser, the user model read from a server JSON reply. The fixture gathers every text a
 * user exposes, walking into its location and its visiters, so list and bad-input tests can check
 * that none of them is null. It also pins the reset state that an empty reply, a default-built
 * user and cleanup() must all share. The tests install QXModelHooks lambdas to supply the device
 * position, the account id, the encounter check and the relation, which the model asks for when
 * distance, relation and encounter are read.
 */
#include "core/model/QXUser.h"

#include "ModelTestSupport.h"
#include "core/model/QXIdentity.h"
#include "core/model/QXJson.h"

#include <QSet>
#include <unordered_set>

namespace {

class QXUserTest : public ModelTest
{
protected:
    // Builds one flat list of every string getter, including the derived age, level and zodiac
    // texts. Location texts are added only when a location exists, because location() may be null.
    static QStringList textsOf(const QXUser& user)
    {
        QStringList texts { user.nickname(), user.signature(), user.avatar(), user.background(),
            user.tags(), user.photoThumbnailUrl(), user.activeThumbnail(), user.feelingThumbnail(),
            user.ageString(), user.levelString(), user.constellationString() };
        texts += user.friendsThumbnailUrl();
        texts += user.visitersThumbnailUrl();
        if (user.location()) {
            texts += QStringList { user.location()->country(), user.location()->state(),
                user.location()->city(), user.location()->district(), user.location()->street(),
                user.location()->remark() };
        }
        // Recurses into each visiter, so texts nested at any depth of the reply are checked as
        // well. The depth is bounded by the nesting of the reply itself.
        for (const QXUserPtr& visiter : user.visiters())
            texts += textsOf(*visiter);
        return texts;
    }

    // The values a user must show when a reply provides nothing: zero id and counts, empty texts,
    // invalid dates, no location or settings, and gender at its reset value 2.
    static void expectResetState(const QXUser& user)
    {
        EXPECT_EQ(user.id(), 0);
        EXPECT_TRUE(user.nickname().isEmpty());
        EXPECT_TRUE(user.signature().isEmpty());
        EXPECT_TRUE(user.avatar().isEmpty());
        EXPECT_EQ(user.gender(), 2);
        EXPECT_FALSE(user.birthday().isValid());
        EXPECT_EQ(user.constellation(), 0);
        EXPECT_EQ(user.score(), 0);
        EXPECT_FALSE(user.loginTime().isValid());
        EXPECT_FALSE(user.location());
        EXPECT_FALSE(user.settings());
        EXPECT_EQ(user.friendsSize() + user.footprintsSize() + user.createPhotosSize()
                + user.createEmotionsSize() + user.favoritePhotosSize()
                + user.favoriteEmotionsSize() + user.publishEventsSize() + user.applyEventsSize()
                + user.checkinEventsSize(),
            0);
        EXPECT_FALSE(user.isPrimaryAuthenticate());
        EXPECT_FALSE(user.isAdvanceAuthenticate());
        EXPECT_TRUE(user.friendsThumbnailUrl().isEmpty());
        EXPECT_TRUE(user.visiters().isEmpty());
        // Reset does not clear the modified flag; a blank or cleared user still counts as
        // modified.
        EXPECT_TRUE(user.isModified());
    }
};

TEST_F(QXUserTest, ReadsEveryFieldOfAFullReply)
{
    // The server time offset of 100 seconds is subtracted from reply timestamps, as the loginTime
    // and visitTime checks below show, raw value minus 100.
    QXServerTime::setOffsetSeconds(100);
    const QXUser user(fixture(QStringLiteral("user-full.json")));

    EXPECT_EQ(user.id(), 1001);
    EXPECT_EQ(user.nickname(), QString::fromUtf16(u"\U0001F604小明"));
    EXPECT_EQ(user.signature(), QString::fromUtf16(u"今天天气不错\U0001F60A"));
    EXPECT_EQ(user.avatar(), QStringLiteral("/avatar/origin/1001.jpg"));
    EXPECT_EQ(user.background(), QStringLiteral("/background/origin/1001.jpg"));
    EXPECT_EQ(user.gender(), 1);
    EXPECT_EQ(user.birthday(), local(1987, 5, 12));
    EXPECT_EQ(user.constellation(), 4);
    EXPECT_EQ(user.score(), 10500);
    EXPECT_EQ(user.status(), 3);
    EXPECT_EQ(user.tags(), QStringLiteral("旅行,摄影,美食"));
    EXPECT_EQ(user.loginTime().toSecsSinceEpoch(), 1367397000 - 100);
    EXPECT_EQ(user.visitTime().toSecsSinceEpoch(), 1367396000 - 100);
    ASSERT_TRUE(user.location());
    EXPECT_EQ(user.location()->city(), QStringLiteral("北京"));
    EXPECT_EQ(user.location()->remark(), QStringLiteral("国贸"));
    EXPECT_DOUBLE_EQ(user.location()->latitude(), 39.9087);
    ASSERT_TRUE(user.settings());
    EXPECT_EQ(user.settings()->recommend(), 1);
    EXPECT_EQ(user.settings()->encounter(), 1);
    EXPECT_EQ(user.settings()->footprint(), 2);
    EXPECT_EQ(user.friendsSize(), 12);
    EXPECT_EQ(user.footprintsSize(), 3);
    EXPECT_EQ(user.createPhotosSize(), 40);
    EXPECT_EQ(user.createEmotionsSize(), 7);
    EXPECT_EQ(user.favoritePhotosSize(), 2);
    EXPECT_EQ(user.favoriteEmotionsSize(), 1);
    EXPECT_EQ(user.publishEventsSize(), 5);
    EXPECT_EQ(user.applyEventsSize(), 6);
    EXPECT_EQ(user.checkinEventsSize(), 4);
    EXPECT_TRUE(user.isPrimaryAuthenticate());
    // The check requires any nonzero flag to read as true, including a value whose low byte is
    // zero.
    EXPECT_TRUE(user.isAdvanceAuthenticate()) << "256 is a yes, not a truncated no";
    EXPECT_EQ(user.friendsThumbnailUrl(), (QStringList { "/a/origin/1.jpg", "/a/origin/2.jpg" }));
    EXPECT_EQ(user.visitersThumbnailUrl(), QStringList { "/a/origin/9.jpg" });
    EXPECT_EQ(user.photoThumbnailUrl(), QStringLiteral("/p/origin/5.jpg"));
    EXPECT_EQ(user.activeThumbnail(), QStringLiteral("/e/origin/6.jpg"));
    EXPECT_EQ(user.feelingThumbnail(), QStringLiteral("/f/origin/7.jpg"));
    ASSERT_EQ(user.visiters().size(), 2);
    EXPECT_EQ(user.visiters().at(1)->nickname(), QStringLiteral("乙"));
    EXPECT_TRUE(user.isModified());
    // 10500 is the first score of level 13 in the level table tested below, 1987 falls in the
    // eighties decade, and constellation 4 is the fifth entry of the sign list.
    EXPECT_EQ(user.levelString(), QStringLiteral("13级"));
    EXPECT_EQ(user.ageString(), QStringLiteral("80后"));
    EXPECT_EQ(user.constellationString(), QStringLiteral("金牛座"));
}

TEST_F(QXUserTest, EmptyReplyLeavesTheResetValues)
{
    // A constructor given an empty object and the default constructor must end in the same state.
    expectResetState(QXUser(QJsonObject()));
    expectResetState(QXUser());
}

TEST_F(QXUserTest, EveryUpdateStartsFromAReset)
{
    // Clearing the modified flag and setting a signature by hand let the update below show that
    // both are overwritten.
    QXUser user(json(R"({"id":5,"nickname":"first","score":40,"location":{"city":"x"}})"));
    user.setIsModified(false);
    user.setSignature(QStringLiteral("set by hand"));
    // The update resets first and then reads the reply, so every key missing from this reply goes
    // back to its reset value. Nothing is merged with the old data.
    user.updateWithDictionary(json(R"({"id":5})"));
    EXPECT_EQ(user.id(), 5);
    EXPECT_TRUE(user.nickname().isEmpty());
    EXPECT_TRUE(user.signature().isEmpty());
    EXPECT_EQ(user.score(), 0);
    EXPECT_FALSE(user.location());
    EXPECT_TRUE(user.isModified());

    // cleanup() resets everything, including the id that the update above kept.
    user.cleanup();
    expectResetState(user);
}

TEST_F(QXUserTest, ThumbnailListsTakeOneTextOrAnArray)
{
    EXPECT_EQ(QXUser(json(R"({"userFriendsUrl":"a.jpg"})")).friendsThumbnailUrl(),
        QStringList { "a.jpg" });
    // Non-string array entries such as the number 3 are dropped, and an object under the key
    // yields an empty list.
    EXPECT_EQ(QXUser(json(R"({"userFriendsUrl":["a.jpg",3,"b.jpg"]})")).friendsThumbnailUrl(),
        (QStringList { "a.jpg", "b.jpg" }));
    EXPECT_TRUE(QXUser(json(R"({"userFriendsUrl":{}})")).friendsThumbnailUrl().isEmpty());
}

TEST_F(QXUserTest, VisitersComeAsOneObjectOrAnArray)
{
    struct Case
    {
        const char* name;
        const char* reply;
        QList<qint64> ids;
    };
    // "visiters" must be an object. Its "visiter" may be one object or an array; non-object
    // entries are skipped and "@count" is not required. A text, an array or null at either level
    // yields no visiters.
    const Case cases[] = {
        { "empty object", R"({"visiters":{}})", {} },
        { "one object", R"({"visiters":{"@count":1,"visiter":{"id":3}}})", { 3 } },
        { "array", R"({"visiters":{"visiter":[{"id":3},{"id":4}]}})", { 3, 4 } },
        { "array with junk", R"({"visiters":{"visiter":[{"id":3},5,"x"]}})", { 3 } },
        { "visiter is a text", R"({"visiters":{"visiter":"3"}})", {} },
        { "visiters is an array", R"({"visiters":[{"id":3}]})", {} },
        { "visiters is null", R"({"visiters":null})", {} },
    };
    for (const Case& c : cases) {
        const QXUser user(json(c.reply));
        QList<qint64> ids;
        for (const QXUserPtr& v : user.visiters())
            ids.append(v->id());
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST_F(QXUserTest, LevelsFollowTheScoreTable)
{
    // Pairs of score and expected level, testing both ends of each band. Negative scores fall into
    // level 1; for example, 8799 gives 11 and 8800 gives 12.
    const std::pair<int, int> cases[] = {
        { -5, 1 },
        { 0, 1 },
        { 29, 1 },
        { 30, 2 },
        { 59, 2 },
        { 60, 3 },
        { 99, 3 },
        { 100, 4 },
        { 199, 4 },
        { 200, 5 },
        { 499, 5 },
        { 500, 6 },
        { 999, 6 },
        { 1000, 7 },
        { 1999, 7 },
        { 2000, 8 },
        { 3499, 8 },
        { 3500, 9 },
        { 4999, 9 },
        { 5000, 10 },
        { 6999, 10 },
        { 7000, 11 },
        { 8799, 11 },
        { 8800, 12 },
        { 10499, 12 },
        { 10500, 13 },
        { 13499, 13 },
        { 13500, 14 },
        { 16999, 14 },
        { 17000, 15 },
        { 20999, 15 },
        { 21000, 16 },
        { 25499, 16 },
        { 25500, 17 },
    };
    for (const auto& [score, level] : cases) {
        QXUser user;
        user.setScore(score);
        EXPECT_EQ(user.levelString(), QStringLiteral("%1级").arg(level)) << score;
    }
    // The largest score still ends the loop.
    EXPECT_GT(QXUser::levelForScore(std::numeric_limits<int>::max()), 16);
}

TEST_F(QXUserTest, ActiveStatusByTimeSinceTheLastLogin)
{
    struct Case
    {
        qint64 secondsAgo;
        int status;
    };
    const qint64 hour = 3600;
    const qint64 day = 86400;
    // Status rises one step just past each bound: up to 23 hours inclusive gives 0, up to 6 days
    // gives 1, up to 14 days gives 2, and beyond that gives 3.
    const Case cases[] = {
        { -hour, 0 }, // a login in the future counts as now
        { 0, 0 },
        { 23 * hour, 0 },
        { 23 * hour + 1, 1 },
        { 6 * day, 1 },
        { 6 * day + 1, 2 },
        { 14 * day, 2 },
        { 14 * day + 1, 3 },
        { 400 * day, 3 },
    };
    for (const Case& c : cases) {
        QXUser user;
        // Login times are placed relative to the fixture's now(), so only the elapsed seconds
        // matter.
        user.setLoginTime(now().addSecs(-c.secondsAgo));
        EXPECT_EQ(user.activeStatus(), c.status) << c.secondsAgo;
    }
    // A user without a login time is treated as just active.
    EXPECT_EQ(QXUser().activeStatus(), 0) << "no login time";
}

TEST_F(QXUserTest, BirthDecadeAndZodiacNeedABirthday)
{
    struct Case
    {
        const char* birthday;
        const char* age;
    };
    // The birthday must be an existing date in strict year-month-day form. An impossible day,
    // trailing text, another format or an empty text all leave the decade text empty.
    const Case cases[] = {
        { "1990-05-12", "90后" },
        { "1987-01-01", "80后" },
        { "2001-12-31", "00后" },
        { "1990-02-30", "" }, // no such day
        { "1990-05-12x", "" }, // trailing junk
        { "12/05/1990", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        // Constellation is always 3 here, so an empty zodiac text can only come from the birthday
        // being invalid.
        QJsonObject reply { { "birthday", QString::fromUtf8(c.birthday) }, { "constellation", 3 } };
        const QXUser user(reply);
        EXPECT_EQ(user.ageString(), QString::fromUtf8(c.age)) << c.birthday;
        // The zodiac text is shown only while the birthday is valid, whatever constellation the
        // reply gives.
        EXPECT_EQ(user.constellationString().isEmpty(), !user.birthday().isValid()) << c.birthday;
    }

    QXUser user(json(R"({"birthday":"1990-05-12"})"));
    // The day itself, also east of UTC (the profile editor shows this date).
    EXPECT_EQ(user.birthday().date(), QDate(1990, 5, 12));
    // Index 0 maps to the first sign and index 11 to the last. Values outside 0 to 11 give an
    // empty text.
    const char16_t* signs[] = { u"魔蝎座", u"水瓶座", u"双鱼座", u"白羊座", u"金牛座", u"双子座",
        u"巨蟹座", u"狮子座", u"处女座", u"天秤座", u"天蝎座", u"射手座" };
    for (int i = 0; i < 12; ++i) {
        user.setConstellation(i);
        EXPECT_EQ(user.constellationString(), QString::fromUtf16(signs[i])) << i;
    }
    for (int bad : { -1, 12, 100 }) {
        user.setConstellation(bad);
        EXPECT_TRUE(user.constellationString().isEmpty()) << bad;
    }
}

TEST_F(QXUserTest, BirthdayIsTheDateInTheDeviceZone)
{
    // Midnight in Beijing is still the day before in UTC.
    const QXUser user(json(R"({"birthday":"1990-05-12"})"));
    // The birthday is midnight of the given day in the device's zone, not in UTC.
    EXPECT_EQ(user.birthday(), local(1990, 5, 12));
    EXPECT_EQ(user.birthday().toUTC().date(), QDate(1990, 5, 11));
}

TEST_F(QXUserTest, DistanceNeedsBothPositions)
{
    auto device = std::make_shared<QXLocation>();
    // The hook captures the shared device location by reference, so later setters on it are seen
    // by each distance() call.
    QXModelHooks::install({ .deviceLocation = [&] { return device; } });

    QXUser user(json(R"({"location":{"coordinate":{"latitude":39.9087,"longitude":116.4605}}})"));
    // A default device location has no position, and distance reports -1.
    EXPECT_FLOAT_EQ(user.distance(), -1.0f) << "device has no fix";

    // Only the longitude differs from the user's, by 0.09 degrees.
    device->setLatitude(39.9087);
    device->setLongitude(116.3705);
    // 0.09 degrees of longitude at 39.9 degrees north is about 7.68 km.
    EXPECT_NEAR(user.distance(), 7.68, 0.05);

    // A zero latitude counts as having no position at all.
    user.location()->setLatitude(0.0);
    EXPECT_FLOAT_EQ(user.distance(), -1.0f) << "user's latitude is zero";
    user.setLocation(nullptr);
    EXPECT_FLOAT_EQ(user.distance(), -1.0f) << "user has no location";
}

TEST_F(QXUserTest, RelationAndEncounterComeFromTheAccount)
{
    // With the fixture's starting hooks, a user counts as a stranger.
    EXPECT_EQ(QXUser(json(R"({"id":5})")).userRelation(), QXUserRelation::Stranger);
    QXModelHooks::install({
        .accountId = [] { return qint64(5); },
        .isEncounterUser = [](qint64 id) { return id == 9; },
    });
    // The accountId hook returns 5, so the user with id 5 is the signed-in account itself.
    EXPECT_EQ(QXUser(json(R"({"id":5})")).userRelation(), QXUserRelation::Self);
    EXPECT_TRUE(QXUser(json(R"({"id":9})")).isEncounterUser());
    EXPECT_FALSE(QXUser(json(R"({"id":8})")).isEncounterUser());

    // This hook set supplies only the relation lambda; id 8 maps to a received request and every
    // other id maps to a friend.
    QXModelHooks::install({ .relation = [](qint64 id) {
        return id == 8 ? QXUserRelation::RequestReceived : QXUserRelation::Friend;
    } });
    EXPECT_EQ(QXUser(json(R"({"id":8})")).userRelation(), QXUserRelation::RequestReceived);
    EXPECT_EQ(QXUser(json(R"({"id":7})")).userRelation(), QXUserRelation::Friend);
}

TEST_F(QXUserTest, EqualAndHashedById)
{
    // Users a and b share id 42 with different nicknames, while c has a new id. Equality and qHash
    // look only at the id.
    const auto a = QXUser::fromJson(json(R"({"id":42,"nickname":"a"})"));
    const auto b = QXUser::fromJson(json(R"({"id":42,"nickname":"b"})"));
    const auto c = QXUser::fromJson(json(R"({"id":43,"nickname":"a"})"));
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
    EXPECT_EQ(qHash(*a), qHash(*b));

    // With the id hash and id equality, a and b collapse into one element, so three pointers leave
    // two entries.
    std::unordered_set<QXUserPtr, QXIdHash, QXIdEqual> set { a, b, c };
    EXPECT_EQ(set.size(), 2u);
    // b is found at index 1 because a has the same id. A null needle matches nothing and gives -1.
    EXPECT_EQ(qxIndexOfId(QList<QXUserPtr> { c, a }, b), 1);
    EXPECT_EQ(qxIndexOfId(QList<QXUserPtr> { c }, QXUserPtr()), -1);
}

TEST_F(QXUserTest, ListReplyOfTwentyFiveUsers)
{
    const QJsonObject reply = fixture(QStringLiteral("users25.json"));
    // An empty reply here means the fixture failed to load, which would make every check below
    // pass vacuously.
    ASSERT_FALSE(reply.isEmpty());
    const QList<QXUserPtr> users = QXUser::listFromReply(reply);
    ASSERT_EQ(users.size(), 25);
    EXPECT_EQ(QXJson::count(reply), 25);
    QSet<qint64> ids;
    for (const QXUserPtr& user : users) {
        EXPECT_GT(user->id(), 0);
        EXPECT_FALSE(user->nickname().isEmpty()) << user->id();
        ids.insert(user->id());
        // Each user's texts are checked for null, labelled with the user's id.
        expectNoNullText(textsOf(*user), std::to_string(user->id()));
    }
    // The 25 ids must be distinct, so no entry was parsed twice or lost.
    EXPECT_EQ(ids.size(), 25);

    // A one-user page arrives as an object, not an array of one.
    const QJsonObject single { { "@count", 1 }, { "user", reply.value(u"user").toArray().at(0) } };
    ASSERT_EQ(QXUser::listFromReply(single).size(), 1);
    EXPECT_EQ(QXUser::listFromReply(single).at(0)->id(), users.at(0)->id());
}

TEST_F(QXUserTest, BadValuesUnderEveryKeyAreSurvived)
{
    // Each key the reply reader handles is fed every value from badValues() in turn, one key per
    // reply.
    const char* keys[] = { "id", "nickname", "signature", "url", "background", "gender", "birthday",
        "constellation", "score", "status", "tags", "loginTime", "visitTime", "location",
        "settings", "friendsSize", "footprintsSize", "createPhotosSize", "createEmotionsSize",
        "favoritePhotosSize", "favoriteEmotionsSize", "createEventsSize", "applyEventsSize",
        "checkinEventsSize", "isPrimaryAuthenticate", "isAdvanceAuthenticate", "userFriendsUrl",
        "userVisitersUrl", "userLatestPhoto", "userLatestEvent", "userLatestEmotion", "visiters" };
    for (const char* key : keys) {
        for (const QJsonValue& bad : badValues()) {
            const QJsonObject reply { { QString::fromLatin1(key), bad } };
            const QXUser user(reply);
            // The bad value is wrapped in an array because QJsonDocument serializes only objects
            // and arrays; the result labels failures.
            const std::string where = std::string(key) + " = "
                + QJsonDocument(QJsonArray { bad }).toJson(QJsonDocument::Compact).toStdString();
            expectNoNullText(textsOf(user), where);
            (void)user.distance();
            (void)user.activeStatus();
            (void)user.userRelation();
            // For a null or the text "abc" under any key, including "gender" itself, gender must
            // stay at its reset value 2.
            if (bad.isNull() || (bad.isString() && bad.toString() == QStringLiteral("abc"))) {
                EXPECT_EQ(user.gender(), 2) << where;
            }
        }
    }
}

} // namespace
