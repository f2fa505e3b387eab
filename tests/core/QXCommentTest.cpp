/*
 * Tests how QXComment is built from a JSON object: which keys fill which fields, how creator and
 * replyUser become nested users, and how the millisecond creation time becomes a date. Any
 * malformed input still yields a non-null comment whose text fields are empty rather than null.
 * Two comments compare and hash by id alone.
 */
#include "core/model/QXComment.h"

#include "ModelTestSupport.h"

namespace {

class QXCommentTest : public ModelTest
{
};

TEST_F(QXCommentTest, ReadsAReply)
{
    const QXCommentPtr comment = QXComment::objectWithDictionary(json(R"({
        "id": 31, "bodyV3_1": "回复\ue415", "replyBody": "原文\ue056",
        "creator": {"id": 2, "nickname": "甲"}, "replyUser": {"id": 3},
        "createTime": 1367397000500, "fromClient": 4, "url": "/c/origin/31.jpg" })"));
    EXPECT_EQ(comment->id(), 31);
    // The characters in the bodyV3_1 and replyBody text are converted to the code points in the
    // expected strings.
    EXPECT_EQ(comment->body(), QString::fromUtf16(u"回复\U0001F604"));
    EXPECT_EQ(comment->replyBody(), QString::fromUtf16(u"原文\U0001F60A"));
    ASSERT_TRUE(comment->creator());
    EXPECT_EQ(comment->creator()->nickname(), QStringLiteral("甲"));
    ASSERT_TRUE(comment->replyUser());
    EXPECT_EQ(comment->replyUser()->id(), 3);
    // createTime is in milliseconds: 1367397000500 gives 1367397000 whole seconds, and the extra
    // 500 ms is dropped.
    EXPECT_EQ(comment->createTime().toSecsSinceEpoch(), 1367397000);
    EXPECT_EQ(comment->source(), 4);
    EXPECT_EQ(comment->thumbnailUrl(), QStringLiteral("/c/origin/31.jpg"));
}

TEST_F(QXCommentTest, OnlyTheNewerBodyKeyIsShown)
{
    // Only "bodyV3_1" fills the body; a plain "body" key leaves it empty.
    EXPECT_TRUE(QXComment::objectWithDictionary(json(R"({"body":"old"})"))->body().isEmpty());
}

TEST_F(QXCommentTest, AnythingButAnObjectGivesAnEmptyComment)
{
    for (const QJsonValue& bad : badValues()) {
        const QXCommentPtr comment = QXComment::objectWithDictionary(bad);
        ASSERT_TRUE(comment);
        if (!bad.isObject()) {
            EXPECT_EQ(comment->id(), 0);
            EXPECT_TRUE(comment->body().isEmpty());
        }
    }
    // Each known key is given every bad value in turn, and no text field may come back as a null
    // string.
    const char* keys[] = { "id", "bodyV3_1", "replyBody", "creator", "replyUser", "createTime",
        "fromClient", "url" };
    for (const char* key : keys) {
        for (const QJsonValue& bad : badValues()) {
            const QXCommentPtr comment = QXComment::objectWithDictionary(
                QJsonObject { { QString::fromLatin1(key), bad } });
            expectNoNullText(
                { comment->body(), comment->replyBody(), comment->thumbnailUrl() }, key);
        }
    }
}

TEST_F(QXCommentTest, EqualById)
{
    const auto a = QXComment::objectWithDictionary(json(R"({"id":1,"bodyV3_1":"a"})"));
    const auto b = QXComment::objectWithDictionary(json(R"({"id":1,"bodyV3_1":"b"})"));
    // Different bodies with the same id still compare equal and hash alike.
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(qHash(*a), qHash(*b));
}

} // namespace
