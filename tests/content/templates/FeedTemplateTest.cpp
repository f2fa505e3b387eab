/*
 * Checks the notice rows that FeedTemplate builds from QXNotify objects. Each test assembles a
 * notice with the fixture's notice helper and turns it into a row item through the shared
 * template's itemForObject. It then compares the row's shown text, tap URL, link list and picture
 * sources with expected values. Helpers from the content template test support (user, medium,
 * activity, shown, imageAt) build the entities and read rows back. Every notice carries the same
 * sender, receiver and comment, so only the type and the entity vary from case to case.
 */
#include "content/templates/FeedTemplate.h"

#include "ContentTemplateTestSupport.h"

namespace {

constexpr qint64 kSender = 1;
constexpr qint64 kReceiver = 2;
constexpr qint64 kOwner = 3;
constexpr qint64 kEntity = 100;

class FeedTemplateTest : public ContentTemplateTest
{
protected:
    // Always uses sender 小明 (id 1), receiver 小红 (id 2) and comment 拍得真好, so an expected row text
    // follows from the type and entity alone; failure tests then null out one part of the result.
    static QXNotifyPtr notice(int type, const QXEntityPtr& entity)
    {
        auto notify = std::make_shared<QXNotify>();
        notify->setId(500);
        notify->setType(type);
        notify->setSender(user(kSender, QStringLiteral("小明")));
        notify->setReceiver(user(kReceiver, QStringLiteral("小红")));
        notify->setEntity(entity);
        auto comment = std::make_shared<QXComment>();
        comment->setBody(QStringLiteral("拍得真好"));
        notify->setComment(comment);
        return notify;
    }

    // Yields null when the template makes no row for the notice, which the failure tests check
    // with EXPECT_FALSE.
    static QXNotifyTableViewItemPtr row(const QXNotifyPtr& notify)
    {
        return FeedTemplate::sharedTemplate()->itemForObject(notify);
    }
};

TEST_F(FeedTemplateTest, EveryFileOfTheFamilyLoads)
{
    const FeedTemplate* feed = FeedTemplate::sharedTemplate();
    // ASSERT rather than EXPECT, so the loop below only runs when the count matches; a second
    // sharedTemplate call must return the very same pointer.
    ASSERT_EQ(feed->templateCount(), FeedTemplate::kFileCount);
    for (int index = 0; index < FeedTemplate::kFileCount; ++index)
        EXPECT_TRUE(feed->hasTemplate(index)) << "Feed" << index;
    EXPECT_EQ(FeedTemplate::sharedTemplate(), feed) << "one instance";
}

// Each kind of notice reads as its own sentence and opens what it is about.
TEST_F(FeedTemplateTest, EachTypeHasItsRowAndLink)
{
    const QString sender = QStringLiteral("qx://user/1");
    const QString receiver = QStringLiteral("qx://user/2");
    const QString owner = QStringLiteral("qx://user/3");
    const auto photo = [] {
        return medium(kEntity, QXMediumPhoto, nullptr, QStringLiteral("海边"), kThumbnail);
    };
    const auto feeling
        = [] { return medium(kEntity, QXMediumFeeling, nullptr, QStringLiteral("开心")); };
    const auto event = [](const QString& thumbnail) {
        return activity(
            kEntity, nullptr, QStringLiteral("爬山"), thumbnail, QStringLiteral("香山"));
    };
    const auto wallPost
        = [] { return medium(kEntity, QXMediumWallPost, nullptr, QStringLiteral("来玩")); };

    // One row expectation: text as shown (U+FFFC marks where a picture sits), the URL opened on
    // tap, the links in order of appearance and the picture sources.
    struct Case
    {
        const char* what;
        QXNotifyPtr notify;
        QString shown;
        QString url;
        QStringList links;
        QStringList images;
    };
    // Type 24 is a wall post whose wording depends on the wall owner: the sender's own wall reads
    // 在自己的涂鸦墙上 and links only the sender, while another member's wall names the owner, adds the
    // owner's link and opens the owner's page.
    auto ownWall = notice(24, wallPost());
    ownWall->setOwner(user(kSender, QStringLiteral("小明")));
    auto otherWall = notice(24, wallPost());
    otherWall->setOwner(user(kOwner, QStringLiteral("小刚")));
    // An event without a thumbnail loses its picture line entirely, and the comment on an event
    // expects no picture even though its event has a thumbnail.
    const Case cases[] = {
        { "photo", notice(4, photo()), QStringLiteral("小明 上传了照片\n\uFFFC\n海边"),
            QStringLiteral("qx://media/photo/100"), { sender }, { imageAt(4) } },
        { "feeling", notice(5, feeling()), QStringLiteral("小明 发表了心情\n开心"),
            QStringLiteral("qx://media/feeling/100"), { sender }, {} },
        { "event with a picture", notice(6, event(kThumbnail)),
            QStringLiteral("小明 发起了活动\n\uFFFC\n爬山\n6月1日 15:00开始 为期2天 香山"),
            QStringLiteral("qx://activity/100"), { sender }, { imageAt(3) } },
        { "event without a picture", notice(6, event({})),
            QStringLiteral("小明 发起了活动\n爬山\n6月1日 15:00开始 为期2天 香山"),
            QStringLiteral("qx://activity/100"), { sender }, {} },
        { "footprints", notice(7, nullptr), QStringLiteral("小明 留下了新的足迹"),
            QStringLiteral("qx://user/1/footprints/map"), { sender }, {} },
        { "comment on a photo", notice(8, photo()),
            QStringLiteral("小明 评论了 小红 的照片\n\uFFFC\n拍得真好"),
            QStringLiteral("qx://media/photo/100"), { sender, receiver }, { imageAt(4) } },
        { "comment on a feeling", notice(9, feeling()),
            QStringLiteral("小明 评论了 小红 的心情\n拍得真好\n开心"),
            QStringLiteral("qx://media/feeling/100"), { sender, receiver }, {} },
        { "comment on an event", notice(10, event(kThumbnail)),
            QStringLiteral("小明 评论了 小红 的活动\n拍得真好\n爬山"),
            QStringLiteral("qx://activity/100"), { sender, receiver }, {} },
        { "event invitation", notice(14, event({})),
            QStringLiteral("小明 邀请 小红 参加活动\n爬山"), QStringLiteral("qx://activity/100"),
            { sender, receiver }, {} },
        { "post on the own wall", ownWall, QStringLiteral("小明 在自己的涂鸦墙上留言\n来玩"),
            sender, { sender }, {} },
        { "post on another wall", otherWall, QStringLiteral("小明 在 小刚 的涂鸦墙上留言\n来玩"),
            owner, { sender, owner }, {} },
    };
    // Item and text are asserted first because every later check reads through them; the row must
    // also hand back the very notice it was built from.
    for (const Case& c : cases) {
        const auto item = row(c.notify);
        ASSERT_TRUE(item) << c.what;
        ASSERT_TRUE(item->text()) << c.what;
        EXPECT_TRUE(item->text()->isWellFormed()) << c.what;
        EXPECT_EQ(shown(item->text()), c.shown) << c.what;
        EXPECT_EQ(item->URL(), c.url) << c.what;
        EXPECT_EQ(item->text()->links(), c.links) << c.what;
        EXPECT_EQ(item->text()->imageSources(), c.images) << c.what;
        EXPECT_EQ(item->object(), c.notify) << c.what;
    }
}

TEST_F(FeedTemplateTest, TypesWithoutARowAndIncompleteNoticesGiveNoItem)
{
    const auto photo = medium(kEntity, QXMediumPhoto, nullptr, QStringLiteral("海边"), kThumbnail);
    // None of these type codes has a row, including negatives and values beyond the last known
    // type.
    for (int type : { -1, 0, 1, 2, 3, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 99 })
        EXPECT_FALSE(row(notice(type, photo))) << "type " << type;
    EXPECT_FALSE(row(nullptr));

    // A notice is refused when a part its sentence names is missing: the sender for type 4, the
    // entity for type 5, the receiver for comment type 8, and a wall owner for type 24.
    auto noSender = notice(4, photo);
    noSender->setSender(nullptr);
    EXPECT_FALSE(row(noSender)) << "nobody to name";
    EXPECT_FALSE(row(notice(5, nullptr))) << "no subject";
    auto noReceiver = notice(8, photo);
    noReceiver->setReceiver(nullptr);
    EXPECT_FALSE(row(noReceiver)) << "a comment to nobody";
    EXPECT_FALSE(row(notice(24, photo))) << "a wall post on nobody's wall";

    // A comment notice the reply gave without its comment still reads, with no words.
    auto noComment = notice(8, photo);
    noComment->setComment(nullptr);
    ASSERT_TRUE(row(noComment));
    // The expected text ends at U+FFFC, so both the comment line and its newline are left out.
    EXPECT_EQ(shown(row(noComment)->text()), QStringLiteral("小明 评论了 小红 的照片\n\uFFFC"));
}

TEST_F(FeedTemplateTest, EventsShowWhenAndWhere)
{
    struct Case
    {
        const char* what;
        int status;
        QString remark;
        QDateTime start, end;
        QString shown;
    };
    // Durations count days: 1 Jun 15:00 to 3 Jun 15:00 shows 为期2天, and 31 Dec 23:00 to 1 Jan 23:30
    // across the year change shows 为期1天. An ended event shows 已结束 instead of the date, a missing
    // remark keeps the trailing space, and a missing end date leaves only the space before the
    // remark.
    const Case cases[] = {
        { "afternoon start", QXActivityNotEnded, QStringLiteral("香山"), local(2013, 6, 1, 15, 0),
            local(2013, 6, 3, 15, 0), QStringLiteral("6月1日 15:00开始 为期2天 香山") },
        { "New Year's Eve", QXActivityNotEnded, QStringLiteral("外滩"), local(2013, 12, 31, 23, 0),
            local(2014, 1, 1, 23, 30), QStringLiteral("12月31日 23:00开始 为期1天 外滩") },
        { "ended", QXActivityEnded, QStringLiteral("香山"), local(2013, 6, 1, 15, 0),
            local(2013, 6, 3, 15, 0), QStringLiteral("已结束 香山") },
        { "no place", QXActivityNotEnded, QString(), local(2013, 6, 1, 15, 0),
            local(2013, 6, 3, 15, 0), QStringLiteral("6月1日 15:00开始 为期2天 ") },
        { "no end date", QXActivityNotEnded, QStringLiteral("香山"), local(2013, 6, 1, 15, 0),
            QDateTime(), QStringLiteral(" 香山") },
    };
    for (const Case& c : cases) {
        const auto event = activity(kEntity, nullptr, QStringLiteral("爬山"), {}, c.remark);
        event->setActivityStatus(c.status);
        event->setStartTime(c.start);
        event->setFinishedTime(c.end);
        const auto item = row(notice(6, event));
        ASSERT_TRUE(item) << c.what;
        // Only the part after the title line is compared, so the header sentence does not matter
        // here.
        EXPECT_TRUE(shown(item->text()).endsWith(QStringLiteral("爬山\n") + c.shown))
            << c.what << ": " << str(shown(item->text()));
    }
}

// Names and texts come from other members: they show as typed, never as markup, and
// never pick up another value.
TEST_F(FeedTemplateTest, UserTextIsShownAsTypedOnce)
{
    struct Case
    {
        const char* what;
        QString nickname;
        QString body;
    };
    // Each case puts markup, entities, template placeholders, quotes or link markup into both
    // nickname and body; the shown text must equal the raw strings, the sender's profile must stay
    // the only link, and no picture may appear.
    const Case cases[] = {
        { "markup", QStringLiteral("<b>%2</b>"), QStringLiteral("<i>斜体</i><img src=\"x\"/>") },
        { "entities", QStringLiteral("A&B"), QStringLiteral("&amp; &lt; &#20320;") },
        { "placeholders", QStringLiteral("{senderId}"), QStringLiteral("{body} {imageUrl} %1 %s") },
        { "quotes", QStringLiteral("\"'"), QStringLiteral("\" onclick=\"x") },
        { "a planted app link", QStringLiteral("小明"),
            QStringLiteral("<a href=\"qx://main/shareCard\">点我</a>") },
    };
    for (const Case& c : cases) {
        auto notify = notice(5, medium(kEntity, QXMediumFeeling, nullptr, c.body));
        notify->sender()->setNickname(c.nickname);
        const auto item = row(notify);
        ASSERT_TRUE(item) << c.what;
        EXPECT_TRUE(item->text()->isWellFormed()) << c.what;
        EXPECT_EQ(shown(item->text()), c.nickname + QStringLiteral(" 发表了心情\n") + c.body)
            << c.what;
        EXPECT_EQ(item->text()->links(), QStringList { QStringLiteral("qx://user/1") }) << c.what;
        EXPECT_TRUE(item->text()->imageSources().isEmpty()) << c.what;
    }
}

TEST_F(FeedTemplateTest, LineBreaksStayAndWebAddressesBecomeLinks)
{
    // The newline must stay a line break, and the web address must become a second link after the
    // sender's, with its query string including & kept as typed.
    const auto item = row(notice(5,
        medium(kEntity, QXMediumFeeling, nullptr,
            QStringLiteral("第一行\n第二行 http://example.com/a?b=1&c=2"))));
    ASSERT_TRUE(item);
    EXPECT_EQ(shown(item->text()),
        QStringLiteral("小明 发表了心情\n第一行\n第二行 http://example.com/a?b=1&c=2"));
    EXPECT_EQ(item->text()->links(),
        (QStringList {
            QStringLiteral("qx://user/1"), QStringLiteral("http://example.com/a?b=1&c=2") }));
}

TEST_F(FeedTemplateTest, WithPicturesOffAPhotoRowStillReads)
{
    // With the fixture's traffic level set to QXTrafficNoImages, the photo row must still be well
    // formed and end with its caption, but list no picture source.
    m_level = QXTrafficNoImages;
    const auto item = row(
        notice(4, medium(kEntity, QXMediumPhoto, nullptr, QStringLiteral("海边"), kThumbnail)));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->text()->isWellFormed());
    EXPECT_TRUE(shown(item->text()).endsWith(QStringLiteral("海边")));
    EXPECT_TRUE(item->text()->imageSources().isEmpty());
}

TEST_F(FeedTemplateTest, IdsBeyondThirtyTwoBitsKeepEveryDigit)
{
    // 2^53 + 1, the first integer a double cannot hold exactly; both the activity URL and the
    // sender link must carry all of its digits.
    constexpr qint64 kBig = 9007199254740993LL;
    auto notify = notice(6, activity(kBig, nullptr, QStringLiteral("爬山")));
    notify->sender()->setId(kBig);
    const auto item = row(notify);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->URL(), QStringLiteral("qx://activity/9007199254740993"));
    EXPECT_EQ(item->text()->links(), QStringList { QStringLiteral("qx://user/9007199254740993") });
}

// Rows are laid out at the text width of the notice cell; a picture keeps its box
// before it has loaded, so the height is known at once.
TEST_F(FeedTemplateTest, APhotoRowLaysOutWithItsPictureBox)
{
    const auto item = row(
        notice(4, medium(kEntity, QXMediumPhoto, nullptr, QStringLiteral("海边"), kThumbnail)));
    ASSERT_TRUE(item);
    // The picture's box is expected to be 90 by 90 before any image has loaded, and the text
    // height must reach at least its bottom edge.
    item->text()->layout(320 - 77);
    const QRectF picture = item->text()->imageRect(imageAt(4));
    EXPECT_EQ(picture.size(), QSizeF(90, 90));
    EXPECT_GE(item->text()->height(), picture.bottom());
}

} // namespace
