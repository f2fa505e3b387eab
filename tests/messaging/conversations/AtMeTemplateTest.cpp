/*
 * Checks that the shared AtMe template turns each kind of notice into a row whose shown text,
 * first link and opened URL match that kind. The fixture's notice helper builds notice 700 from
 * sender 1 with a fixed comment and an optional reply body. Its row helper passes the notice to
 * the shared template's itemForObject. Tests cover the loaded template files, each type's sentence
 * and link, deleted or missing subjects, types that give no row, and markup that must stay literal
 * text.
 */
#include "messaging/conversations/AtMeTemplate.h"

#include "tests/content/templates/ContentTemplateTestSupport.h"

namespace {

constexpr qint64 kSender = 1;
constexpr qint64 kEntity = 100;

class AtMeTemplateTest : public ContentTemplateTest
{
protected:
    // A comment is always attached; tests that need no comment or no sender clear it on the
    // returned notice.
    static QXNotifyPtr notice(int type, const QXEntityPtr& entity, const QString& reply = {})
    {
        auto notify = std::make_shared<QXNotify>();
        notify->setId(700);
        notify->setType(type);
        notify->setSender(user(kSender, QStringLiteral("小明")));
        notify->setEntity(entity);
        auto comment = std::make_shared<QXComment>();
        comment->setBody(QStringLiteral("说得好"));
        comment->setReplyBody(reply);
        notify->setComment(comment);
        return notify;
    }

    static QXNotifyTableViewItemPtr row(const QXNotifyPtr& notify)
    {
        return AtMeTemplate::sharedTemplate()->itemForObject(notify);
    }
};

} // namespace

TEST_F(AtMeTemplateTest, EveryFileOfTheFamilyLoads)
{
    const AtMeTemplate* atMe = AtMeTemplate::sharedTemplate();
    // All 27 templates must have loaded, and each index below kFileCount must resolve to a file.
    ASSERT_EQ(atMe->templateCount(), 27);
    for (int index = 0; index < AtMeTemplate::kFileCount; ++index)
        EXPECT_TRUE(atMe->hasTemplate(index)) << "AtMe" << index;
}

// Each kind of notice reads as its own sentence, from its own file, and opens its subject.
TEST_F(AtMeTemplateTest, EachTypeHasItsFileRowAndLink)
{
    const auto photo = [] {
        return medium(kEntity, QXMediumPhoto, nullptr, QStringLiteral("海边"), kThumbnail);
    };
    const auto feeling
        = [] { return medium(kEntity, QXMediumFeeling, nullptr, QStringLiteral("开心")); };
    const auto wall
        = [] { return medium(kEntity, QXMediumWallPost, nullptr, QStringLiteral("来玩")); };
    const auto event = [] { return activity(kEntity, nullptr, QStringLiteral("爬山")); };
    const QString sender = QStringLiteral("qx://user/1");

    struct Case
    {
        int type;
        QXNotifyPtr notify;
        int file;
        QString shown;
        QString url;
    };
    // Types 20 and 21 share file 17 with type 17 and differ only in the URL their subject opens.
    // Types 18 and 19 open nothing, and type 1 opens the sender. In the photo row, U+FFFC, the
    // object replacement character, sits on its own line between the sentence and the comment.
    const Case cases[] = {
        { 1, notice(1, nullptr), 1, QStringLiteral("小明 和你成为了好友"), sender },
        { 8, notice(8, photo()), 8, QStringLiteral("小明 评论了你的照片\n\uFFFC\n说得好"),
            QStringLiteral("qx://media/photo/100") },
        { 9, notice(9, feeling()), 9, QStringLiteral("小明 评论了你的心情\n说得好\n开心"),
            QStringLiteral("qx://media/feeling/100") },
        { 10, notice(10, event()), 10, QStringLiteral("小明 评论了你的活动\n说得好\n爬山"),
            QStringLiteral("qx://activity/100") },
        { 14, notice(14, event()), 14, QStringLiteral("小明 邀请你参加活动\n爬山"),
            QStringLiteral("qx://activity/100") },
        { 17, notice(17, photo(), QStringLiteral("原话")), 17,
            QStringLiteral("小明 回复了你的评论\n说得好\n原话"),
            QStringLiteral("qx://media/photo/100") },
        { 18, notice(18, event()), 18, QStringLiteral("小明 更新了活动\n爬山"), QString() },
        { 19, notice(19, event()), 19, QStringLiteral("小明 在活动中提到了你\n爬山\n说得好"),
            QString() },
        { 20, notice(20, feeling(), QStringLiteral("原话")), 17,
            QStringLiteral("小明 回复了你的评论\n说得好\n原话"),
            QStringLiteral("qx://media/feeling/100") },
        { 21, notice(21, event(), QStringLiteral("原话")), 17,
            QStringLiteral("小明 回复了你的评论\n说得好\n原话"),
            QStringLiteral("qx://activity/100") },
        { 22, notice(22, wall(), QStringLiteral("原话")), 22,
            QStringLiteral("小明 在留言板回复了你\n说得好\n原话"),
            QStringLiteral("qx://media/wallpost/100") },
        { 23, notice(23, event()), 23, QStringLiteral("小明 更新了你参加的活动\n爬山"),
            QStringLiteral("qx://activity/100") },
        { 24, notice(24, wall()), 24, QStringLiteral("小明 在你的留言板留言\n来玩"),
            QStringLiteral("qx://media/wallpost/100") },
        { 25, notice(25, wall()), 25, QStringLiteral("小明 评论了你的留言\n说得好\n来玩"),
            QStringLiteral("qx://media/wallpost/100") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AtMeTemplate::fileForType(c.type), c.file) << "type " << c.type;
        const auto item = row(c.notify);
        ASSERT_TRUE(item) << "type " << c.type;
        EXPECT_TRUE(item->text()->isWellFormed()) << "type " << c.type;
        EXPECT_EQ(shown(item->text()), c.shown) << "type " << c.type;
        EXPECT_EQ(item->URL(), c.url) << "type " << c.type;
        // Whatever the type, the first link in the text is the sender's user URL.
        EXPECT_EQ(item->text()->links().value(0), sender) << "type " << c.type;
        // The item keeps the very notice it was built from, compared by shared pointer.
        EXPECT_EQ(item->object(), c.notify);
    }
}

TEST_F(AtMeTemplateTest, WhatIsGoneReadsAsDeleted)
{
    const auto photo = medium(kEntity, QXMediumPhoto, nullptr, QStringLiteral("海边"), kThumbnail);
    // Type 17 without a reply body shows the deleted text in place of the quoted reply.
    EXPECT_EQ(shown(row(notice(17, photo))->text()),
        QStringLiteral("小明 回复了你的评论\n说得好\n该信息已被删除"));
    // For type 25, a wall post with an empty body reads as deleted.
    const auto emptyWall = medium(kEntity, QXMediumWallPost, nullptr, QString());
    EXPECT_EQ(shown(row(notice(25, emptyWall))->text()),
        QStringLiteral("小明 评论了你的留言\n说得好\n该信息已被删除"));
    auto noComment = notice(19, activity(kEntity, nullptr, QStringLiteral("爬山")));
    // With the comment removed, type 19's comment line becomes the deleted text, after the
    // activity line.
    noComment->setComment(nullptr);
    EXPECT_EQ(shown(row(noComment)->text()),
        QStringLiteral("小明 在活动中提到了你\n爬山\n该信息已被删除"));
}

TEST_F(AtMeTemplateTest, TypesWithoutARowAndIncompleteNoticesGiveNoItem)
{
    const auto photo = medium(kEntity, QXMediumPhoto, nullptr, QStringLiteral("海边"), kThumbnail);
    // Each listed type, including negatives and values beyond 25, gives a null item despite having
    // a valid photo subject.
    for (int type : { -1, 0, 2, 3, 4, 5, 6, 7, 11, 12, 13, 15, 16, 26, 27, 99 })
        EXPECT_FALSE(row(notice(type, photo))) << "type " << type;
    EXPECT_FALSE(row(nullptr));
    // A notice without a sender gives no row, even for type 8, which otherwise has one.
    auto noSender = notice(8, photo);
    noSender->setSender(nullptr);
    EXPECT_FALSE(row(noSender));
}

// A notice whose subject did not come along still reads as its sentence: the subject's
// text empty (or "deleted" where the row says so), and nothing to open.
TEST_F(AtMeTemplateTest, ANoticeWithoutItsSubjectStillHasItsRow)
{
    const struct
    {
        int type;
        QString shown;
    } cases[] = {
        { 9, QStringLiteral("小明 评论了你的心情\n说得好") },
        { 10, QStringLiteral("小明 评论了你的活动\n说得好") },
        { 14, QStringLiteral("小明 邀请你参加活动") },
        { 17, QStringLiteral("小明 回复了你的评论\n说得好\n原话") },
        { 18, QStringLiteral("小明 更新了活动") },
        { 19, QStringLiteral("小明 在活动中提到了你\n说得好") },
        { 20, QStringLiteral("小明 回复了你的评论\n说得好\n原话") },
        { 21, QStringLiteral("小明 回复了你的评论\n说得好\n原话") },
        { 22, QStringLiteral("小明 在留言板回复了你\n说得好\n原话") },
        { 23, QStringLiteral("小明 更新了你参加的活动") },
        { 24, QStringLiteral("小明 在你的留言板留言") },
        { 25, QStringLiteral("小明 评论了你的留言\n说得好\n该信息已被删除") },
    };
    for (const auto& c : cases) {
        // Every case gets reply body 原话 and no subject. Types 17, 20, 21 and 22 still quote it,
        // type 25 shows the deleted text, and the rest drop the subject line; none has a URL, but
        // all keep the sender link.
        const auto item = row(notice(c.type, nullptr, QStringLiteral("原话")));
        ASSERT_TRUE(item) << "type " << c.type;
        EXPECT_TRUE(item->text()->isWellFormed()) << "type " << c.type;
        EXPECT_EQ(shown(item->text()), c.shown) << "type " << c.type;
        EXPECT_TRUE(item->URL().isEmpty()) << "type " << c.type;
        EXPECT_EQ(item->text()->links().value(0), QStringLiteral("qx://user/1"))
            << "type " << c.type;
    }
    // The subjectless photo row is checked only at its start and end, leaving its middle
    // unasserted.
    const auto photo = row(notice(8, nullptr));
    ASSERT_TRUE(photo);
    EXPECT_TRUE(shown(photo->text()).startsWith(QStringLiteral("小明 评论了你的照片")));
    EXPECT_TRUE(shown(photo->text()).endsWith(QStringLiteral("说得好")));
    EXPECT_TRUE(photo->URL().isEmpty());
}

TEST_F(AtMeTemplateTest, MarkupInTextsAndPicturePathsStaysText)
{
    // A picture path holding quotes and an anchor tag, an HTML nickname, and an anchor in the
    // comment body must add no link and stay literal text, so the sender's link remains the only
    // one.
    auto notify = notice(8,
        medium(
            kEntity, QXMediumPhoto, nullptr, QString(), QStringLiteral("/p\"><a href=\"x\">.jpg")));
    notify->sender()->setNickname(QStringLiteral("<b>坏</b>"));
    notify->comment()->setBody(QStringLiteral("<a href=\"qx://user/9\">点我</a>"));
    const auto item = row(notify);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->text()->isWellFormed());
    EXPECT_EQ(item->text()->links(), QStringList { QStringLiteral("qx://user/1") });
    EXPECT_TRUE(shown(item->text()).startsWith(QStringLiteral("<b>坏</b> 评论了你的照片")));
}
