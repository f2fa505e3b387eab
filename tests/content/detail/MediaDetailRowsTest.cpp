/*
 * Tests the rows of the media detail list: the author header, the picture, the text or wall-post
 * body and the footer, plus one run of the whole screen against a fake server. Most tests build an
 * item by hand, hand it to a reused cell through setObject, and check the cell's widget geometry,
 * texts and visibility and its static rowHeightForObject. FakeDetailScreen acts as the image
 * item's delegate; tests set its height and read the calls it records. The fixture routes every
 * opened link into the list `opened`, so link taps can be checked. The last test serves JSON for
 * the medium and its comments, shows HostScreen, then drives it with taps and scrolls.
 */
#include "content/detail/MediaDetailContentBodyCell.h"
#include "content/detail/MediaDetailContentImageCell.h"
#include "content/detail/MediaDetailDataSource.h"
#include "content/detail/MediaDetailFooterInfoCell.h"
#include "content/detail/MediaDetailHeaderInfoCell.h"
#include "content/detail/MediaDetailModel.h"
#include "content/place/MapScanViewController.h"
#include "content/rows/QXRowParts.h"
#include "core/model/QXLocation.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/widgets/QXLinkLabel.h"
#include "shell/widgets/QXProgressImageView.h"
#include "tests/content/detail/MediaDetailTestSupport.h"

#include <cmath>
#include <limits>

namespace {

using contenttest::ContentScreenFixture;
using detailtest::FakeDetailScreen;
using detailtest::ServedComments;

// The fake server routes in the last test build their paths from this id, and HostScreen asks for
// it by default, so both must use the same value.
constexpr qint64 kMediaDetailRowsMedium = 88;

// Id and nickname are fixed so every header case can expect the same name; only the gender and the
// two authentication flags vary.
QXUserPtr makeUser(int gender, bool primary = false, bool advance = false)
{
    auto user = std::make_shared<QXUser>();
    user->setId(4004);
    user->setNickname(QStringLiteral("小明"));
    user->setGender(gender);
    user->setIsPrimaryAuthenticate(primary);
    user->setIsAdvanceAuthenticate(advance);
    return user;
}

// An ownerId of 0 leaves the target user unset, giving an ordinary text row; any other id attaches
// an owner named "墙主", which the cell shows as a wall post.
MediaDetailContentBodyItemPtr bodyItem(const QString& body, bool framed, qint64 ownerId = 0)
{
    auto item = std::make_shared<MediaDetailContentBodyItem>();
    item->setBody(body);
    item->setHasBackground(framed);
    if (ownerId) {
        auto owner = std::make_shared<QXUser>();
        owner->setId(ownerId);
        owner->setNickname(QStringLiteral("墙主"));
        item->setTargetUser(owner);
    }
    return item;
}

// The detail's list in a table screen, as the detail screen shows it.
class HostScreen final : public TableScreen
{
public:
    // The screen pointer is only kept and passed on to the data source in createModel. Rows get
    // variable heights because each detail cell reports its own height through rowHeightForObject.
    explicit HostScreen(MediaDetailScreen* screen, qint64 mediaId = kMediaDetailRowsMedium)
        : m_screen(screen)
        , m_mediaId(mediaId)
    {
        setVariableHeightRows(true);
    }

protected:
    void createModel() override
    {
        // Each createModel call makes a new data source bound to the stored medium id and screen.
        auto* source = new MediaDetailDataSource(m_mediaId);
        source->setScreen(m_screen);
        setDataSource(source);
    }

private:
    MediaDetailScreen* m_screen;
    qint64 m_mediaId;
};

// Records the URLs links open.
class RecordingNavigator final : public CoreHooks::Navigator
{
public:
    // The list is held by pointer, so it must outlive the navigator.
    explicit RecordingNavigator(QStringList* opened)
        : m_opened(opened)
    { }
    void openUrl(const QString& url) override { m_opened->append(url); }

private:
    QStringList* m_opened;
};

class MediaDetailRowsTest : public ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        // Installed after the base setup, so every link opened during a test is appended to
        // `opened`. TearDown swaps in a plain Navigator before the base teardown, so later tests
        // never write into this fixture's list.
        CoreHooks::setNavigator(std::make_unique<RecordingNavigator>(&opened));
    }

    void TearDown() override
    {
        CoreHooks::setNavigator(std::make_unique<CoreHooks::Navigator>());
        ContentScreenFixture::TearDown();
    }

    // Serves as the delegate of image items and as the screen given to HostScreen; `height` feeds
    // the image row height and `calls` records what the cells tell it.
    FakeDetailScreen screen;
};

// One cell is reused across the cases, in order. Both authentications give the golden badge,
// primary only gives the silver one, and none gives no badge. Gender 1 is male and 0 is female.
// Gender 2 gets no gender icon but still the female default avatar. The third case follows the
// woman's case to prove setObject clears her icon and badge.
TEST_F(MediaDetailRowsTest, TheHeaderShowsGenderBadgeAndInfoAndForgetsThePreviousUser)
{
    MediaDetailHeaderInfoCell cell;
    const struct
    {
        const char* name;
        QXUserPtr user;
        const char* gender;
        const char* avatar;
        const char* badge;
    } cases[] {
        { "man, both authentications", makeUser(1, true, true), "profile_gender_male.png",
            "common-avatar-male.png", "profile_badge_golden.png" },
        { "woman, primary", makeUser(0, true), "profile_gender_female.png",
            "common-avatar-female.png", "profile_badge_silver.png" },
        // Reused after the woman: no gender icon and no badge of hers stay.
        { "unknown gender, none", makeUser(2), "", "common-avatar-female.png", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cell.setObject(TableObjectItem<QXUser>::itemWithObject(c.user));
        EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("小明"));
        EXPECT_EQ(cell.nameLabel()->pos(), QPoint(55, 10));
        EXPECT_EQ(cell.genderView()->imageName(), QString::fromUtf8(c.gender));
        EXPECT_EQ(cell.genderView()->isVisibleTo(&cell), *c.gender != 0);
        EXPECT_EQ(cell.badgeView()->imageName(), QString::fromUtf8(c.badge));
        EXPECT_EQ(cell.badgeView()->isVisibleTo(&cell), *c.badge != 0);
        EXPECT_FALSE(cell.avatarView()->defaultImage().isNull()) << c.avatar;
        EXPECT_EQ(QXRowParts::defaultAvatar(c.user), QString::fromUtf8(c.avatar));
    }
    // The header height is a constant 55, even with no table view passed.
    EXPECT_EQ(MediaDetailHeaderInfoCell::rowHeightForObject(
                  nullptr, TableObjectItem<QXUser>::itemWithObject(makeUser(1))),
        55);
}

// The info line joins age, constellation name and level with spaces, and drops each part the user
// lacks. With no birthday and no constellation, only the level is left, still after a leading
// space; constellation 3 gives "白羊座".
TEST_F(MediaDetailRowsTest, TheInfoLineHasOnlyThePartsTheUserHas)
{
    QXUser nobody;
    nobody.setScore(0);
    const QString level = nobody.levelString();
    EXPECT_EQ(MediaDetailHeaderInfoCell::infoText(nobody), QStringLiteral(" ") + level);

    QXUser born;
    born.setBirthday(QDateTime(QDate(1990, 4, 2), QTime(0, 0)));
    born.setConstellation(3);
    EXPECT_EQ(MediaDetailHeaderInfoCell::infoText(born),
        born.ageString() + QStringLiteral(" 白羊座 ") + born.levelString());
    EXPECT_FALSE(born.ageString().isEmpty());
}

// Photos are scaled to a width of 300. For example, 600x400 becomes 300*400/600 = 200 and 400x800
// becomes 600. A zero width or height falls back to 200, and a very tall image is capped at
// kMaxPhotoHeight.
TEST_F(MediaDetailRowsTest, ThePictureRowTakesTheImagesHeightAndNeverAnUnusableOne)
{
    const struct
    {
        QSize size;
        int height;
    } images[] {
        { { 600, 400 }, 200 },
        { { 400, 800 }, 600 },
        { { 0, 500 }, 200 },
        { { 500, 0 }, 200 },
        { { 0, 0 }, 200 },
        { { 1, 100000 }, MediaDetailContentImageCell::kMaxPhotoHeight },
    };
    for (const auto& c : images) {
        SCOPED_TRACE(c.size.width());
        EXPECT_EQ(MediaDetailContentImageCell::photoHeightForImage(c.size), c.height);
    }

    auto item = std::make_shared<MediaDetailContentImageItem>();
    item->setImageURL(QStringLiteral("/media/p.jpg"));
    const auto rowHeight
        = [&] { return MediaDetailContentImageCell::rowHeightForObject(nullptr, item); };
    // The row is the photo height plus 10. With no delegate it uses the 200 fallback, giving 210.
    // A screen height of zero, below zero, NaN or infinite falls back the same way; 600 gives 610.
    EXPECT_EQ(rowHeight(), 210) << "no screen";
    item->setDelegate(&screen);
    for (const float height : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
             std::numeric_limits<float>::infinity() }) {
        screen.height = height;
        EXPECT_EQ(rowHeight(), 210) << height;
    }
    screen.height = 600;
    EXPECT_EQ(rowHeight(), 610);
}

TEST_F(MediaDetailRowsTest, ALoadedImageTellsTheScreenItsHeightOnce)
{
    auto item = std::make_shared<MediaDetailContentImageItem>();
    item->setImageURL(QStringLiteral("/media/p.jpg"));
    item->setDelegate(&screen);
    MediaDetailContentImageCell cell;
    cell.setObject(item);
    QXProgressImageView* photo = cell.photoView();
    ASSERT_NE(photo, nullptr);
    // Before any image arrives, the photo sits at x 10, 300 wide, with the 200 fallback height.
    EXPECT_EQ(photo->geometry(), QRect(10, 0, 300, 200));
    EXPECT_EQ(photo->imageDelegate(), &cell);
    EXPECT_EQ(photo->urlPath(), QXUtilities::imagePath(QStringLiteral("/media/p.jpg"), 6));

    // The loaded 400x800 image resizes the view to 300x600 at once. The delegate's refreshImage is
    // posted, so it only arrives when the posted events are delivered.
    cell.progressImageView(photo, QImage(400, 800, QImage::Format_RGB32));
    EXPECT_EQ(photo->geometry(), QRect(10, 0, 300, 600));
    // The screen hears of it on the next turn of the loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(screen.calls, QStringList { "refreshImage 600" });

    // The row redrawn at its new height gets the same image again: nothing more is asked.
    cell.setObject(item);
    EXPECT_EQ(photo->geometry(), QRect(10, 0, 300, 600));
    cell.progressImageView(photo, QImage(400, 800, QImage::Format_RGB32));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(screen.calls.size(), 1);

    // An image without width keeps a usable height.
    screen.calls.clear();
    screen.height = 0;
    // A null image has zero width, so the view drops back to 200 and the screen is told 200. The
    // row height is then 210, since the screen's height was set to 0.
    cell.progressImageView(photo, QImage());
    EXPECT_EQ(photo->geometry(), QRect(10, 0, 300, 200));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(screen.calls, QStringList { "refreshImage 200" });
    EXPECT_EQ(MediaDetailContentImageCell::rowHeightForObject(nullptr, item), 210);

    // A screen that went away cleared the view's delegate: nobody is told.
    screen.calls.clear();
    // With the view's delegate cleared, delivering posted events must reach nothing.
    photo->setImageDelegate(nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(screen.calls.isEmpty());
}

TEST_F(MediaDetailRowsTest, TheTextRowIsAsHighAsItsTextAndItsForm)
{
    const QString text
        = QStringLiteral("今天去了很远的地方，看到了很多很多的风景，心情特别好。").repeated(3);
    // Text is measured 300 wide in a plain row and 280 wide inside the frame, 10 points of padding
    // on each side. The narrower width can only keep or add lines, hence framed >= wide.
    const int wide = MediaDetailContentBodyCell::textSize(text, 300).height();
    const int framed = MediaDetailContentBodyCell::textSize(text, 280).height();
    ASSERT_GT(wide, 0);
    EXPECT_GE(framed, wide);
    const struct
    {
        const char* name;
        MediaDetailContentBodyItemPtr item;
        // Extras on top of the text: 10 for a plain row, 37 for a framed one, and 61 for a wall
        // post. 61 - 37 = 24 is the owner line, 17 to 41 in the layout test below. A wall post is
        // always measured at the framed width, even without a background. Empty text leaves only
        // the 10.
        qreal height;
    } cases[] {
        { "below a picture", bodyItem(text, false), wide + 10.0 },
        { "framed", bodyItem(text, true), framed + 37.0 },
        { "wall post", bodyItem(text, true, 3003), framed + 61.0 },
        { "wall post below a picture", bodyItem(text, false, 3003), framed + 61.0 },
        { "no text", bodyItem(QString(), false), 10.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaDetailContentBodyCell::rowHeightForObject(nullptr, c.item), c.height);
    }
}

TEST_F(MediaDetailRowsTest, AWallPostNamesTheWallsOwnerAboveItsText)
{
    MediaDetailContentBodyCell cell;
    // Lists the direct children of the owner line in order: a link as "text -> url", a plain label
    // as its text, and the menu image view as "icon".
    const auto lineParts = [&] {
        QStringList parts;
        for (QWidget* part :
            cell.wallpostTargetInfo()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (auto* link = qobject_cast<QXLinkLabel*>(part))
                parts << link->label()->text() + QStringLiteral(" -> ") + link->url();
            else if (auto* label = qobject_cast<Label*>(part))
                parts << label->text();
            else if (qobject_cast<QXMenuImageView*>(part))
                parts << QStringLiteral("icon");
        }
        return parts;
    };
    const MediaDetailContentBodyItemPtr wall = bodyItem(QStringLiteral("来踩踩"), true, 3003);
    cell.setObject(wall);
    const QSize size = MediaDetailContentBodyCell::textSize(QStringLiteral("来踩踩"), 280);
    EXPECT_EQ(lineParts(), (QStringList { "icon", "给", "墙主 -> qx://user/3003", "涂鸦" }));
    // The owner line sits inside the frame, 10 in from its edge at x 10, and 14 high; the text
    // starts below it at y 41.
    EXPECT_EQ(cell.wallpostTargetInfo()->geometry(), QRect(20, 17, 280, 14));
    EXPECT_TRUE(cell.contentBackground()->isVisibleTo(&cell));
    // The background height is size + 51: the text's top at 41, plus the text, plus 10 below.
    EXPECT_EQ(cell.contentBackground()->geometry(), QRect(10, 0, 300, size.height() + 51));
    EXPECT_EQ(cell.contentLabel()->geometry(), QRect(QPoint(20, 41), size));
    EXPECT_EQ(cell.contentLabel()->text(), QStringLiteral("来踩踩"));

    // The same row reused for a feeling and then for a photo's text.
    cell.setObject(bodyItem(QStringLiteral("开心"), true));
    EXPECT_TRUE(lineParts().isEmpty());
    EXPECT_EQ(cell.wallpostTargetInfo()->geometry(), QRect());
    EXPECT_TRUE(cell.contentBackground()->isVisibleTo(&cell));
    EXPECT_EQ(cell.contentLabel()->pos(), QPoint(20, 17));
    cell.setObject(bodyItem(QStringLiteral("开心"), false));
    EXPECT_FALSE(cell.contentBackground()->isVisibleTo(&cell));
    EXPECT_EQ(cell.contentLabel()->pos(), QPoint(10, 0));
}

TEST_F(MediaDetailRowsTest, TheFooterSaysWhenWhenceAndWhereAndOffersThePlace)
{
    auto medium = std::make_shared<QXMedia>();
    medium->setCreateTime(QDateTime::currentDateTime().addSecs(-3 * 3600));
    medium->setSource(7);
    MediaDetailFooterInfoCell cell;
    // The cell is sized to the 320 width first, so the right-aligned location button can be placed
    // when layoutIfNeeded runs.
    cell.resize(320, 22);
    cell.setObject(TableObjectItem<QXMedia>::itemWithObject(medium));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.createTimeLabel()->text(),
        QStringLiteral("发布于") + QXUtilities::formatedStringSinceDate(medium->createTime()));
    EXPECT_EQ(cell.deviceLabel()->text(), QStringLiteral("来自地球"));
    // With no location, the city text is empty and the place button stays hidden.
    EXPECT_TRUE(cell.cityLabel()->text().isEmpty());
    EXPECT_FALSE(cell.locationButton()->isVisibleTo(&cell));
    EXPECT_EQ(cell.createTimeLabel()->x(), 10);
    // QRect::right() is x + width - 1, so right() + 1 + 5 starts each label 5 points after the
    // previous one ends.
    EXPECT_EQ(cell.deviceLabel()->x(), cell.createTimeLabel()->geometry().right() + 1 + 5);

    auto place = std::make_shared<QXLocation>();
    place->setCity(QStringLiteral("北京"));
    medium->setLocation(place);
    cell.setObject(TableObjectItem<QXMedia>::itemWithObject(medium));
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.cityLabel()->text(), QStringLiteral("北京"));
    EXPECT_EQ(cell.cityLabel()->x(), cell.deviceLabel()->geometry().right() + 1 + 5);
    EXPECT_TRUE(cell.locationButton()->isVisibleTo(&cell));
    // Once a city exists the button is shown, 80 wide and flush to 10 points from the right edge
    // (320 - 10 - 80 = 230). The row is always 22 high.
    EXPECT_EQ(cell.locationButton()->geometry(), QRect(230, 0, 80, 22));
    EXPECT_EQ(MediaDetailFooterInfoCell::rowHeightForObject(
                  nullptr, TableObjectItem<QXMedia>::itemWithObject(medium)),
        22);
}

TEST_F(MediaDetailRowsTest, AMemberPagesTheCommentsAndOpensThePlaceAndTheWallsOwner)
{
    QJsonObject wallPost = detailtest::photoJson(kMediaDetailRowsMedium, QStringLiteral("来踩踩"));
    wallPost.remove("urlV3_1");
    // The served medium is a wall post: mediumType 2 with an owner and a city, so the owner line
    // and the place button both appear.
    wallPost.insert("mediumType", 2);
    wallPost.insert("owner", detailtest::userJson(3003, QStringLiteral("墙主")));
    wallPost.insert("location", QJsonObject { { "city", QStringLiteral("杭州") } });
    server.route("GET", QStringLiteral("media/%1.cn.json").arg(kMediaDetailRowsMedium),
        FakeServerReply::json(QJsonDocument(wallPost).toJson()));
    ServedComments served;
    // Thirty comments are served in pages; `pagesAsked` records each page request, which is what
    // the waits below count.
    served.setCount(30);
    server.route("GET", QStringLiteral("media/%1/comments.cn.json").arg(kMediaDetailRowsMedium),
        [&served](const FakeServerRequest& request) { return served.page(request); });

    auto* host = show(new HostScreen(&screen));
    // The first comment page marks the initial load; waitIdle then lets layout finish before the
    // window text is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return served.pagesAsked.size() == 1; }, 5000));
    waitIdle(host);
    for (const char* text : { "拍照的人", "来踩踩", "给", "涂鸦", "评论(30)", "杭州" })
        EXPECT_TRUE(driver->describeWindow().contains(QString::fromUtf8(text))) << text;

    ASSERT_TRUE(driver->tap(QStringLiteral("墙主")).ok) << str(driver->describeWindow());
    // Tapping the owner's name goes through the recording navigator, giving exactly that user's
    // URL.
    EXPECT_EQ(opened, QStringList { "qx://user/3003" });

    auto* source = qobject_cast<MediaDetailDataSource*>(host->dataSource());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->sections().size(), 3);
    // The list starts with three sections. Scrolling to the first row of the third brings the
    // load-more row into view.
    host->tableView()->scrollToRowAtIndexPath(
        IndexPath { 2, 0 }, TableView::ScrollPosition::Bottom);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return driver->isShowing(QStringLiteral("点击加载更多...")); }, 3000));
    ASSERT_TRUE(driver->tap(QStringLiteral("点击加载更多...")).ok) << str(driver->describeWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return served.pagesAsked.size() == 2; }, 5000));
    waitIdle(host);
    // After the second page arrives, all 30 comments are held and the list is down to two
    // sections, the load-more section gone.
    EXPECT_EQ(source->sections().size(), 2);
    EXPECT_EQ(source->mediaModel()->comments().size(), 30);

    // Back at the top, the footer's place button is tapped, and the test waits for a map screen to
    // be pushed onto the stack.
    host->tableView()->scrollToRowAtIndexPath(IndexPath { 0, 0 }, TableView::ScrollPosition::Top);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return driver->isShowing(QStringLiteral("地理位置")); }, 3000));
    ASSERT_TRUE(driver->tap(QStringLiteral("地理位置")).ok) << str(driver->describeWindow());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return qobject_cast<MapScanViewController*>(stack->topScreen()) != nullptr; }, 3000));
}

} // namespace
