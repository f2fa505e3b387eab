/*
 * Tests QXNotify's parsing of a feed item: its people, subject, comment, time, location and
 * template. The subject comes from the first of "medium", "event" or "notice" that holds an
 * object. The tests also check that notifies compare and hash by id alone, that bad values under
 * any key leave no null text, and that a page with a single item given as an object still yields
 * that item.
 */
#include "core/model/QXNotify.h"

#include "ModelTestSupport.h"
#include "core/model/QXActivity.h"
#include "core/model/QXIdentity.h"
#include "core/model/QXJson.h"
#include "core/model/QXMedia.h"

#include <unordered_set>

namespace {

class QXNotifyTest : public ModelTest
{
};

TEST_F(QXNotifyTest, ReadsAFeedItem)
{
    const QXNotify notify(json(R"({
        "id": 500, "sender": {"id": 2}, "receiver": {"id": 3}, "owner": {"id": 4},
        "medium": {"id": 70, "mediumType": 1}, "type": 3, "fromClient": 5,
        "createTime": 1367397000000, "location": {"mark": "咖啡馆"}, "template": "Feed3" })"));
    EXPECT_EQ(notify.id(), 500);
    EXPECT_EQ(notify.sender()->id(), 2);
    EXPECT_EQ(notify.receiver()->id(), 3);
    EXPECT_EQ(notify.owner()->id(), 4);
    ASSERT_TRUE(notify.entity());
    EXPECT_EQ(notify.entity()->kind(), QXEntity::Kind::Media);
    // mediumType 1 maps to QXMediumPhoto.
    EXPECT_EQ(std::static_pointer_cast<QXMedia>(notify.entity())->mediaType(), QXMediumPhoto);
    EXPECT_FALSE(notify.comment());
    EXPECT_EQ(notify.type(), 3);
    EXPECT_EQ(notify.source(), 5);
    // 1367397000000 ms is read as 1367397000 s.
    EXPECT_EQ(notify.time().toSecsSinceEpoch(), 1367397000);
    EXPECT_EQ(notify.location()->remark(), QStringLiteral("咖啡馆"));
    EXPECT_EQ(notify.templateName(), QStringLiteral("Feed3"));
}

TEST_F(QXNotifyTest, TheFirstSubjectWins)
{
    struct Case
    {
        const char* name;
        const char* reply;
        QXEntity::Kind kind;
        qint64 id;
    };
    // Key order sets the priority: medium, then event, then notice. A notice becomes a plain
    // entity with id 0, and a medium given as a string is skipped, so the event is used.
    const Case cases[] = {
        { "medium before event", R"({"medium":{"id":1},"event":{"id":2}})", QXEntity::Kind::Media,
            1 },
        { "event", R"({"event":{"id":2},"notice":{"body":"x"}})", QXEntity::Kind::Activity, 2 },
        { "notice", R"({"notice":{"body":"x"}})", QXEntity::Kind::Entity, 0 },
        { "malformed medium falls through", R"({"medium":"1","event":{"id":2}})",
            QXEntity::Kind::Activity, 2 },
    };
    for (const Case& c : cases) {
        const QXNotify notify(json(c.reply));
        ASSERT_TRUE(notify.entity()) << c.name;
        EXPECT_EQ(notify.entity()->kind(), c.kind) << c.name;
        EXPECT_EQ(notify.entity()->id(), c.id) << c.name;
    }
    // With none of the three subject keys, there is no entity.
    EXPECT_FALSE(QXNotify(json(R"({"id":1})")).entity());
}

TEST_F(QXNotifyTest, APlainNoticeCarriesItsBodyAndComment)
{
    const QXNotify inside(
        json(R"({"notice":{"body":"通知\ue415","comment":{"id":9,"bodyV3_1":"内"}}})"));
    // The body's private-use character is expected to come back as the emoji shown.
    EXPECT_EQ(inside.entity()->body(), QString::fromUtf16(u"通知\U0001F604"));
    ASSERT_TRUE(inside.comment());
    EXPECT_EQ(inside.comment()->id(), 9);

    // A top-level comment takes precedence over the notice's own comment.
    const QXNotify top(json(R"({"notice":{"body":"x","comment":{"id":9}},"comment":{"id":10}})"));
    EXPECT_EQ(top.comment()->id(), 10);

    // Even with no comment anywhere, a plain notice gets an empty comment with id 0.
    const QXNotify neither(json(R"({"notice":{"body":"x"}})"));
    ASSERT_TRUE(neither.comment()) << "a plain notice always carries a comment";
    EXPECT_EQ(neither.comment()->id(), 0);
    EXPECT_TRUE(neither.comment()->body().isEmpty());
}

TEST_F(QXNotifyTest, EqualByIdSoTheFeedSkipsRepeats)
{
    // Items that differ only in type are equal and hash alike, so the id-keyed set rejects the
    // second.
    const auto a = QXNotify::objectWithDictionary(json(R"({"id":1,"type":1})"));
    const auto b = QXNotify::objectWithDictionary(json(R"({"id":1,"type":2})"));
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(qHash(*a), qHash(*b));
    std::unordered_set<QXNotifyPtr, QXIdHash, QXIdEqual> seen { a };
    EXPECT_FALSE(seen.insert(b).second);
}

TEST_F(QXNotifyTest, BadValuesUnderEveryKeyAreSurvived)
{
    const char* keys[] = { "id", "sender", "receiver", "medium", "event", "notice", "comment",
        "type", "fromClient", "createTime", "location", "template", "owner" };
    // Every key is tried with every bad value. The template, entity body and comment body must
    // never come back as null text.
    for (const char* key : keys) {
        for (const QJsonValue& bad : badValues()) {
            const QXNotify notify(QJsonObject { { QString::fromLatin1(key), bad } });
            QStringList texts { notify.templateName() };
            if (notify.entity())
                texts << notify.entity()->body();
            if (notify.comment())
                texts << notify.comment()->body();
            expectNoNullText(texts, key);
        }
    }
}

TEST_F(QXNotifyTest, FeedPageWithOneItemAsAnObject)
{
    // With "@count" 1, the single "activity" item arrives as an object rather than an array, and
    // listItems must still return it.
    const QJsonObject reply = json(R"({"@count":1,"activity":{"id":5,"notice":{"body":"hi"}}})");
    const QList<QJsonObject> items = QXJson::listItems(reply, u"activity");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(QXNotify(items.at(0)).id(), 5);
}

} // namespace
