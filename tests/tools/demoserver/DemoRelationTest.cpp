// Friend requests between two signed-in members, as the two apps would send them.
#include "DemoServerTestSupport.h"

namespace {

class DemoRelationTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        // Each field holds a ready query prefix "session=<token>" for send(); further parameters
        // are appended after it with '&', as the friend list call below does.
        m_asker = QStringLiteral("session=")
            + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
        m_asked = QStringLiteral("session=")
            + signIn(QStringLiteral("user1040@duv.local"), QStringLiteral("demo1040"));
    }

    // One of the account's relation sets as its next sign-in reports it.
    QStringList relation(const QString& account, const QString& password, const char* set)
    {
        // Signs in afresh instead of reusing m_asker or m_asked, because the relationship sets are
        // read from a sign-in reply; each call therefore opens one more session for the account.
        const DemoReply reply
            = send("POST", QStringLiteral("sessions.cn.json"), {}, signInBody(account, password));
        // The set's ids come as one space-separated text. SkipEmptyParts turns an empty or missing
        // set into an empty list, not a list holding one empty string, so contains() stays false.
        return json(reply)
            .value(u"session")
            .toObject()
            .value(u"relationship")
            .toObject()
            .value(QLatin1String(set))
            .toObject()
            .value(u"id")
            .toString()
            .split(u' ', Qt::SkipEmptyParts);
    }

    // Query prefix for member 1002, the one who sends requests in these tests.
    QString m_asker;
    // Query prefix for member 1040, the one the requests are sent to.
    QString m_asked;
};

TEST_F(DemoRelationTest, RequestThenAcceptMakesFriendsOnBothSides)
{
    // ASSERT rather than EXPECT, since every later step needs this pending request to exist.
    ASSERT_EQ(send("POST", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker).status, 200);
    // Repeating the same request while the first is still pending is refused with code 2013
    // instead of being stored twice.
    EXPECT_EQ(
        errorCode(send("POST", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker)), 2013);
    // A pending request shows on both sides: in the asker's invited set and, below, in the asked
    // member's unapproved set.
    EXPECT_TRUE(relation(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"), "invited")
                    .contains(QStringLiteral("1040")));
    EXPECT_TRUE(
        relation(QStringLiteral("user1040@duv.local"), QStringLiteral("demo1040"), "unapproved")
            .contains(QStringLiteral("1002")));

    // Accepting is the same POST in the opposite direction, made by member 1040 on its own path.
    ASSERT_EQ(send("POST", QStringLiteral("users/1040/friends/1002.cn.json"), m_asked).status, 200);
    // Once the two are friends, a new request from 1002 gets 2015, a code apart from the 2013 of
    // the pending case.
    EXPECT_EQ(
        errorCode(send("POST", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker)), 2015);
    // A page of up to 100 is asked so one page is enough to find 1002, as long as 1040 has no more
    // friends than that.
    const DemoReply list = send("GET", QStringLiteral("users/1040/friends.cn.json"),
        m_asked + QStringLiteral("&fields=id,nickname&pageNumber=1&pageSize=100"));
    bool found = false;
    // Ids are compared as numbers here, unlike the text ids that relation() returns; found stays
    // true once a match is seen.
    for (const QJsonValue& user : json(list).value(u"user").toArray())
        found = found || user.toObject().value(u"id").toInt() == 1002;
    EXPECT_TRUE(found);
    EXPECT_TRUE(relation(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"), "friends")
                    .contains(QStringLiteral("1040")));

    // Either friend may end the friendship. Here the asker deletes, and the asked member's friends
    // set must lose 1002 as well.
    ASSERT_EQ(
        send("DELETE", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker).status, 200);
    EXPECT_FALSE(
        relation(QStringLiteral("user1040@duv.local"), QStringLiteral("demo1040"), "friends")
            .contains(QStringLiteral("1002")));
    // A second delete finds no relation left and answers 404.
    EXPECT_EQ(
        send("DELETE", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker).status, 404);
}

TEST_F(DemoRelationTest, DeclineRemovesTheRequest)
{
    // Declining is a DELETE by the asked member on its own path, and it must also clear the
    // asker's invited set.
    ASSERT_EQ(send("POST", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker).status, 200);
    ASSERT_EQ(
        send("DELETE", QStringLiteral("users/1040/friends/1002.cn.json"), m_asked).status, 200);
    EXPECT_FALSE(relation(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"), "invited")
                     .contains(QStringLiteral("1040")));
}

TEST_F(DemoRelationTest, EachSideSeesTheRelationMoveInItsSetsAndProfile)
{
    // Reads member id's friendsSize from the profile as seen through the asker's session.
    const auto friendsSize = [&](qint64 id) {
        return json(send("GET", QStringLiteral("users/%1.cn.json").arg(id), m_asker))
            .value(u"friendsSize")
            .toInt();
    };
    // Returns friends, invited and unapproved in this fixed order, so at(0), at(1) and at(2) below
    // pick one set. Each set is comma-joined so whole snapshots compare with ==; every call signs
    // in three times.
    const auto sets = [&](const QString& account, const QString& password) {
        return QStringList { relation(account, password, "friends").join(u','),
            relation(account, password, "invited").join(u','),
            relation(account, password, "unapproved").join(u',') };
    };
    const QString asker = QStringLiteral("demo2@duv.local");
    const QString askerPassword = QStringLiteral("secret2");
    const QString asked = QStringLiteral("user1040@duv.local");
    const QString askedPassword = QStringLiteral("demo1040");
    // Baselines taken before any request, so the checks compare with the seeded state and not with
    // fixed numbers: if 1040 starts with 5 friends, acceptance must give 6 and removal 5 again.
    const int askedFriends = friendsSize(1040);
    const QStringList askedBefore = sets(asked, askedPassword);

    // A request, then withdrawn by the asker: nothing is left on either side.
    ASSERT_EQ(send("POST", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker).status, 200);
    // Index 2 is the unapproved set of member 1040.
    EXPECT_TRUE(sets(asked, askedPassword).at(2).split(u',').contains(QStringLiteral("1002")));
    ASSERT_EQ(
        send("DELETE", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker).status, 200);
    // Withdrawal must restore all three sets of 1040 exactly, not only drop 1002 from unapproved.
    EXPECT_EQ(sets(asked, askedPassword), askedBefore);
    // Index 1 is the asker's invited set.
    EXPECT_FALSE(sets(asker, askerPassword).at(1).split(u',').contains(QStringLiteral("1040")));

    // Asked again and accepted: friends on both sides, no request left, counts up.
    ASSERT_EQ(send("POST", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker).status, 200);
    // Accepted by member 1040 with a POST on its own path.
    ASSERT_EQ(send("POST", QStringLiteral("users/1040/friends/1002.cn.json"), m_asked).status, 200);
    const QStringList askedAfter = sets(asked, askedPassword);
    EXPECT_TRUE(askedAfter.at(0).split(u',').contains(QStringLiteral("1002")));
    // Acceptance must consume the pending request rather than keep it beside the friendship.
    EXPECT_FALSE(askedAfter.at(2).split(u',').contains(QStringLiteral("1002")));
    const QStringList askerAfter = sets(asker, askerPassword);
    EXPECT_TRUE(askerAfter.at(0).split(u',').contains(QStringLiteral("1040")));
    EXPECT_FALSE(askerAfter.at(1).split(u',').contains(QStringLiteral("1040")));
    EXPECT_EQ(friendsSize(1040), askedFriends + 1);
    // The accepter asking again also gets 2015, so that code follows the friendship, whichever
    // side asks.
    EXPECT_EQ(
        errorCode(send("POST", QStringLiteral("users/1040/friends/1002.cn.json"), m_asked)), 2015);

    // Removed by the one who accepted: gone on both sides.
    ASSERT_EQ(
        send("DELETE", QStringLiteral("users/1040/friends/1002.cn.json"), m_asked).status, 200);
    // Removal by the accepter clears the asker's side too, and the profile count returns to the
    // baseline.
    EXPECT_FALSE(sets(asker, askerPassword).at(0).split(u',').contains(QStringLiteral("1040")));
    EXPECT_EQ(friendsSize(1040), askedFriends);
}

TEST_F(DemoRelationTest, RefusesSelfAndStrangersPaths)
{
    // A member asking itself is refused with error code 2012.
    EXPECT_EQ(
        errorCode(send("POST", QStringLiteral("users/1002/friends/1002.cn.json"), m_asker)), 2012);
    // The session of 1002 used on a path owned by 1040 is refused with 403.
    EXPECT_EQ(send("POST", QStringLiteral("users/1040/friends/1003.cn.json"), m_asker).status, 403);
    // 99999 is not a seeded member, so the target is not found.
    EXPECT_EQ(
        send("POST", QStringLiteral("users/1002/friends/99999.cn.json"), m_asker).status, 404);
}

TEST_F(DemoRelationTest, SeveralIdsAtOnceSkipThoseAlreadyFriends)
{
    // 1001 is already a friend of 1002; 1041 and 1042 get requests.
    ASSERT_EQ(send("POST", QStringLiteral("users/1002/friends.cn.json"),
                  QStringLiteral("ids=1001,1041,1042&") + m_asker)
                  .status,
        200);
    // Only the two new targets are checked here; the call as a whole answered 200 although the
    // list held a current friend.
    const QStringList invited
        = relation(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"), "invited");
    EXPECT_TRUE(invited.contains(QStringLiteral("1041")));
    EXPECT_TRUE(invited.contains(QStringLiteral("1042")));
}

TEST_F(DemoRelationTest, BlockedAskerLeavesNoRequest)
{
    ASSERT_EQ(
        send("POST", QStringLiteral("users/1040/blocklist/1002.cn.json"), m_asked).status, 200);
    // A request to a member who has blocked the asker still answers 200, yet nothing is stored on
    // the blocker's side.
    ASSERT_EQ(send("POST", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker).status, 200);
    EXPECT_FALSE(
        relation(QStringLiteral("user1040@duv.local"), QStringLiteral("demo1040"), "unapproved")
            .contains(QStringLiteral("1002")));
    const DemoReply list = send("GET", QStringLiteral("users/1040/blocklist.cn.json"), m_asked);
    // Exactly one entry: the block added at the start of this test.
    EXPECT_EQ(json(list).value(u"@count").toInt(), 1);
}

} // namespace

TEST_F(DemoRelationTest, ABlockAndAFriendshipNeverStandTogether)
{
    // Counts rows of one kind between 1040 and 1002 in either direction, straight from the store,
    // so checks see what is kept and not what a reply reports.
    const auto rows = [&](const char* kind) {
        return m_api->store().count(
            QStringLiteral(
                "SELECT COUNT(*) FROM relations WHERE kind = ? AND"
                " ((from_id = 1040 AND to_id = 1002) OR (from_id = 1002 AND to_id = 1040))"),
            { QString::fromLatin1(kind) });
    };
    ASSERT_EQ(
        send("POST", QStringLiteral("users/1040/blocklist/1002.cn.json"), m_asked).status, 200);
    // The blocker asks the one he blocks, alone or among others: refused, nothing kept.
    const DemoReply asked
        = send("POST", QStringLiteral("users/1040/friends/1002.cn.json"), m_asked);
    // Both the HTTP status and the error body's code are 403 here.
    EXPECT_EQ(asked.status, 403);
    EXPECT_EQ(errorCode(asked), 403);
    // The batch call holding the blocked id answers 200 as a whole; the row counts below show
    // nothing was stored for 1002 in it.
    EXPECT_EQ(send("POST", QStringLiteral("users/1040/friends.cn.json"),
                  QStringLiteral("ids=1002,1041&") + m_asked)
                  .status,
        200);
    // Both directions are counted, so a request or friend row from either side would show.
    EXPECT_EQ(rows("request"), 0);
    EXPECT_EQ(rows("friend"), 0);

    // A request the blocker sent before the rule is answered: no friendship either way.
    m_api->store().run(QStringLiteral("INSERT OR IGNORE INTO relations (from_id, to_id, kind,"
                                      " created) VALUES (1040, 1002, 'request', 0)"));
    // The row inserted above plays a request that existed before the rule; accepting it from 1002
    // is still refused with 403.
    const DemoReply accepted
        = send("POST", QStringLiteral("users/1002/friends/1040.cn.json"), m_asker);
    EXPECT_EQ(accepted.status, 403);
    EXPECT_EQ(errorCode(accepted), 403);
    // And one the blocked member sent before the block, answered by the blocker.
    m_api->store().run(
        QStringLiteral("UPDATE relations SET from_id = 1002, to_id = 1040"
                       " WHERE kind = 'request' AND from_id = 1040 AND to_id = 1002"));
    // The UPDATE reversed the stored request, so now 1002 asked 1040; the blocker accepting it is
    // refused as well.
    EXPECT_EQ(send("POST", QStringLiteral("users/1040/friends/1002.cn.json"), m_asked).status, 403);
    EXPECT_EQ(rows("friend"), 0);
    EXPECT_FALSE(
        relation(QStringLiteral("user1040@duv.local"), QStringLiteral("demo1040"), "friends")
            .contains(QStringLiteral("1002")));

    // Blocking a friend ends the friendship on both sides.
    ASSERT_EQ(
        send("POST", QStringLiteral("users/1002/blocklist/1001.cn.json"), m_asker).status, 200);
    // Member 1001 is a seeded friend of 1002; after 1002 blocks 1001, no friend row remains in
    // either direction.
    EXPECT_EQ(m_api->store().count(QStringLiteral(
                  "SELECT COUNT(*) FROM relations WHERE kind = 'friend' AND"
                  " ((from_id = 1001 AND to_id = 1002) OR (from_id = 1002 AND to_id = 1001))")),
        0);

    // A kept world where both stood: opened again, the block stays and the friendship goes.
    m_api->store().run(QStringLiteral("INSERT OR IGNORE INTO relations (from_id, to_id, kind,"
                                      " created) VALUES (1040, 1002, 'friend', 0),"
                                      " (1002, 1040, 'friend', 0)"));
    // reopen() opens the kept data folder with open(false), so the friend rows written straight
    // into the store meet the server's start-up. ASSERT_NO_FATAL_FAILURE stops the test if
    // reopening failed inside the helper.
    ASSERT_NO_FATAL_FAILURE(reopen());
    // After reopening, both friend rows are gone while the one block row from the start stays.
    EXPECT_EQ(rows("friend"), 0);
    EXPECT_EQ(rows("block"), 1);
}
