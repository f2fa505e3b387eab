/*
 * Checks how QXEntity turns one server reply object into typed fields and how it copes with odd
 * input. Numbers may arrive as text, private-use characters in texts become the emoji the
 * expectations name, and times are millisecond stamps adjusted by the QXServerTime offset. The
 * tests also cover placeholder thumbnails, an empty reply, equality by id across subclasses such
 * as QXMedia, and a bad value under each key the reader uses. ModelTest supplies json(),
 * badValues() and expectNoNullText().
 */
#include "core/model/QXEntity.h"

#include "ModelTestSupport.h"
#include "core/model/QXIdentity.h"
#include "core/model/QXMedia.h"

#include <unordered_set>

namespace {

class QXEntityTest : public ModelTest
{
};

TEST_F(QXEntityTest, ReadsTheCommonKeys)
{
    // The offset is subtracted from each server time, so -30 moves every stamp 30 seconds later.
    QXServerTime::setOffsetSeconds(-30);
    const QXEntity entity(json(R"({
        "id": 77, "creator": {"id": 5, "nickname": "\ue057作者"},
        "url": "/photo/origin/77.jpg", "description": "好看\ue415",
        "location": {"city": "上海", "coordinate": {"latitude": 31.2, "longitude": 121.4}},
        "lastComment": "赞\ue106", "commentsSize": 3, "favoriteUsersSize": "4",
        "fromClient": 5, "createTime": 1367397000999, "updateTime": 1367397100000,
        "distance": 1.25 })"));
    EXPECT_EQ(entity.kind(), QXEntity::Kind::Entity);
    EXPECT_EQ(entity.id(), 77);
    ASSERT_TRUE(entity.creator());
    EXPECT_EQ(entity.creator()->id(), 5);
    EXPECT_EQ(entity.creator()->nickname(), QString::fromUtf16(u"\U0001F603作者"));
    EXPECT_EQ(entity.thumbnail(), QStringLiteral("/photo/origin/77.jpg"));
    EXPECT_TRUE(entity.hasThumbnailURL());
    EXPECT_EQ(entity.body(), QString::fromUtf16(u"好看\U0001F604"));
    ASSERT_TRUE(entity.location());
    EXPECT_EQ(entity.location()->city(), QStringLiteral("上海"));
    EXPECT_EQ(entity.comment(), QString::fromUtf16(u"赞\U0001F60D"));
    EXPECT_EQ(entity.commentsSize(), 3);
    // favoriteUsersSize is sent as the text "4" and must still read as the number 4.
    EXPECT_EQ(entity.favoriteSize(), 4);
    EXPECT_EQ(entity.source(), 5);
    // 1367397000999 ms is cut to 1367397000 s, and subtracting the offset of -30 gives 1367397030.
    EXPECT_EQ(entity.createTime().toSecsSinceEpoch(), 1367397000 + 30);
    EXPECT_EQ(entity.updateTime().toSecsSinceEpoch(), 1367397100 + 30);
    EXPECT_FLOAT_EQ(entity.distance(), 1.25f);
}

TEST_F(QXEntityTest, PlaceholderPicturesAreNoPicture)
{
    struct Case
    {
        const char* name;
        const char* reply;
        const char* thumbnail;
    };
    // A url naming a default picture counts as no picture. urlV3_1 replaces url whenever it holds
    // a text, even a default name, and a null urlV3_1 leaves url in force.
    const Case cases[] = {
        { "plain url", R"({"url":"/p/1.jpg"})", "/p/1.jpg" },
        { "url naming the default picture", R"({"url":"/p/default_photo.jpg"})", "" },
        { "newer key wins", R"({"url":"/p/1.jpg","urlV3_1":"/p/2.jpg"})", "/p/2.jpg" },
        { "newer key wins even with default",
            R"({"url":"/p/default.jpg","urlV3_1":"/p/default2.jpg"})", "/p/default2.jpg" },
        { "newer key null keeps url", R"({"url":"/p/1.jpg","urlV3_1":null})", "/p/1.jpg" },
        { "none", R"({})", "" },
    };
    for (const Case& c : cases) {
        const QXEntity entity(json(c.reply));
        EXPECT_EQ(entity.thumbnail(), QString::fromUtf8(c.thumbnail)) << c.name;
        // hasThumbnailURL must be true exactly when the expected thumbnail is non-empty.
        EXPECT_EQ(entity.hasThumbnailURL(), *c.thumbnail != '\0') << c.name;
    }
}

TEST_F(QXEntityTest, EmptyReplyLeavesEverythingEmpty)
{
    // With no keys at all, the id is 0, the creator and location pointers are null, the time is
    // invalid and the distance is 0.
    const QXEntity entity(QJsonObject {});
    EXPECT_EQ(entity.id(), 0);
    EXPECT_FALSE(entity.creator());
    EXPECT_FALSE(entity.location());
    EXPECT_TRUE(entity.body().isEmpty());
    EXPECT_FALSE(entity.createTime().isValid());
    EXPECT_FLOAT_EQ(entity.distance(), 0.0f);
}

TEST_F(QXEntityTest, EqualByIdAcrossKinds)
{
    // A plain entity and a QXMedia with the same id must compare equal and hash alike. A set keyed
    // by QXIdHash and QXIdEqual therefore keeps only one of them.
    const auto plain = QXEntity::fromJson(json(R"({"id":9})"));
    const auto media = QXMedia::objectWithDictionary(json(R"({"id":9,"mediumType":1})"));
    EXPECT_TRUE(*plain == *media);
    EXPECT_EQ(qHash(*plain), qHash(*media));
    std::unordered_set<QXEntityPtr, QXIdHash, QXIdEqual> set { plain, media };
    EXPECT_EQ(set.size(), 1u);
}

TEST_F(QXEntityTest, BadValuesUnderEveryKeyAreSurvived)
{
    // These are the keys the reader consumes. Each bad value is put alone under one key, and the
    // texts must stay free of a null marker while the distance stays finite.
    const char* keys[] = { "id", "creator", "url", "urlV3_1", "description", "location",
        "lastComment", "commentsSize", "favoriteUsersSize", "fromClient", "createTime",
        "updateTime", "distance" };
    for (const char* key : keys) {
        for (const QJsonValue& bad : badValues()) {
            const QXEntity entity(QJsonObject { { QString::fromLatin1(key), bad } });
            expectNoNullText({ entity.thumbnail(), entity.body(), entity.comment() }, key);
            EXPECT_TRUE(std::isfinite(entity.distance())) << key;
        }
    }
}

} // namespace
