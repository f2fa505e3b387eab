/*
 * Checks QXBaseTableViewCell: where its avatar, top line and badge sit, which default avatar and
 * badge it shows for a user's gender and authentication flags, how prepareForReuse and a null user
 * clear the previous user, and that an avatar tap opens that user's profile. The fixture registers
 * a profile screen factory with AppMap that only records the requested id and opens nothing, then
 * sizes the cell to 320 × 70 and shows it.
 */
#include "shell/list/QXBaseTableViewCell.h"

#include "core/navigation/AppMap.h"
#include "platform/kit/Screen.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QTest>

namespace {

// Builds a user with the given id, gender and authentication flags; the avatar path is made from
// the id, e.g. 3 → "avatar/3.jpg".
QXUserPtr makeUser(qint64 id, int gender, bool primary = false, bool advance = false)
{
    auto user = std::make_shared<QXUser>();
    user->setId(id);
    user->setGender(gender);
    user->setAvatar(QStringLiteral("avatar/%1.jpg").arg(id));
    user->setIsPrimaryAuthenticate(primary);
    user->setIsAdvanceAuthenticate(advance);
    return user;
}

class QXBaseTableViewCellTest : public ShellStyleTest
{
protected:
    void SetUp() override
    {
        ShellStyleTest::SetUp();
        // The map is loaded before the profile screen is registered. The factory returns nullptr,
        // so a tap opens nothing, and openedProfiles records which id was asked for.
        AppMap::map()->loadMap();
        // The profile screen is not built here: record the id and open nothing.
        AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                openedProfiles.append(id);
                return nullptr;
            });
        cell.resize(320, 70);
        cell.show();
    }

    void TearDown() override { ShellStyleTest::TearDown(); }

    void tapAvatar()
    {
        QWidget* avatar = cell.myAvatar();
        // Clicks the centre of the avatar widget, as a finger tap would.
        QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
    }

    QList<qint64> openedProfiles;
    QXBaseTableViewCell cell;
};

TEST_F(QXBaseTableViewCellTest, BuildsTheAvatarFrameAndTimelineAtTheirPlaces)
{
    // The 50 × 50 avatar sits at (10, 10). The top line runs from x = 70 to the right edge (320 −
    // 70 = 250 wide), and the 20 × 20 badge at (45, 45) overlaps the avatar's lower-right corner,
    // which ends at 60.
    EXPECT_EQ(cell.myAvatar()->geometry(), QRect(10, 10, 50, 50));
    EXPECT_EQ(cell.topLine()->geometry(), QRect(70, 0, 250, 2));
    EXPECT_EQ(cell.badgeView()->geometry(), QRect(45, 45, 20, 20));
    EXPECT_EQ(cell.tag(), QXBaseTableViewCell::kCellTag);
    EXPECT_EQ(cell.selectionStyle(), TableCell::SelectionStyle::None);
    EXPECT_EQ(QXBaseTableViewCell::rowHeightForObject(nullptr, nullptr), 70);
}

TEST_F(QXBaseTableViewCellTest, AvatarDefaultAndBadgeFollowTheUser)
{
    struct Case
    {
        int gender;
        bool primary;
        bool advance;
        const char* defaultImage;
        const char* badge;
    };
    // Gender 1 gets the male default and every other gender shown gets the female one. Advance
    // authentication gives the golden badge even when primary is also set; primary alone gives
    // silver; neither gives no badge.
    const Case cases[] = {
        { 1, false, false, "common-avatar-male.png", "" },
        { 0, true, false, "common-avatar-female.png", "profile_badge_silver.png" },
        { 2, true, true, "common-avatar-female.png", "profile_badge_golden.png" },
        { 7, false, true, "common-avatar-female.png", "profile_badge_golden.png" },
    };
    for (const Case& c : cases) {
        cell.updateCellWithUser(makeUser(3, c.gender, c.primary, c.advance), 70);
        ASSERT_TRUE(cell.avatarImageView()) << c.gender;
        EXPECT_EQ(cell.avatarImageView()->defaultImage(), c.defaultImage) << c.gender;
        EXPECT_EQ(cell.badgeView()->imageName(), c.badge) << c.gender;
        // Updating the same cell again must not stack pictures: exactly one QXMenuIconView stays
        // in the avatar.
        EXPECT_EQ(cell.myAvatar()->contentView()->findChildren<QXMenuIconView*>().size(), 1)
            << "one picture at a time";
    }
}

TEST_F(QXBaseTableViewCellTest, AReusedRowNeverShowsThePreviousUser)
{
    cell.updateCellWithUser(makeUser(11, 1, false, true), 70);
    cell.hideCellTopLineView();
    ASSERT_EQ(cell.userId(), 11);

    // Reuse resets the id to 0, drops the image view, clears the badge and shows the top line
    // again.
    cell.prepareForReuse();
    EXPECT_EQ(cell.userId(), 0);
    EXPECT_EQ(cell.avatarImageView(), nullptr);
    EXPECT_TRUE(cell.badgeView()->imageName().isEmpty());
    EXPECT_FALSE(cell.topLine()->isHidden());

    // A row without a user keeps nothing of the last one either, and its tap opens nothing.
    cell.updateCellWithUser(makeUser(12, 1, false, true), 70);
    // A null user after a real one clears everything as reuse does, while the row height of 90
    // still sizes the vertical line. With the id at 0, the tap opens no profile.
    cell.updateCellWithUser(nullptr, 90);
    EXPECT_EQ(cell.userId(), 0);
    EXPECT_EQ(cell.avatarImageView(), nullptr);
    EXPECT_TRUE(cell.badgeView()->imageName().isEmpty());
    EXPECT_EQ(cell.verticalLine()->height(), 90);
    tapAvatar();
    EXPECT_TRUE(openedProfiles.isEmpty());
}

TEST_F(QXBaseTableViewCellTest, UpdatingShowsTheTopLineAgainAndStretchesTheTimeline)
{
    cell.hideCellTopLineView();
    EXPECT_TRUE(cell.topLine()->isHidden());
    cell.updateCellWithUser(makeUser(4, 1), 120);
    EXPECT_FALSE(cell.topLine()->isHidden());
    // The vertical line is 2 points wide at x = 70 and spans the full row height of 120.
    EXPECT_EQ(cell.verticalLine()->geometry(), QRect(70, 0, 2, 120));
}

TEST_F(QXBaseTableViewCellTest, ATapOnTheAvatarOpensThatUsersProfile)
{
    cell.updateCellWithUser(makeUser(42, 1), 70);
    tapAvatar();
    cell.updateCellWithUser(makeUser(43, 0), 70);
    tapAvatar();
    // Each tap opens the user the cell shows at that moment, in the order tapped.
    EXPECT_EQ(openedProfiles, QList<qint64>({ 42, 43 }));
}

} // namespace
