// The feed as the app reads it: the three scopes, pages anchored at a time, notices of
// every kind with what their rows show, and notices made by what members do.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoStore.h"

#include <QJsonArray>
#include <QSet>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {

QByteArray body(const char* key, const QJsonObject& entity)
{
    return QJsonDocument(QJsonObject { { QLatin1String(key), entity } })
        .toJson(QJsonDocument::Compact);
}

// Fixture that signs in two accounts before each test and drives the activities endpoint: m_member
// reads the feeds, while m_friend makes the moods and comments that should show up in them.
class DemoFeedTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        // Each session is kept as a ready "session=<token>" query item, so it can be appended
        // after '&' to any request's query as it stands.
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
        m_friend = QStringLiteral("session=")
            + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
    }

    // Builds the semicolon-separated pageFilter with the coordinates fixed to six decimals, so the
    // defaults give "latitude==39.913900;longitude==116.410900;"; the trailing semicolon is part
    // of the string.
    static QString filter(const char* scope, double latitude = 39.9139, double longitude = 116.4109)
    {
        return QStringLiteral("type==mainPage;scope==%1;latitude==%2;longitude==%3;")
            .arg(QLatin1String(scope), QString::number(latitude, 'f', 6),
                QString::number(longitude, 'f', 6));
    }

    // Returns the raw reply without checking its status, so refusal tests can read it; createTime
    // is added only when anchor >= 0, so the default -1 asks the server for a fresh anchor.
    DemoReply feedReply(
        const QString& session, const char* scope, int page = 1, qint64 anchor = -1, int size = 25)
    {
        QUrlQuery query;
        // The filter is percent-encoded before it becomes a query value, so its '=' and ';' stay
        // data inside pageFilter and do not split the query.
        query.addQueryItem(QStringLiteral("pageFilter"),
            QString::fromLatin1(QUrl::toPercentEncoding(filter(scope))));
        query.addQueryItem(QStringLiteral("pageNumber"), QString::number(page));
        query.addQueryItem(QStringLiteral("pageSize"), QString::number(size));
        if (anchor >= 0)
            query.addQueryItem(QStringLiteral("createTime"), QString::number(anchor));
        return send("GET", QStringLiteral("activitiesV3_1.cn.json"),
            query.toString(QUrl::FullyEncoded) + u'&' + session);
    }

    // Like feedReply, but records a failure with the body when the status is not 200 and still
    // returns whatever the body parses to.
    QJsonObject feed(
        const QString& session, const char* scope, int page = 1, qint64 anchor = -1, int size = 25)
    {
        const DemoReply reply = feedReply(session, scope, page, anchor, size);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return json(reply);
    }

    // "activity" may be missing, a single object or an array; each becomes an array of zero, one
    // or many entries, so callers loop over it the same way.
    static QJsonArray notices(const QJsonObject& page)
    {
        const QJsonValue items = page.value(u"activity");
        if (items.isUndefined())
            return {};
        return items.isArray() ? items.toArray() : QJsonArray { items };
    }

    // Every notice of a scope, page after page from one anchor.
    QList<QJsonObject> all(const QString& session, const char* scope)
    {
        QList<QJsonObject> list;
        // Page 1 is asked without an anchor, at 100 per page; the reply's createTime then pins
        // every later page, so notices made meanwhile cannot shift the pages.
        const QJsonObject first = feed(session, scope, 1, -1, 100);
        const qint64 anchor = first.value(u"createTime").toInteger();
        for (const QJsonValue& value : notices(first))
            list.append(value.toObject());
        // Stops once as many notices as @count reported are collected, or before page 50 as a
        // bound; e.g. 250 notices at 100 a page end after page 3.
        for (int page = 2; list.size() < first.value(u"@count").toInteger() && page < 50; ++page) {
            for (const QJsonValue& value : notices(feed(session, scope, page, anchor, 100)))
                list.append(value.toObject());
        }
        return list;
    }

    // A notice without a sender gives 0, since toObject and toInteger fall back to an empty object
    // and zero.
    static qint64 senderOf(const QJsonObject& notice)
    {
        return notice.value(u"sender").toObject().value(u"id").toInteger();
    }

    // Posts a mood as the given session for the given user id and returns the text unchanged, so
    // the caller can compare it with the description the feed shows.
    QString publishMood(const QString& session, qint64 user, const QString& text)
    {
        const QJsonObject mood { { QStringLiteral("description"), text } };
        const DemoReply reply = send("POST", QStringLiteral("users/%1/emotions.cn.json").arg(user),
            session, body("medium", mood));
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return text;
    }

    QString m_member;
    QString m_friend;
};

// Walks the whole latest feed and checks every notice: ids are unique, createTime never increases,
// the sender has a nickname, and each type's row carries the fields it needs.
TEST_F(DemoFeedTest, TheLatestFeedHoldsEveryKindOfNoticeWithWhatItsRowShows)
{
    const QList<QJsonObject> list = all(m_member, "latest");
    ASSERT_GT(list.size(), 75);
    QSet<int> types;
    QSet<qint64> ids;
    // Starting at the largest qint64 lets the first notice pass EXPECT_LE whatever its time.
    qint64 previous = std::numeric_limits<qint64>::max();
    bool ownWallPost = false;
    bool otherWallPost = false;
    for (const QJsonObject& notice : list) {
        const int type = notice.value(u"type").toInt();
        types.insert(type);
        EXPECT_FALSE(ids.contains(notice.value(u"id").toInteger()));
        ids.insert(notice.value(u"id").toInteger());
        const qint64 time = notice.value(u"createTime").toInteger();
        EXPECT_LE(time, previous);
        previous = time;
        EXPECT_FALSE(notice.value(u"sender").toObject().value(u"nickname").toString().isEmpty());
        switch (type) {
        case 4:
        case 5:
            // The bool turns into 1 or 0, so type 4 needs mediumType 1 and type 5 needs mediumType
            // 0.
            EXPECT_EQ(notice.value(u"medium").toObject().value(u"mediumType").toInt(), type == 4);
            break;
        case 6:
            EXPECT_TRUE(notice.value(u"event").toObject().contains(u"startTime"));
            break;
        case 7:
            EXPECT_FALSE(notice.value(u"location").toObject().value(u"city").toString().isEmpty());
            break;
        case 8:
        case 9:
            EXPECT_FALSE(notice.value(u"comment").toObject().value(u"bodyV3_1").toString().isEmpty());
            EXPECT_TRUE(notice.contains(u"medium"));
            EXPECT_TRUE(notice.contains(u"receiver"));
            break;
        case 10:
        case 14:
            EXPECT_TRUE(notice.contains(u"event"));
            EXPECT_TRUE(notice.contains(u"receiver"));
            break;
        // An owner equal to the sender marks a post on one's own wall, any other owner a post on
        // someone else's; both must occur somewhere in the feed.
        case 24: {
            const qint64 owner = notice.value(u"owner").toObject().value(u"id").toInteger();
            EXPECT_GT(owner, 0);
            (owner == senderOf(notice) ? ownWallPost : otherWallPost) = true;
            break;
        }
        // Any type not listed fails, so a new notice kind needs a case here and an entry in the
        // set below.
        default:
            ADD_FAILURE() << "unexpected notice type " << type;
        }
    }
    // Comparing the exact set proves every listed kind appears at least once and no other kind
    // does.
    EXPECT_EQ(types, (QSet<int> { 4, 5, 6, 7, 8, 9, 10, 14, 24 }));
    EXPECT_TRUE(ownWallPost);
    EXPECT_TRUE(otherWallPost);
    // The member's two blocked strangers never show.
    for (const QJsonObject& notice : list)
        EXPECT_FALSE(senderOf(notice) == 1045 || senderOf(notice) == 1046);
}

// A page asked with page 1's anchor ignores a notice posted after that anchor: same anchor, same
// count, and no id repeated from page 1.
TEST_F(DemoFeedTest, LaterPagesKeepTheirAnchorWhileNewNoticesArrive)
{
    const QJsonObject first = feed(m_member, "latest");
    ASSERT_EQ(notices(first).size(), 25);
    const qint64 anchor = first.value(u"createTime").toInteger();
    // The anchor is a millisecond time within the last minute of DemoStore::nowMs.
    EXPECT_GT(anchor, DemoStore::nowMs() - 60000);
    const qint64 total = first.value(u"@count").toInteger();

    // The mood is posted between page 1 and page 2, so an unanchored page 2 would repeat the last
    // notice of page 1.
    const QString mood = publishMood(m_friend, 1002, QStringLiteral("新鲜事测试"));
    const QJsonObject second = feed(m_member, "latest", 2, anchor);
    EXPECT_EQ(second.value(u"createTime").toInteger(), anchor);
    EXPECT_EQ(second.value(u"@count").toInteger(), total);
    QSet<qint64> seen;
    for (const QJsonValue& value : notices(first))
        seen.insert(value.toObject().value(u"id").toInteger());
    for (const QJsonValue& value : notices(second))
        EXPECT_FALSE(seen.contains(value.toObject().value(u"id").toInteger()));

    // A new first page starts at the new notice.
    const QJsonObject fresh = feed(m_member, "latest");
    // Without an anchor the count grows by exactly one, and the new mood (type 5) leads the page.
    EXPECT_EQ(fresh.value(u"@count").toInteger(), total + 1);
    const QJsonObject top = notices(fresh).first().toObject();
    EXPECT_EQ(top.value(u"type").toInt(), 5);
    EXPECT_EQ(top.value(u"medium").toObject().value(u"description").toString(), mood);
}

TEST_F(DemoFeedTest, AFriendsMoodAndCommentReachTheFriendFeedAndNobodyElsesShows)
{
    const QString mood = publishMood(m_friend, 1002, QStringLiteral("好友的心情"));
    const QJsonObject page = feed(m_member, "friend");
    const QJsonObject top = notices(page).first().toObject();
    EXPECT_EQ(senderOf(top), 1002);
    EXPECT_EQ(top.value(u"medium").toObject().value(u"description").toString(), mood);

    // The friend comments on a photo of a stranger: a comment notice in the friend feed.
    const qint64 photo = m_api->store()
                             .scalar(QStringLiteral("SELECT id FROM media WHERE type = 1 AND"
                                                    " user_id = 1030 ORDER BY id LIMIT 1"))
                             .toLongLong();
    // scalar yields 0 when user 1030 has no type-1 medium, which this ASSERT stops on.
    ASSERT_GT(photo, 0);
    const DemoReply comment = send("POST", QStringLiteral("media/%1/comments.cn.json").arg(photo),
        m_friend, R"({"comment":{"body":"拍得真好"}})");
    ASSERT_EQ(comment.status, 200) << comment.body.toStdString();
    // The newest friend-feed notice is the comment, type 8, and its receiver is the photo's owner
    // 1030, not the commenter.
    const QJsonObject commented = notices(feed(m_member, "friend")).first().toObject();
    EXPECT_EQ(commented.value(u"type").toInt(), 8);
    EXPECT_EQ(commented.value(u"comment").toObject().value(u"bodyV3_1").toString(),
        QStringLiteral("拍得真好"));
    EXPECT_EQ(commented.value(u"receiver").toObject().value(u"id").toInteger(), 1030);

    // The friend ids are read straight from the store's relations for 1001, so every sender in the
    // friend feed must be among them.
    QSet<qint64> friends;
    QSqlQuery rows = m_api->store().run(
        QStringLiteral("SELECT to_id FROM relations WHERE from_id = 1001 AND kind = 'friend'"));
    while (rows.next())
        friends.insert(rows.value(0).toLongLong());
    for (const QJsonObject& notice : all(m_member, "friend"))
        EXPECT_TRUE(friends.contains(senderOf(notice))) << senderOf(notice);
}

TEST_F(DemoFeedTest, TheInterestFeedShowsMembersWhoShareATag)
{
    const QString mine = m_api->store()
                             .scalar(QStringLiteral("SELECT tags FROM users WHERE id = 1001"))
                             .toString();
    // SkipEmptyParts keeps a trailing or doubled comma from making an empty tag that would match
    // another empty one.
    const QStringList myTags = mine.split(u',', Qt::SkipEmptyParts);
    ASSERT_FALSE(myTags.isEmpty());
    const QList<QJsonObject> list = all(m_member, "interest");
    ASSERT_FALSE(list.isEmpty());
    for (const QJsonObject& notice : list) {
        const QStringList tags = notice.value(u"sender").toObject().value(u"tags").toString().split(
            u',', Qt::SkipEmptyParts);
        bool shared = false;
        // Once shared is true, the short-circuit skips the remaining lookups.
        for (const QString& tag : tags)
            shared = shared || myTags.contains(tag);
        EXPECT_TRUE(shared) << senderOf(notice);
        EXPECT_NE(senderOf(notice), 1001);
    }
}

TEST_F(DemoFeedTest, AskingWrongFailsAndAGuestHasNoFeed)
{
    // An unknown session gives 400, a guest gets anything but 200, and an unknown scope gives 400.
    EXPECT_EQ(feedReply(QStringLiteral("session=nope"), "latest").status, 400);
    const QString guestSession = QStringLiteral("anonymitySession=") + guest();
    EXPECT_NE(feedReply(guestSession, "latest").status, 200);
    EXPECT_EQ(feedReply(m_member, "everything").status, 400);
    // A hand-encoded filter whose type is not mainPage is refused.
    EXPECT_EQ(send("GET", QStringLiteral("activitiesV3_1.cn.json"),
                  QStringLiteral("pageFilter=type%3D%3Dother&") + m_member)
                  .status,
        400);
}

// An invitation notice names the one who invited and the friend he invited; signing up
// is nobody's invitation.
TEST_F(DemoFeedTest, AnInvitationNamesItsInviterAndSigningUpIsNone)
{
    // 1006 proved his phone number and signs up; the member invites his friend 1004. The
    // event is someone else's, still to come, and neither has joined it.
    const qint64 event = m_api->store().count(
        QStringLiteral("SELECT id FROM events WHERE end_time > ? AND user_id NOT IN (1001, 1004,"
                       " 1006) AND id NOT IN (SELECT event_id FROM participants WHERE user_id IN"
                       " (1004, 1006)) ORDER BY id LIMIT 1"),
        { DemoStore::nowMs() });
    // Stops here if the demo data holds no event matching these conditions.
    ASSERT_GT(event, 0);
    // 1006 signs in with a session of his own, apart from the fixture's two.
    const QString joiner = QStringLiteral("session=")
        + signIn(QStringLiteral("user1006@duv.local"), QStringLiteral("demo1006"));
    const DemoReply joined
        = send("POST", QStringLiteral("events/%1/applicant.cn.json").arg(event), joiner);
    ASSERT_EQ(joined.status, 200) << joined.body.toStdString();
    const DemoReply invited = send("POST",
        QStringLiteral("events/%1/invitation.cn.json").arg(event), m_member, R"({"ids":[1004]})");
    ASSERT_EQ(invited.status, 200) << invited.body.toStdString();

    // Each case gives a receiver and the senders of type 14 notices for this event expected for
    // him: applying alone yields none, the invitation yields one sent by 1001.
    const struct
    {
        const char* name;
        qint64 receiver;
        QList<qint64> inviters;
    } cases[] {
        { "signed up by himself", 1006, {} },
        { "invited by the member", 1004, { 1001 } },
    };
    const QList<QJsonObject> list = all(m_member, "latest");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<qint64> inviters;
        for (const QJsonObject& notice : list) {
            if (notice.value(u"type").toInt() == 14
                && notice.value(u"event").toObject().value(u"id").toInteger() == event
                && notice.value(u"receiver").toObject().value(u"id").toInteger() == c.receiver)
                inviters.append(senderOf(notice));
        }
        // The lists compare in order and length, so a duplicated notice fails as well.
        EXPECT_EQ(inviters, c.inviters);
    }
}

TEST_F(DemoFeedTest, ADeletedMoodLeavesTheFeed)
{
    publishMood(m_friend, 1002, QStringLiteral("马上删除"));
    const QJsonObject top = notices(feed(m_member, "friend")).first().toObject();
    // The top friend-feed notice is the mood just posted, so its medium id is the one to delete.
    const qint64 id = top.value(u"medium").toObject().value(u"id").toInteger();
    // DELETE carries the ids in the query, followed by the friend's session.
    ASSERT_EQ(send("DELETE", QStringLiteral("media.cn.json"),
                  QStringLiteral("ids=%1&").arg(id) + m_friend)
                  .status,
        200);
    // Only the new first page is checked: none of its notices may still carry the deleted medium
    // id.
    for (const QJsonValue& value : notices(feed(m_member, "friend")))
        EXPECT_NE(value.toObject().value(u"medium").toObject().value(u"id").toInteger(), id);
}

} // namespace
