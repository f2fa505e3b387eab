/*
 * Tests four row templates (album, feeling, activity and media) that turn a medium or activity
 * into a row with styled text, a URL and image sources. Objects are built with the
 * ContentTemplateTest helpers and, unless a case says otherwise, made by creator(), user kCreator.
 * Each case compares the row's plain text, URL, links and images. The tests also check template
 * file counts, that markup shows as typed, and what happens with a missing creator or a null
 * object.
 */
#include "ContentTemplateTestSupport.h"
#include "content/templates/ActivityTemplate.h"
#include "content/templates/AlbumTemplate.h"
#include "content/templates/FeelingTemplate.h"
#include "content/templates/MediaTemplate.h"

namespace {

constexpr qint64 kCreator = 7;

class EntityTemplatesTest : public ContentTemplateTest
{
protected:
    static QXUserPtr creator() { return user(kCreator, QStringLiteral("小明")); }
};

TEST_F(EntityTemplatesTest, EveryFileLoads)
{
    // The expected number of template files per class is 1 for album and feeling and 2 for
    // activity and media. Each index below the count must load.
    const QList<std::pair<const QXRowTemplate*, int>> classes = {
        { AlbumTemplate::sharedTemplate(), 1 },
        { FeelingTemplate::sharedTemplate(), 1 },
        { ActivityTemplate::sharedTemplate(), 2 },
        { MediaTemplate::sharedTemplate(), 2 },
    };
    for (const auto& [rows, count] : classes) {
        ASSERT_EQ(rows->templateCount(), count);
        for (int index = 0; index < count; ++index)
            EXPECT_TRUE(rows->hasTemplate(index)) << count << " " << index;
    }
}

TEST_F(EntityTemplatesTest, EachRowReadsAndLinksAsItsListNeeds)
{
    const QString profile = QStringLiteral("qx://user/7");
    struct Case
    {
        const char* what;
        QXEntityTableViewItemPtr item;
        QString shown;
        QString url;
        QStringList images;
    };
    // Built before the cases so its status can be set ended. Its row then shows the ended text and
    // the place instead of the dates.
    auto ended = activity(4, creator(), QStringLiteral("看展"), {}, QStringLiteral("美术馆"));
    ended->setActivityStatus(QXActivityEnded);
    const Case cases[] = {
        { "photo",
            AlbumTemplate::sharedTemplate()->itemForObject(
                medium(1, QXMediumPhoto, creator(), QStringLiteral("海边"), kThumbnail)),
            QStringLiteral("小明 上传了照片\n\uFFFC\n海边"), QStringLiteral("qx://media/photo/1"),
            { imageAt(4) } },
        { "photo without caption",
            AlbumTemplate::sharedTemplate()->itemForObject(
                medium(1, QXMediumPhoto, creator(), QString(), kThumbnail)),
            QStringLiteral("小明 上传了照片\n\uFFFC"), QStringLiteral("qx://media/photo/1"),
            { imageAt(4) } },
        { "feeling",
            FeelingTemplate::sharedTemplate()->itemForObject(
                medium(2, QXMediumFeeling, creator(), QStringLiteral("开心"))),
            QStringLiteral("小明 发表了心情\n开心"), QStringLiteral("qx://media/feeling/2"), {} },
        { "feeling without text",
            FeelingTemplate::sharedTemplate()->itemForObject(
                medium(2, QXMediumFeeling, creator(), QString())),
            QStringLiteral("小明 发表了心情"), QStringLiteral("qx://media/feeling/2"), {} },
        { "event with a picture",
            ActivityTemplate::sharedTemplate()->itemForObject(
                activity(3, creator(), QStringLiteral("爬山"), kThumbnail, QStringLiteral("香山"))),
            QStringLiteral("小明 发起了活动\n\uFFFC\n爬山\n6月1日 15:00开始 为期2天 香山"),
            QStringLiteral("qx://activity/3"), { imageAt(3) } },
        { "event without a picture or place",
            ActivityTemplate::sharedTemplate()->itemForObject(
                activity(3, creator(), QStringLiteral("爬山"))),
            QStringLiteral("小明 发起了活动\n爬山\n6月1日 15:00开始 为期2天 "),
            QStringLiteral("qx://activity/3"), {} },
        { "ended event", ActivityTemplate::sharedTemplate()->itemForObject(ended),
            QStringLiteral("小明 发起了活动\n看展\n已结束 美术馆"),
            QStringLiteral("qx://activity/4"), {} },
        { "hot photo",
            MediaTemplate::sharedTemplate()->itemForObject(
                medium(5, QXMediumPhoto, creator(), QStringLiteral("日落"), kThumbnail)),
            QStringLiteral("小明\n\uFFFC\n日落"), QString(), { imageAt(4) } },
        { "hot feeling",
            MediaTemplate::sharedTemplate()->itemForObject(
                medium(6, QXMediumFeeling, creator(), QStringLiteral("下雨了"))),
            QStringLiteral("小明\n下雨了"), QString(), {} },
    };
    // Every row's only link is the creator's profile, whichever template made it.
    for (const Case& c : cases) {
        ASSERT_TRUE(c.item) << c.what;
        ASSERT_TRUE(c.item->text()) << c.what;
        EXPECT_TRUE(c.item->text()->isWellFormed()) << c.what;
        EXPECT_EQ(shown(c.item->text()), c.shown) << c.what;
        EXPECT_EQ(c.item->URL(), c.url) << c.what;
        EXPECT_EQ(c.item->text()->links(), QStringList { profile }) << c.what;
        EXPECT_EQ(c.item->text()->imageSources(), c.images) << c.what;
    }
}

// The hot media list shows other members' names and texts like every list: as typed.
TEST_F(EntityTemplatesTest, MarkupInNamesAndTextsIsShownAsTyped)
{
    const QString nickname = QStringLiteral("<b>%2</b>");
    const QString body = QStringLiteral("A & B <a href=\"qx://main/shareCard\">x</a> &amp;");
    const QList<std::pair<const char*, QXEntityTableViewItemPtr>> items = {
        { "hot photo",
            MediaTemplate::sharedTemplate()->itemForObject(
                medium(5, QXMediumPhoto, user(kCreator, nickname), body, kThumbnail)) },
        { "hot feeling",
            MediaTemplate::sharedTemplate()->itemForObject(
                medium(6, QXMediumFeeling, user(kCreator, nickname), body)) },
        { "photo",
            AlbumTemplate::sharedTemplate()->itemForObject(
                medium(1, QXMediumPhoto, user(kCreator, nickname), body, kThumbnail)) },
        { "feeling",
            FeelingTemplate::sharedTemplate()->itemForObject(
                medium(2, QXMediumFeeling, user(kCreator, nickname), body)) },
        { "event",
            ActivityTemplate::sharedTemplate()->itemForObject(
                activity(3, user(kCreator, nickname), body, {}, QStringLiteral("<i>&</i>"))) },
    };
    for (const auto& [what, item] : items) {
        ASSERT_TRUE(item) << what;
        EXPECT_TRUE(item->text()->isWellFormed()) << what;
        const QString text = shown(item->text());
        EXPECT_TRUE(text.startsWith(nickname)) << what << ": " << str(text);
        EXPECT_TRUE(text.contains(body)) << what << ": " << str(text);
        EXPECT_EQ(item->text()->links(), QStringList { QStringLiteral("qx://user/7") }) << what;
    }
}

// With no creator a photo row reads as its caption alone and has no links, yet still links to the
// photo by URL. Every template gives no item for a null object.
TEST_F(EntityTemplatesTest, WithoutItsCreatorARowShowsItsTextAlone)
{
    const auto photo = medium(1, QXMediumPhoto, nullptr, QStringLiteral("海边"), kThumbnail);
    const auto item = AlbumTemplate::sharedTemplate()->itemForObject(photo);
    ASSERT_TRUE(item);
    EXPECT_EQ(shown(item->text()), QStringLiteral("海边"));
    EXPECT_TRUE(item->text()->links().isEmpty());
    EXPECT_EQ(item->URL(), QStringLiteral("qx://media/photo/1"));
    EXPECT_FALSE(AlbumTemplate::sharedTemplate()->itemForObject(nullptr));
    EXPECT_FALSE(FeelingTemplate::sharedTemplate()->itemForObject(nullptr));
    EXPECT_FALSE(ActivityTemplate::sharedTemplate()->itemForObject(nullptr));
    EXPECT_FALSE(MediaTemplate::sharedTemplate()->itemForObject(nullptr));
}

} // namespace
