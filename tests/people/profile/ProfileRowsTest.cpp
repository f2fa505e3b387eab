/*
 * Tests the profile screen's table rows: header, relation buttons, details, the scrolling tile
 * strip and the margin row. Most tests build a cell directly from a user item and check its texts,
 * visibility and geometry. Others open a full profile screen against the fake server and check the
 * names the recording screen collects. The `shown` helper sizes a cell to its own row height at
 * 320 wide, binds the item and lays it out, so positions are settled before any check. Reuse is
 * tested by calling prepareForReuse and then setObject on the same cell, and checking that nothing
 * of the previous user survives.
 */
#include "core/model/QXLocation.h"
#include "people/profile/ProfileDetailsCell.h"
#include "people/profile/ProfileFunctionCell.h"
#include "people/profile/ProfileHeaderInfoCell.h"
#include "people/profile/ProfileMarginCell.h"
#include "people/profile/ProfileScrollButtonCell.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/TableStringItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/HorizontalScrollView.h"
#include "platform/kit/Label.h"
#include "platform/kit/MapView.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"
#include "tests/people/profile/ProfileTestSupport.h"

#include <QDir>
#include <optional>

namespace {

using Tile = ProfileScrollButtonCell::Tile;

// Builds a bare user whose nickname is a fixed prefix followed by the id, so a test can derive the
// expected name from the id alone. All other fields keep their defaults.
QXUserPtr makeUser(qint64 id)
{
    auto user = std::make_shared<QXUser>();
    user->setId(id);
    user->setNickname(QStringLiteral("小明%1").arg(id));
    return user;
}

// Wraps a user into a row item of the given type. In these tests type 1 feeds the header cell, 3
// the details cell and 4 the tile strip. The third argument is true here, while the build-count
// test calls the factory directly with false.
TableItemPtr item(const QXUserPtr& user, int type)
{
    return ProfileUserCellItem::itemWithUser(user, type, true);
}

// Resizes before binding so the cell lays out at its final width. The height comes from the
// class's static row height with no table. layoutIfNeeded runs any pending layout now, so geometry
// can be read at once.
template <class Cell> std::unique_ptr<Cell> shown(const TableItemPtr& object)
{
    auto cell = std::make_unique<Cell>();
    cell->resize(320, int(Cell::rowHeightForObject(nullptr, object)));
    cell->setObject(object);
    cell->layoutIfNeeded();
    return cell;
}

// Maps each tile, in the given order, to its button's x. An ascending result such as 10, 95, 180
// proves both the order and the 85-pixel pitch.
QList<int> tileLefts(const ProfileScrollButtonCell& cell, const QList<Tile>& tiles)
{
    QList<int> lefts;
    for (Tile tile : tiles)
        lefts << cell.tileButton(tile)->x();
    return lefts;
}

} // namespace

// The account lists decide each user's relation. Id 2 is a friend, 3 has been invited, 4 has an
// incoming invitation, 5 is in no list and kOwnId is the viewer.
TEST_F(ProfileTest, RelationRowPerRelation)
{
    AppAccount& account = AppAccount::account();
    account.setFriendsId({ 2 });
    account.setFriendsInvitedId({ 3 });
    account.setFriendsUnapprovedId({ 4 });
    struct Case
    {
        const char* name;
        qint64 id;
        QString left;
        bool leftEnabled;
        qreal height;
        QColor leftTitle;
    };
    const QColor gray(160, 160, 160);
    // Every non-invitation case gets a 30-high row with two 145-wide halves: 10 + 145 + 10 = 165
    // for the right half, and 165 + 145 = 310 leaves a 10 margin in 320. Only the stranger's left
    // title is green; the invited case's button is disabled.
    for (const Case& c : { Case { "self", kOwnId, "修改资料", true, 30, gray },
             Case { "friend", 2, "聊天", true, 30, gray },
             Case { "invited", 3, "已经邀请", false, 30, gray },
             Case { "stranger", 5, "加为好友", true, 30, QColor(126, 169, 123) } }) {
        SCOPED_TRACE(c.name);
        const TableItemPtr row = item(makeUser(c.id), ProfileUserCellItem::kRelationButtons);
        EXPECT_EQ(ProfileFunctionCell::rowHeightForObject(nullptr, row), c.height);
        auto cell = shown<ProfileFunctionCell>(row);
        ASSERT_TRUE(cell->leftButton());
        EXPECT_EQ(cell->leftButton()->title(), c.left);
        EXPECT_EQ(cell->leftButton()->isEnabled(), c.leftEnabled);
        EXPECT_EQ(cell->leftButton()->titleColor(), c.leftTitle);
        EXPECT_EQ(cell->rightButton()->titleColor(), gray);
        EXPECT_EQ(cell->leftButton()->geometry(), QRect(10, 0, 145, 30));
        EXPECT_EQ(cell->rightButton()->title(), QStringLiteral("涂鸦"));
        EXPECT_EQ(cell->rightButton()->geometry(), QRect(165, 0, 145, 30));
        EXPECT_FALSE(cell->acceptButton());
    }

    // An incoming invitation changes the row's layout and height to 122.5. There is no left
    // button. Ignore and accept are 44x50 at the right edge (212 + 44 = 256, 256 + 44 = 300), and
    // the right button spans 300 at y 92, below them.
    const TableItemPtr invitation = item(makeUser(4), ProfileUserCellItem::kRelationButtons);
    EXPECT_EQ(ProfileFunctionCell::rowHeightForObject(nullptr, invitation), 122.5);
    auto cell = shown<ProfileFunctionCell>(invitation);
    EXPECT_FALSE(cell->leftButton());
    EXPECT_EQ(cell->ignoreButton()->geometry(), QRect(256, 20, 44, 50));
    EXPECT_EQ(cell->acceptButton()->geometry(), QRect(212, 20, 44, 50));
    EXPECT_EQ(cell->rightButton()->geometry(), QRect(10, 92, 300, 30));
    EXPECT_EQ(cell->rightButton()->title(), QStringLiteral("涂鸦"));

    // Shown again for a stranger, the same cell keeps nothing of the invitation.
    cell->prepareForReuse();
    // Layout is not forced here, because the checks only read titles and whether the buttons
    // exist.
    cell->setObject(item(makeUser(5), ProfileUserCellItem::kRelationButtons));
    EXPECT_FALSE(cell->acceptButton());
    EXPECT_FALSE(cell->ignoreButton());
    EXPECT_EQ(cell->leftButton()->title(), QStringLiteral("加为好友"));
}

// These heights do not depend on the user: 158 for the header, 99 for the tile strip and 20 for
// the margin row. The margin row takes a plain string item rather than a user item.
TEST_F(ProfileTest, FixedRowHeights)
{
    const QXUserPtr user = makeUser(5);
    EXPECT_EQ(ProfileHeaderInfoCell::rowHeightForObject(nullptr, item(user, 1)), 158);
    EXPECT_EQ(ProfileScrollButtonCell::rowHeightForObject(nullptr, item(user, 4)), 99);
    EXPECT_EQ(ProfileMarginCell::rowHeightForObject(
                  nullptr, TableStringItem::itemWithString(QStringLiteral("Margin"))),
        20);
}

TEST_F(ProfileTest, HeaderShowsTheUserAndAReusedHeaderKeepsNothingOfThePreviousOne)
{
    // This first user has both authentications, a picture and a background. The second user only
    // sets a gender, so every check after reuse expects an empty or hidden value.
    const QXUserPtr first = makeUser(5);
    first->setGender(1);
    first->setIsAdvanceAuthenticate(true);
    first->setIsPrimaryAuthenticate(true);
    first->setAvatar(QStringLiteral("/a/5.jpg"));
    first->setBackground(QStringLiteral("/b/5.jpg"));
    first->setScore(1);
    auto cell = shown<ProfileHeaderInfoCell>(item(first, 1));
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("小明5"));
    EXPECT_EQ(cell->badgeView()->imageName(), QStringLiteral("profile_badge_golden.png"));
    // With a badge the name starts at x 35; without one it starts at 10, as checked after reuse.
    EXPECT_EQ(cell->nameLabel()->x(), 35);
    EXPECT_EQ(cell->genderView()->imageName(), QStringLiteral("profile_gender_male.png"));
    EXPECT_FALSE(cell->avatarImageView()->urlPath().isEmpty());
    EXPECT_EQ(cell->avatarButton()->geometry(), QRect(250, 87, 60, 60));
    // The change-background button is hidden because user 5 is not the viewer.
    EXPECT_FALSE(cell->changeBackgroundButton()->isVisibleTo(cell.get()));
    EXPECT_FALSE(cell->backgroundImageView()->urlPath().isEmpty());

    const QXUserPtr second = makeUser(6);
    second->setGender(2);
    cell->prepareForReuse();
    cell->setObject(item(second, 1));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->nameLabel()->text(), QStringLiteral("小明6"));
    EXPECT_TRUE(cell->badgeView()->imageName().isEmpty());
    EXPECT_FALSE(cell->badgeView()->isVisibleTo(cell.get()));
    EXPECT_EQ(cell->nameLabel()->x(), 10);
    EXPECT_TRUE(cell->genderView()->imageName().isEmpty());
    EXPECT_TRUE(cell->avatarImageView()->urlPath().isEmpty());
    EXPECT_TRUE(cell->backgroundImageView()->urlPath().isEmpty());
    // The expected text comes from levelString itself, so the test does not fix its format.
    EXPECT_EQ(cell->infoLabel()->text(), second->levelString());
}

TEST_F(ProfileTest, HeaderPicturesAndBadges)
{
    struct Case
    {
        const char* name;
        bool primary;
        bool advance;
        QString badge;
    };
    // Advance authentication alone gives the golden badge, primary alone the silver one, and
    // neither gives no image name.
    for (const Case& c : { Case { "both", true, true, "profile_badge_golden.png" },
             Case { "phone", false, true, "profile_badge_golden.png" },
             Case { "mail", true, false, "profile_badge_silver.png" },
             Case { "none", false, false, "" } }) {
        SCOPED_TRACE(c.name);
        const QXUserPtr user = makeUser(5);
        user->setIsPrimaryAuthenticate(c.primary);
        user->setIsAdvanceAuthenticate(c.advance);
        EXPECT_EQ(shown<ProfileHeaderInfoCell>(item(user, 1))->badgeView()->imageName(), c.badge);
    }
    // Without a background the second default shows and nothing loads.
    EXPECT_EQ(ProfileHeaderInfoCell::loginTimeColor(0), QColor(126, 169, 123));
    // Argument 0 gives the green color and 3 the light gray; other values are not pinned here.
    EXPECT_EQ(ProfileHeaderInfoCell::loginTimeColor(3), QColor(204, 204, 204));

    // The own profile: both pictures can be changed.
    const QXUserPtr own = makeUser(kOwnId);
    // On the own profile the background button covers the whole 320x117 top. The avatar button
    // grows to 60x75 at y 79, which is 15 taller and 8 higher than the 60x60 at y 87 used for
    // others.
    auto cell = shown<ProfileHeaderInfoCell>(item(own, 1));
    ASSERT_TRUE(cell->changeBackgroundButton()->isVisibleTo(cell.get()));
    EXPECT_EQ(cell->changeBackgroundButton()->geometry(), QRect(0, 0, 320, 117));
    EXPECT_EQ(cell->avatarButton()->geometry(), QRect(250, 79, 60, 75));
    // The pointer is kept to prove that reuse keeps the same avatar widget instead of recreating
    // it.
    const QWidget* const button = cell->avatarButton();

    // The same header reused for another user keeps its buttons and hides the marks.
    cell->prepareForReuse();
    // Between prepareForReuse and the next setObject the avatar button stays hidden.
    EXPECT_FALSE(cell->avatarButton()->isVisibleTo(cell.get()));
    cell->setObject(item(makeUser(5), 1));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->avatarButton(), button);
    EXPECT_TRUE(cell->avatarButton()->isVisibleTo(cell.get()));
    EXPECT_FALSE(cell->changeBackgroundButton()->isVisibleTo(cell.get()));
    EXPECT_EQ(cell->avatarButton()->geometry(), QRect(250, 87, 60, 60));
}

TEST_F(ProfileTest, DetailsLinesAndHeight)
{
    // With no location the place line shows the default text, and the signature and tags lines are
    // hidden. The row height is then the place line's height, but never less than 12.
    const QXUserPtr user = makeUser(5);
    auto cell = shown<ProfileDetailsCell>(item(user, 3));
    EXPECT_EQ(cell->locationLabel()->text(), QStringLiteral("来自火星"));
    EXPECT_FALSE(cell->signatureView()->isVisibleTo(cell.get()));
    EXPECT_FALSE(cell->tagsView()->isVisibleTo(cell.get()));
    const int place = ProfileDetailsCell::valueHeight(QStringLiteral("来自火星"));
    EXPECT_EQ(ProfileDetailsCell::rowHeightForObject(nullptr, item(user, 3)), std::max(12, place));

    auto location = std::make_shared<QXLocation>();
    location->setCity(QStringLiteral("北京"));
    location->setStreet(QStringLiteral("朝阳路"));
    user->setLocation(location);
    user->setSignature(QStringLiteral("很长的签名，").repeated(8));
    user->setTags(QStringLiteral("旅行,摄影"));
    const int signature = ProfileDetailsCell::valueHeight(user->signature());
    const int tags = ProfileDetailsCell::valueHeight(user->tags());
    EXPECT_GT(signature, tags); // wrapped onto more lines
    // Each visible line above the place line adds its own height plus a 10 gap, in the order
    // signature, tags, place.
    EXPECT_EQ(ProfileDetailsCell::rowHeightForObject(nullptr, item(user, 3)),
        signature + 10 + tags + 10 + std::max(12, place));
    // Assigning the new cell destroys the previous one, so the old cell's widgets are not used
    // after this point.
    cell = shown<ProfileDetailsCell>(item(user, 3));
    EXPECT_EQ(cell->locationLabel()->text(), QStringLiteral("北京朝阳路"));
    EXPECT_EQ(cell->signatureView()->y(), 0);
    EXPECT_EQ(cell->tagsView()->y(), signature + 10);
    EXPECT_EQ(cell->locationView()->y(), signature + 10 + tags + 10);

    location->setStreet(QString());
    // placeText joins city and street with no separator; with the street cleared, only the city is
    // left.
    EXPECT_EQ(ProfileDetailsCell::placeText(*user), QStringLiteral("北京"));
}

TEST_F(ProfileTest, TilesOrderCountsAndCaps)
{
    const QXUserPtr user = makeUser(5);
    user->setCreatePhotosSize(7);
    user->setCreateEmotionsSize(0);
    user->setPublishEventsSize(2);
    user->setFriendsSize(9);
    QStringList faces;
    for (int i = 0; i < 9; ++i)
        faces << QStringLiteral("/f/%1.jpg").arg(i);
    user->setFriendsThumbnailUrl(faces);
    user->setActiveThumbnail(QStringLiteral("/e/1.jpg"));
    auto cell = shown<ProfileScrollButtonCell>(item(user, 4));
    // Six tiles at an 85 pitch starting at 10 give a content width of 6 × 85 + 10 = 520. The
    // scroll view sits 2 below the row's top and fills the remaining 97 of the 99-high row.
    EXPECT_EQ(cell->scrollView()->contentWidth(), 520);
    EXPECT_EQ(cell->scrollView()->geometry(), QRect(0, 2, 320, 97));

    // tileOrder(false) is the order for someone else's profile.
    const QList<Tile> other = ProfileScrollButtonCell::tileOrder(false);
    EXPECT_EQ(other,
        (QList<Tile> { Tile::Photos, Tile::Feelings, Tile::Activities, Tile::Footprints,
            Tile::Friends, Tile::Visiters }));
    EXPECT_EQ(tileLefts(*cell, other), (QList<int> { 10, 95, 180, 265, 350, 435 }));
    // Counted tiles show their count in parentheses, even when it is zero. Footprints and visitors
    // show no count.
    EXPECT_EQ(cell->captionLabel(Tile::Photos)->text(), QStringLiteral("照片(7)"));
    EXPECT_EQ(cell->captionLabel(Tile::Feelings)->text(), QStringLiteral("心情(0)"));
    EXPECT_EQ(cell->captionLabel(Tile::Activities)->text(), QStringLiteral("活动(2)"));
    EXPECT_EQ(cell->captionLabel(Tile::Friends)->text(), QStringLiteral("好友(9)"));
    EXPECT_EQ(cell->captionLabel(Tile::Footprints)->text(), QStringLiteral("足迹"));
    EXPECT_EQ(cell->captionLabel(Tile::Visiters)->text(), QStringLiteral("访客"));

    // No feeling: says so; the latest event is its picture, never its path as text.
    const auto texts = [&](Tile tile) {
        QStringList found;
        for (Label* label : cell->tileButton(tile)->contentView()->findChildren<Label*>())
            found << label->text();
        return found;
    };
    // With no feeling, the feelings tile's only label is the placeholder text. The activities tile
    // has no label at all.
    EXPECT_EQ(texts(Tile::Feelings), QStringList { "暂无心情" });
    EXPECT_TRUE(texts(Tile::Activities).isEmpty());
    const auto pictures = [&](Tile tile) {
        return cell->tileButton(tile)->contentView()->findChildren<UrlImageView*>();
    };
    // Compared by containment only, so the check does not depend on how the view builds its full
    // URL.
    ASSERT_EQ(pictures(Tile::Activities).size(), 1);
    EXPECT_TRUE(pictures(Tile::Activities).first()->urlPath().contains(QStringLiteral("/e/1")));

    // Six faces at most, the first six paths.
    const QList<UrlImageView*> friends = pictures(Tile::Friends);
    // Nine faces are supplied and six are shown, taken from the front of the list.
    ASSERT_EQ(friends.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(friends.at(i)->urlPath().contains(QStringLiteral("/f/%1").arg(i))) << i;
    // The fifth face sits at 25,25 in 25-pixel cells, which fits a grid with three faces per row:
    // index 4 is in column 1, row 1.
    EXPECT_EQ(friends.at(4)->geometry(), QRect(25, 25, 25, 25));

    // The own profile starts with its visitors and ends with its footprints.
    auto own = shown<ProfileScrollButtonCell>(item(makeUser(kOwnId), 4));
    // The own profile's order puts visitors first and footprints last, using the same six
    // positions.
    EXPECT_EQ(tileLefts(*own,
                  { Tile::Visiters, Tile::Photos, Tile::Feelings, Tile::Activities, Tile::Friends,
                      Tile::Footprints }),
        (QList<int> { 10, 95, 180, 265, 350, 435 }));
}

TEST_F(ProfileTest, TheFeelingsTileShowsTheLatestFeelingsWords)
{
    const QXUserPtr user = makeUser(5);
    user->setCreateEmotionsSize(4);
    // The surrounding spaces are trimmed and the newline becomes one space. The label allows up to
    // three lines.
    user->setFeelingThumbnail(QStringLiteral("  今天去爬山了，\n风很大  "));
    auto cell = shown<ProfileScrollButtonCell>(item(user, 4));
    const QList<Label*> labels
        = cell->tileButton(Tile::Feelings)->contentView()->findChildren<Label*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first()->text(), QStringLiteral("今天去爬山了， 风很大"));
    EXPECT_TRUE(labels.first()->isVisibleTo(cell.get()));
    EXPECT_EQ(labels.first()->numberOfLines(), 3);
    EXPECT_EQ(cell->captionLabel(Tile::Feelings)->text(), QStringLiteral("心情(4)"));
}

// The footprint setting here works as follows: 0 is open to all, 1 is friends only, 2 is nobody,
// and the owner always sees their own. The footprints button is enabled exactly when the map is
// built.
TEST_F(ProfileTest, FootprintsMapOnlyWherePrivacyAllows)
{
    AppAccount::account().setFriendsId({ 2 });
    struct Case
    {
        const char* name;
        qint64 id;
        int privacy;
        bool map;
    };
    for (const Case& c :
        { Case { "stranger, open", 5, 0, true }, Case { "stranger, friends only", 5, 1, false },
            Case { "friend, friends only", 2, 1, true }, Case { "friend, nobody", 2, 2, false },
            Case { "own, nobody", kOwnId, 2, true } }) {
        SCOPED_TRACE(c.name);
        const QXUserPtr user = makeUser(c.id);
        auto settings = std::make_shared<QXSetting>();
        settings->setFootprint(c.privacy);
        user->setSettings(settings);
        auto location = std::make_shared<QXLocation>();
        location->setLatitude(39.9);
        location->setLongitude(116.4);
        user->setLocation(location);
        auto cell = shown<ProfileScrollButtonCell>(item(user, 4));
        EXPECT_EQ(cell->mapView() != nullptr, c.map);
        EXPECT_EQ(cell->tileButton(Tile::Footprints)->isEnabled(), c.map);
        if (MapView* map = cell->mapView()) {
            EXPECT_TRUE(map->isMiniMode());
            // The mini map extends past the tile by starting at negative offsets; it is 115x90 at
            // -20,-8.
            EXPECT_EQ(map->geometry(), QRect(-20, -8, 115, 90));
            ASSERT_EQ(map->pins().size(), 1);
            EXPECT_EQ(map->pins().first().coordinate, (MapCoordinate { 39.9, 116.4 }));
        }
    }
}

// The server leaves another member's position out for a viewer the member does not show
// it to, and 0,0 is nobody's place: the profile then shows no place of him, neither a pin
// at 0,0 on the footprints tile nor an empty or "(null)" place line.
TEST_F(ProfileTest, AProfileWithoutAPositionShowsNoBogusPlace)
{
    // 6 is a friend by the list kept here, which the server no longer counts.
    AppAccount::account().setFriendsId({ 6 });
    // One location has a place but no coordinate, and the other has a 0,0 coordinate. In all four
    // cases the test expects no map and the default place line.
    const QJsonObject province { { "country", "中国" }, { "state", "北京" } };
    QJsonObject nowhere = province;
    nowhere.insert(
        QStringLiteral("coordinate"), QJsonObject { { "latitude", 0 }, { "longitude", 0 } });
    struct Case
    {
        const char* name;
        qint64 id;
        int privacy;
        std::optional<QJsonObject> location;
        bool tileOpens;
    };
    const Case cases[] = {
        { "a stranger's, friends only", 5, 1, province, false },
        { "a friend's by the old list, friends only", 6, 1, province, true },
        { "never located, open to all", 5, 0, nowhere, true },
        { "no location at all, open to all", 5, 0, std::nullopt, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // userJson has no tags and its signature is a fixed prefix plus the id. That is why the
        // place line is expected right after the signature line plus the 10 gap.
        QJsonObject user = userJson(c.id, QStringLiteral("远方的人"));
        user.insert(QStringLiteral("settings"), QJsonObject { { "footprint", c.privacy } });
        if (c.location)
            user.insert(QStringLiteral("location"), *c.location);
        // Stored before the screen opens, so the fake server answers this id with this JSON.
        profiles.insert(c.id, user);
        RecordingProfileScreen* screen = showProfile(c.id);
        TableView* table = screen->tableView();
        ProfileDetailsCell* details = nullptr;
        ProfileScrollButtonCell* tiles = nullptr;
        // The top of the profile shows both rows.
        table->scrollToRowAtIndexPath(IndexPath { 0, 0 }, TableView::ScrollPosition::Top);
        QCoreApplication::processEvents();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            TableCell* cell = table->cellForRowAtIndexPath(IndexPath { 0, row });
            details = details ? details : qobject_cast<ProfileDetailsCell*>(cell);
            tiles = tiles ? tiles : qobject_cast<ProfileScrollButtonCell*>(cell);
        }
        ASSERT_TRUE(details);
        ASSERT_TRUE(tiles);
        EXPECT_EQ(details->locationLabel()->text(), QStringLiteral("来自火星"));
        EXPECT_TRUE(details->locationView()->isVisibleTo(details));
        EXPECT_EQ(details->locationView()->y(),
            ProfileDetailsCell::valueHeight(QStringLiteral("签名%1").arg(c.id)) + 10);
        EXPECT_EQ(tiles->mapView(), nullptr);
        // Whether the tile opens depends only on privacy and the locally kept friend list, never
        // on whether there is a position.
        EXPECT_EQ(tiles->tileButton(Tile::Footprints)->isEnabled(), c.tileOpens);
        EXPECT_EQ(tiles->captionLabel(Tile::Footprints)->text(), QStringLiteral("足迹"));
        const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            // The strip moved on to show the footprints tile.
            tiles->scrollView()->setContentOffset(tiles->tileButton(Tile::Footprints)->x() - 95);
            QCoreApplication::processEvents();
            EXPECT_TRUE(m_window->grabPng(
                QDir(dir).filePath(QStringLiteral("profile-no-place-%1-%2%3.png")
                                       .arg(c.id)
                                       .arg(c.privacy)
                                       .arg(c.location ? QString() : QStringLiteral("-none")))));
        }
    }
}

TEST_F(ProfileTest, TilesAreBuiltForANewCellOrItemButNotWhenShownAgain)
{
    const QXUserPtr user = makeUser(5);
    const TableItemPtr first = item(user, 4);
    auto cell = shown<ProfileScrollButtonCell>(first);
    // Showing the strip builds it once and marks neither the user nor the item as modified.
    EXPECT_EQ(cell->buildCount(), 1);
    EXPECT_FALSE(user->isModified());
    EXPECT_FALSE(ProfileUserCellItem::of(first)->isModified());

    cell->prepareForReuse();
    cell->setObject(first);
    // Rebinding the same item after reuse keeps the existing build.
    EXPECT_EQ(cell->buildCount(), 1);

    // A new cell for the same row (the old one left the pool) still shows the strip.
    auto fresh = shown<ProfileScrollButtonCell>(first);
    EXPECT_EQ(fresh->buildCount(), 1);
    // User 5 has no photos set, so the caption shows zero.
    EXPECT_EQ(fresh->captionLabel(Tile::Photos)->text(), QStringLiteral("照片(0)"));

    // Another user's row in the same cell.
    const QXUserPtr other = makeUser(6);
    other->setCreatePhotosSize(4);
    auto second = ProfileUserCellItem::itemWithUser(other, 4, false);
    cell->setObject(second);
    // A different item triggers a rebuild and shows the new count.
    EXPECT_EQ(cell->buildCount(), 2);
    EXPECT_EQ(cell->captionLabel(Tile::Photos)->text(), QStringLiteral("照片(4)"));
}

TEST_F(ProfileTest, RowsInAScreenCallTheScreen)
{
    AppAccount::account().setFriendsUnapprovedId({ 4 });
    // User 4 is in the unapproved list, so the profile shows the invitation layout and six rows in
    // section 0. Row 1 holds the relation buttons.
    RecordingProfileScreen* screen = showProfile(4);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 6);

    ASSERT_TRUE(m_driver->tap(QStringLiteral("涂鸦")).ok);
    auto* buttons = qobject_cast<ProfileFunctionCell*>(
        screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, 1 }));
    ASSERT_TRUE(buttons);
    // Each invitation button disables itself once clicked.
    QTest::mouseClick(buttons->acceptButton(), Qt::LeftButton);
    EXPECT_FALSE(buttons->acceptButton()->isEnabled());
    QTest::mouseClick(buttons->ignoreButton(), Qt::LeftButton);
    EXPECT_FALSE(buttons->ignoreButton()->isEnabled());
    EXPECT_EQ(
        screen->calls, (QStringList { "showWallPostCompose", "acceptFriend", "declineFriend" }));

    screen->calls.clear();
    screen->tableView()->scrollToRowAtIndexPath(
        IndexPath { 0, 5 }, TableView::ScrollPosition::Bottom);
    // userJson gives three photos, so the caption ends in 3. Scrolling to the last row first puts
    // the strip on screen so it can be tapped by its title.
    ASSERT_TRUE(m_driver->tap(QStringLiteral("照片(3)")).ok);
    screen->tableView()->scrollToRowAtIndexPath(IndexPath { 0, 0 }, TableView::ScrollPosition::Top);
    auto* header = qobject_cast<ProfileHeaderInfoCell*>(
        screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, 0 }));
    ASSERT_TRUE(header);
    // Even on someone else's profile, this avatar click is recorded as selectAvatar.
    QTest::mouseClick(header->avatarButton(), Qt::LeftButton);
    EXPECT_EQ(screen->calls, (QStringList { "showAlbumList", "selectAvatar" }));
}

TEST_F(ProfileTest, AStrangersAddButtonIsDisabledOnTheTouch)
{
    RecordingProfileScreen* screen = showProfile(5);
    // After the first tap the add button is disabled. The second tap reports failure and adds no
    // call.
    ASSERT_TRUE(m_driver->tap(QStringLiteral("加为好友")).ok);
    EXPECT_EQ(screen->calls, QStringList { "addFriend" });
    EXPECT_FALSE(m_driver->tap(QStringLiteral("加为好友")).ok);
    EXPECT_EQ(screen->calls, QStringList { "addFriend" });
}

// Saves the rows for a person to look at when DUV_SCREENSHOT_DIR is set.
TEST_F(ProfileTest, RowsAsAPersonSeesThem)
{
    // User 4 gets a full profile, and a copy with the own id makes the own profile look the same.
    QJsonObject rich = userJson(4, QStringLiteral("晴天小猪"));
    rich.insert(QStringLiteral("tags"), QStringLiteral("旅行,摄影,美食"));
    rich.insert(QStringLiteral("signature"),
        QStringLiteral("今天也要开开心心地出门，看看这个城市的每一个角落。"));
    rich.insert(QStringLiteral("birthday"), QStringLiteral("1988-10-02"));
    rich.insert(QStringLiteral("score"), 300);
    rich.insert(QStringLiteral("isPrimaryAuthenticate"), 1);
    rich.insert(QStringLiteral("location"),
        QJsonObject { { "city", "北京" }, { "street", "朝阳路" },
            { "coordinate", QJsonObject { { "latitude", 39.9 }, { "longitude", 116.4 } } } });
    profiles.insert(4, rich);
    QJsonObject own = rich;
    own.insert(QStringLiteral("id"), kOwnId);
    profiles.insert(kOwnId, own);
    AppAccount::account().setFriendsUnapprovedId({ 4 });
    // Three viewpoints are captured: an incoming invitation (4), a stranger with the default JSON
    // (5) and the own profile.
    for (const qint64 id : { qint64(4), qint64(5), kOwnId }) {
        RecordingProfileScreen* screen = showProfile(id);
        const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(m_window->grabPng(
                QDir(dir).filePath(QStringLiteral("profile-%1-top.png").arg(id))));
            // Section 1 holds the wall, so scrolling to its first row captures the posts.
            screen->tableView()->scrollToRowAtIndexPath(
                IndexPath { 1, 0 }, TableView::ScrollPosition::Bottom);
            QCoreApplication::processEvents();
            EXPECT_TRUE(m_window->grabPng(
                QDir(dir).filePath(QStringLiteral("profile-%1-wall.png").arg(id))));
        }
    }
}
