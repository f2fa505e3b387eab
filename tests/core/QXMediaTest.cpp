/*
 * Checks that QXMedia reads its medium keys from a server dictionary, shifts times by the server
 * offset, and keeps defaults when those keys are missing or malformed.
 */
#include "core/model/QXMedia.h"

#include "ModelTestSupport.h"
#include "core/model/QXJson.h"

namespace {

class QXMediaTest : public ModelTest
{
};

TEST_F(QXMediaTest, ReadsTheCommonAndTheMediumKeys)
{
    // With a 10 s offset, favoriteTime 1367397010000 ms becomes 1367397010 s minus 10, which is
    // 1367397000.
    QXServerTime::setOffsetSeconds(10);
    const QXMediaPtr media = QXMedia::objectWithDictionary(json(R"({
        "id": 3, "description": "墙", "userMediumRelation": 2,
        "favoriteTime": 1367397010000, "mediumType": 2,
        "owner": {"id": 8, "nickname": "墙主"} })"));
    EXPECT_EQ(media->kind(), QXEntity::Kind::Media);
    EXPECT_EQ(media->id(), 3);
    EXPECT_EQ(media->body(), QStringLiteral("墙"));
    EXPECT_EQ(media->mediumRelation(), 2);
    EXPECT_EQ(media->favoriteTime().toSecsSinceEpoch(), 1367397000);
    // mediumType 2 maps to QXMediumWallPost.
    EXPECT_EQ(media->mediaType(), QXMediumWallPost);
    ASSERT_TRUE(media->targetUser());
    EXPECT_EQ(media->targetUser()->nickname(), QStringLiteral("墙主"));
}

TEST_F(QXMediaTest, MissingOrMalformedMediumKeysKeepDefaults)
{
    for (const QJsonValue& bad : badValues()) {
        QJsonObject reply { { "userMediumRelation", bad }, { "favoriteTime", bad },
            { "mediumType", bad }, { "owner", bad } };
        const QXMedia media(reply);
        if (!bad.isObject()) {
            EXPECT_FALSE(media.targetUser());
        }
        // Any bad value that does not convert to a nonzero integer must leave favoriteTime
        // invalid.
        if (!QXJson::toInteger(bad)) {
            EXPECT_FALSE(media.favoriteTime().isValid());
        }
    }
    const QXMedia empty(QJsonObject {});
    // With no mediumType, the medium defaults to a feeling.
    EXPECT_EQ(empty.mediaType(), QXMediumFeeling);
    EXPECT_FALSE(empty.targetUser());
}

} // namespace
