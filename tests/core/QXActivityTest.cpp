/*
 * Checks how QXActivity reads an event from a server dictionary. Times are shifted by the server
 * offset, counts are clamped or parsed from text, and follower and creator may come in several
 * shapes. The event's status depends on the clock and its relation depends on the model hooks.
 * serverMillisFromNow, built on the fixture's stopped clock, places end times a set number of
 * seconds from now on the server's clock. The last test puts every bad JSON value under each key
 * and expects the rest of the event to be read as before.
 */
#include "core/model/QXActivity.h"

#include "ModelTestSupport.h"

namespace {

class QXActivityTest : public ModelTest
{
protected:
    // Milliseconds on the server clock for a device-clock moment `seconds` from now.
    qint64 serverMillisFromNow(qint64 seconds) const
    {
        // Goes through QXServerTime, so the value already includes the current offset, as a server
        // reply would.
        return QXServerTime::toServerMillis(now().addSecs(seconds));
    }
};

TEST_F(QXActivityTest, ReadsTheEventKeys)
{
    // With a 60 s offset, a startTime of 1367400000000 ms reads as 1367400000 - 60 seconds on the
    // device clock; endTime is shifted the same way.
    QXServerTime::setOffsetSeconds(60);
    const QXActivityPtr event = QXActivity::objectWithDictionary(json(R"({
        "id": 12, "creator": {"id": 4}, "startTime": 1367400000000, "endTime": 1367500000000,
        "userLimit": 30, "applyTime": 1367397000999, "applyUsersSize": 5,
        "checkinUsersSize": "2", "scoreUsersSize": -3,
        "follower": {"@count": 3, "user": {"id": 21}} })"));
    EXPECT_EQ(event->kind(), QXEntity::Kind::Activity);
    EXPECT_EQ(event->startTime().toSecsSinceEpoch(), 1367400000 - 60);
    EXPECT_EQ(event->finishedTime().toSecsSinceEpoch(), 1367500000 - 60);
    EXPECT_EQ(event->maxAttendSize(), 30);
    // The sign-up time is kept on the server's clock.
    EXPECT_EQ(event->applyTime().toSecsSinceEpoch(), 1367397000);
    EXPECT_EQ(event->applyUsersSize(), 5u);
    // checkinUsersSize arrives as the text "2" and is still read as 2.
    EXPECT_EQ(event->checkInSize(), 2u);
    EXPECT_EQ(event->scoreSize(), 0u) << "negative counts clamp to zero";
    // paticipateSize comes from the follower's @count (3), while participators holds only the one
    // user given, so the two can differ.
    EXPECT_EQ(event->paticipateSize(), 3);
    ASSERT_EQ(event->participators().size(), 1);
    EXPECT_TRUE(event->isApplyUser(21));
    EXPECT_FALSE(event->isApplyUser(4));
    EXPECT_TRUE(event->comments().isEmpty());
}

TEST_F(QXActivityTest, EndedWhenTheEndLiesInThePast)
{
    // The offset makes sure the end is judged on the server's clock; one second either side of now
    // flips the status.
    QXServerTime::setOffsetSeconds(3600);
    struct Case
    {
        const char* name;
        std::optional<qint64> endFromNow;
        int status;
    };
    const Case cases[] = {
        { "ended a second ago", -1, QXActivityEnded },
        { "ends in a second", 1, QXActivityNotEnded },
        { "ends in a day", 86400, QXActivityNotEnded },
        { "no end time", std::nullopt, QXActivityNotEnded },
    };
    for (const Case& c : cases) {
        QJsonObject reply { { "id", 1 } };
        if (c.endFromNow)
            reply.insert("endTime", double(serverMillisFromNow(*c.endFromNow)));
        // An event without endTime always reads as not ended.
        EXPECT_EQ(QXActivity(reply).activityStatus(), c.status) << c.name;
    }
}

TEST_F(QXActivityTest, FollowerShapes)
{
    struct Case
    {
        const char* name;
        const char* reply;
        int count;
        int participants;
    };
    // The cases cover @count as a number or as text, user as a single object or as an array, and a
    // follower that isn't an object, which counts nobody.
    const Case cases[] = {
        { "count and one user", R"({"follower":{"@count":3,"user":{"id":1}}})", 3, 1 },
        { "count and an array", R"({"follower":{"@count":2,"user":[{"id":1},{"id":2}]}})", 2, 2 },
        { "count zero", R"({"follower":{"@count":0}})", 0, 0 },
        { "count as text", R"({"follower":{"@count":"7","user":[]}})", 7, 0 },
        { "follower is a text", R"({"follower":"3"})", 0, 0 },
        { "no follower", R"({"id":1})", 0, 0 },
    };
    for (const Case& c : cases) {
        const QXActivity event(json(c.reply));
        EXPECT_EQ(event.paticipateSize(), c.count) << c.name;
        EXPECT_EQ(event.participators().size(), c.participants) << c.name;
    }
    // With no followers, even id 0 is not an applicant.
    EXPECT_FALSE(QXActivity(json(R"({"id":1})")).isApplyUser(0));
}

TEST_F(QXActivityTest, OrganisedByTheAccountOnlyWithAKnownCreator)
{
    // A relation of 0 means the account created the event, 1 means anything else; a missing
    // creator never matches.
    QXModelHooks::install({ .accountId = [] { return qint64(4); } });
    EXPECT_EQ(QXActivity(json(R"({"creator":{"id":4}})")).activityRelation(), 0);
    EXPECT_EQ(QXActivity(json(R"({"creator":{"id":5}})")).activityRelation(), 1);
    EXPECT_EQ(QXActivity(json(R"({"id":1})")).activityRelation(), 1);

    // A guest (id 0) never organised an event whose creator is missing or unknown.
    QXModelHooks::reset();
    EXPECT_EQ(QXActivity(json(R"({"id":1})")).activityRelation(), 1);
    EXPECT_EQ(QXActivity(json(R"({"creator":{}})")).activityRelation(), 1);
    EXPECT_EQ(QXActivity(QJsonObject {}).activityRelation(), 1);
}

TEST_F(QXActivityTest, SignUpComesFromTheAccount)
{
    // isSignUp asks the hook with the event's id; only 12 answers yes.
    QXModelHooks::install({ .hasAppliedEvent = [](qint64 id) { return id == 12; } });
    EXPECT_TRUE(QXActivity(json(R"({"id":12})")).isSignUp());
    EXPECT_FALSE(QXActivity(json(R"({"id":13})")).isSignUp());
}

TEST_F(QXActivityTest, BadValuesUnderEveryKeyAreSurvived)
{
    // Every key QXActivity reads apart from id receives each bad value in turn.
    const char* keys[] = { "startTime", "endTime", "userLimit", "applyTime", "applyUsersSize",
        "checkinUsersSize", "scoreUsersSize", "follower", "creator" };
    for (const char* key : keys) {
        for (const QJsonValue& bad : badValues()) {
            const QXActivity event(QJsonObject { { "id", 1 }, { QString::fromLatin1(key), bad } });
            // The rest of the event is still read; a bad value counts nobody and makes no
            // event of someone else's "mine".
            EXPECT_EQ(event.id(), 1) << key;
            EXPECT_EQ(event.paticipateSize(), 0) << key;
            EXPECT_EQ(event.activityRelation(), 1) << key;
        }
    }
}

} // namespace
