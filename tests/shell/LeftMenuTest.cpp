/*
 * Tests for the menu container's side menu. One parameterised table checks
 * QXMenuViewDelegate::curveShift on its own. The LeftMenuTest fixture opens the container, taps
 * its menu button and clears any coach mark, then reads the menu's table, cells and chooser. The
 * fixture's shared `count` is what the fake notification center returns, so setting it before a
 * broadcast or before opening decides the messages badge. Chooser tests install screen factories
 * through MenuScreenHooks, open the menu, then tap polar points on the picker and read the alerts,
 * the panel state and the centre stack's depth.
 */
#include "MenuTestSupport.h"
#include "core/app/QXBroadcasts.h"
#include "platform/kit/Broadcasts.h"
#include "platform/kit/Label.h"
#include "shell/menu/MenuItemController.h"
#include "shell/menu/QXMenuDataSource.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/menu/QXMenuInfoCell.h"
#include "shell/menu/QXMenuLinkCell.h"
#include "shell/menu/QXMenuPublishPicker.h"
#include "shell/menu/QXMenuStyles.h"
#include "shell/menu/QXMenuViewDelegate.h"
#include "shell/widgets/QXBadgeView.h"
#include "tests/platform/kit/TouchTestSupport.h"

#include <QtMath>

namespace {

// One row's span in table coordinates (top, bottom), the table's vertical content offset, and the
// horizontal shift the row is expected to get.
struct CurveCase
{
    qreal top;
    qreal bottom;
    qreal offset;
    int shift;
};

class MenuCurveTest : public ::testing::TestWithParam<CurveCase>
{
};

// The expected shifts fit the floor of sqrt(110² − d²), where d is the gap between the row and a
// line at 253 plus the whole-point offset, and a gap under 25 counts as zero. So d = 75 gives
// 80.47, hence 80; d = 109 gives 14.8, hence 14; d = 25 gives 107.1, hence 107; any d of 110 or
// more gives 0.
TEST_P(MenuCurveTest, RowsFollowACircleOfRadius110AroundTheChooser)
{
    const CurveCase c = GetParam();
    EXPECT_EQ(QXMenuViewDelegate::curveShift(c.top, c.bottom, c.offset), c.shift)
        << c.top << ".." << c.bottom << " at " << c.offset;
}

// Every span is 50 high, like a menu row. In the last case the edges fall on half points: its top
// at 378.5 is 125.5 below the line, outside the circle, so its shift is 0.
INSTANTIATE_TEST_SUITE_P(Rows, MenuCurveTest,
    ::testing::Values(CurveCase { 228, 278, 0, 110 }, // straddles the line 253
        CurveCase { 253, 303, 0, 110 }, // top on the line: d = 0
        CurveCase { 178, 228, 0, 107 }, // bottom 25 above: not level, d = 25
        CurveCase { 179, 229, 0, 110 }, // bottom 24 above: counts as level
        CurveCase { 278, 328, 0, 107 }, // top 25 below
        CurveCase { 328, 378, 0, 80 }, // d = 75
        CurveCase { 363, 413, 0, 0 }, // d = 110: on the circle's edge
        CurveCase { 362, 412, 0, 14 }, // d = 109
        CurveCase { 78, 128, 0, 0 }, // far above
        CurveCase { 78, 128, 30.9, 0 }, // offset cut to 30: line 283, d = 155
        CurveCase { 278, 328, 30.9, 110 }, // now level with the line
        CurveCase { 378.5, 428.5, 0, 0 }));

// The menu of an open container, its table and rows.
class LeftMenuTest : public MenuTestFixture
{
protected:
    // Returns null when the container does not open, so callers ASSERT on it. A coach mark may
    // cover the menu the first time it opens; it is cleared before settling so that later taps
    // reach the rows. m_main keeps the container for table() and cellAt().
    MenuItemController* openMenu()
    {
        m_main = openMain();
        if (!m_main)
            return nullptr;
        tapMenuButton();
        dismissCoachMark();
        settle();
        return m_main->menuItemController();
    }

    // Reads through m_main on every call, so openMenu() or openMain() must have run first.
    TableView* table() { return m_main->menuItemController()->tableView(); }

    // Row 0 is the profile row and the destinations start at 1. The cast gives null when the cell
    // at that row is of another class or has not been made.
    template <class Cell> Cell* cellAt(int row)
    {
        return qobject_cast<Cell*>(table()->cellForRowAtIndexPath(IndexPath { 0, row }));
    }

    // A QPointer, so it turns null instead of dangling when the container is freed.
    QPointer<MenuViewController> m_main;
};

// Eight items in one section: the signed-in member's row, then seven destinations. The chooser is
// a 240 square at x = -110, so its centre lies at x 10 and y 133 + 120 = 253, the same 253 as the
// curve's line when the table is not scrolled.
TEST_F(LeftMenuTest, ShowsTheProfileRowAndSevenDestinationsOnTheDarkList)
{
    MenuItemController* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->geometry(), QRect(0, 0, 276, 460));
    ASSERT_EQ(menu->items().size(), 8);
    EXPECT_EQ(menu->menuDataSource()->sections().size(), 1);
    EXPECT_EQ(menu->menuDataSource()->titleForHeaderInSection(0), "duv");
    EXPECT_EQ(menu->menuDataSource()->sections().first().items, menu->items())
        << "the list shows exactly the menu's rows";
    const QStringList texts = { "新鲜事", "活动站", "vez", "身边咕友", "好友圈", "消息", "设置" };
    const QStringList subtitles = { "分享快乐", "有什么好玩的", "大杂烩", "周边的咕友", "你的好友",
        "聊天与@me", "咕咕设置" };
    const QStringList urls
        = { "qx://main/feeds", "qx://main/activity", "qx://main/square", "qx://nearby/grid/switch",
              "qx://user/me/friends/list", "qx://message/switch", "qx://main/setting" };
    // The cell row is i + 1 because row 0 is the profile row; the items list is indexed the same
    // way.
    for (int i = 0; i < texts.size(); ++i) {
        auto* cell = cellAt<QXMenuLinkCell>(i + 1);
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->nameLabel()->text(), texts.at(i));
        EXPECT_EQ(cell->descLabel()->text(), subtitles.at(i));
        auto item = std::dynamic_pointer_cast<QXMenuLinkItem>(menu->items().at(i + 1));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->url(), urls.at(i));
        EXPECT_EQ(table()->rectForRowAtIndexPath(IndexPath { 0, i + 1 }).height(), 50);
    }
    // The fixture set gender 1, which gives the male default avatar.
    auto* info = cellAt<QXMenuInfoCell>(0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nameLabel()->text(), "小明");
    EXPECT_EQ(info->descLabel()->text(), "今天也要开心");
    EXPECT_EQ(info->iconView()->defaultImage(), "common-avatar-male.png");
    EXPECT_EQ(info->iconView()->geometry(), QRect(10, 7, 35, 35));
    EXPECT_EQ(
        std::dynamic_pointer_cast<QXMenuInfoItem>(menu->items().at(0))->url(), "qx://user/1001");
    EXPECT_EQ(table()->rectForHeaderInSection(0).height(), 28);
    EXPECT_EQ(table()->backgroundColor(), QColor(66, 66, 66));
    EXPECT_FALSE(table()->separatorColor().isValid());
    EXPECT_EQ(menu->picker()->geometry(), QRect(-110, 133, 240, 240));
}

TEST_F(LeftMenuTest, DestinationRowsCurveAroundTheChooserAndFollowTheScroll)
{
    openMenu();
    // Rows 1..7 lie at 78, 128, ... 378 below the 28-point header.
    const int expected[] = { 0, 80, 107, 110, 107, 80, 0 };
    // Row r spans 28 + 50r to 78 + 50r. Row 2 (128..178) is 75 above 253, so its shift is 80; row
    // 4 (228..278) straddles the line, so its shift is 110. The row rect starts at the shift, and
    // the content view starts 30 further in; both end at 270 (s + 30 + 240 − s).
    for (int row = 1; row <= 7; ++row) {
        auto* cell = cellAt<QXMenuLinkCell>(row);
        ASSERT_TRUE(cell && cell->curveShift()) << row;
        const int s = expected[row - 1];
        EXPECT_EQ(*cell->curveShift(), s) << row;
        EXPECT_EQ(cell->rowRect(), QRect(s, 0, 270 - s, 50)) << row;
        EXPECT_EQ(cell->contentView()->geometry(), QRect(s + 30, 0, 240 - s, 50)) << row;
    }
    // Row 0 must still be the info cell, which is not among the curved rows.
    EXPECT_FALSE(cellAt<QXMenuInfoCell>(0) == nullptr) << "the profile row is no link cell";

    // Scrolling 30 points moves the line to 283. Row 5 (278..328) now straddles it, and row 1
    // (78..128) is 155 above it and stays flat. Events are processed so the cells lay out again
    // before they are read.
    table()->setContentOffset(QPointF(0, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(*cellAt<QXMenuLinkCell>(5)->curveShift(), 110) << "line now at 283";
    EXPECT_EQ(*cellAt<QXMenuLinkCell>(1)->curveShift(), 0);
    // Back at offset 0, row 4 (228..278) straddles 253 again.
    table()->setContentOffset(QPointF(0, 0));
    EXPECT_EQ(*cellAt<QXMenuLinkCell>(4)->curveShift(), 110);
}

// Each of the three broadcasts makes the menu ask the fake center for `count`. The badge shows
// that count, not the "7" posted with it, and a count of 0 hides the badge.
TEST_F(LeftMenuTest, TheMessagesBadgeFollowsTheUnreadTotal)
{
    MenuItemController* menu = openMenu();
    auto badge
        = [this] { return cellAt<QXMenuLinkCell>(QXMenuDataSource::RowMessage)->badgeView(); };
    EXPECT_FALSE(badge()->isVisible()) << "nothing unread: no badge";
    for (const QLatin1String name : { QXBroadcasts::kReceiveChattingMessage.name(),
             QXBroadcasts::kAtMeChange.name(), QXBroadcasts::kFriendsRelationChange.name() }) {
        *count = 3;
        Broadcasts::post(name, QStringLiteral("7"));
        EXPECT_TRUE(badge()->isVisible()) << name.data();
        EXPECT_EQ(badge()->title(), "3") << name.data();
        EXPECT_EQ(badge()->height(), 19);
        EXPECT_GE(badge()->width(), 23);
        *count = 0;
        Broadcasts::post(name);
        EXPECT_FALSE(badge()->isVisible()) << name.data();
    }
    *count = 12;
    // updateBadgeInfo reads the count again directly, with no broadcast.
    menu->updateBadgeInfo();
    EXPECT_EQ(badge()->title(), "12");
    // right() + 1 because QRect::right is inclusive. The badge ends 10 points in from the cell's
    // right edge and is centred on the 50-point row, at y 25.
    const QRect inRow = badge()->geometry();
    EXPECT_EQ(inRow.right() + 1, badge()->parentWidget()->width() - 10);
    EXPECT_EQ(inRow.center().y(), 25);
}

// Tapping 新鲜事 closes the menu, and the count then changes to 5 with no broadcast. Reopening must
// ask the center, as its second call after hideNotificationBar, and row 6, the messages row, must
// show 5.
TEST_F(LeftMenuTest, OpeningTheMenuAlwaysRefreshesTheBadgeFirst)
{
    MenuItemController* menu = openMenu();
    tap(QStringLiteral("新鲜事"));
    *count = 5;
    calls->clear();
    tapMenuButton();
    EXPECT_EQ(calls->value(1), "checkNotificationCount");
    EXPECT_EQ(cellAt<QXMenuLinkCell>(6)->badgeView()->title(), "5");
    EXPECT_TRUE(menu->isVisible());
}

// The broadcast carries the signed-in id 1001, and the header row redraws while the menu stays
// open. Gender 0 gives the female avatar.
TEST_F(LeftMenuTest, AProfileUpdateRedrawsTheHeaderRowWithoutReopening)
{
    openMenu();
    AppAccount& account = AppAccount::account();
    account.setNickname(QStringLiteral("阿花"));
    account.setSignature(QStringLiteral("新的签名"));
    account.setGender(0);
    QXBroadcasts::kProfileUpdate.post(1001);
    auto* info = cellAt<QXMenuInfoCell>(0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nameLabel()->text(), "阿花");
    EXPECT_EQ(info->descLabel()->text(), "新的签名");
    EXPECT_EQ(info->iconView()->defaultImage(), "common-avatar-female.png");
    EXPECT_TRUE(driver->isShowing(QStringLiteral("阿花")));
}

TEST_F(LeftMenuTest, AProfileSavedBeforeTheMenuFirstOpensShowsWhenItOpens)
{
    // The main screen is up, its menu's rows made, the menu never opened.
    m_main = openMain();
    ASSERT_TRUE(m_main);
    settle();
    AppAccount::account().setNickname(QStringLiteral("阿花"));
    QXBroadcasts::kProfileUpdate.post(1001);
    // The profile broadcast came while the menu had never been shown; the new name must still
    // appear once it opens. openMenu calls openMain again before tapping the menu button.
    openMenu();
    auto* info = cellAt<QXMenuInfoCell>(0);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nameLabel()->text(), "阿花");
}

TEST_F(LeftMenuTest, TheProfileRowSelectsTheOwnProfileLikeAnyRowSelectsItsDestination)
{
    openMenu();
    tap(QStringLiteral("小明"));
    EXPECT_EQ(m_main->selectedIndex(), 0);
    EXPECT_EQ(m_main->panelState(), SidePanelContainer::PanelState::Closed);
    EXPECT_EQ(m_main->centerController()->rootScreen()->title(), "个人主页");
}

// Where a finger lands on the chooser: `degrees` around its centre, `distance` out.
struct ChooserCase
{
    // Also used as the generated test name.
    const char* name;
    // Converted to radians for qCos and qSin. Because y grows downward, positive angles point
    // below the disc's centre.
    qreal degrees;
    qreal distance;
    bool authenticated;
    int composeType; // -1: no compose screen
    // Whether the shared alert manager is expected to hold exactly one alert after the tap.
    bool asksForAuthentication;
};

class LeftMenuChooserTest : public LeftMenuTest, public ::testing::WithParamInterface<ChooserCase>
{
};

TEST_P(LeftMenuChooserTest, EachSectorOpensItsComposeScreenOverTheCentre)
{
    const ChooserCase c = GetParam();
    AppAccount::account().setIsAdvanceAuthenticate(c.authenticated);
    QList<int> made;
    MenuScreenHooks::setPostScreenFactory([&made](MenuViewController* controller, int type) {
        EXPECT_TRUE(controller);
        made.append(type);
        return std::make_unique<StandInScreen>(QStringLiteral("compose %1").arg(type));
    });
    MenuItemController* menu = openMenu();
    NavigationStack* centre = m_main->centerController();

    const qreal angle = qDegreesToRadians(c.degrees);
    const QPointF centreOfDisc(120, 120);
    touch::tap(
        menu->picker(), centreOfDisc + QPointF(c.distance * qCos(angle), c.distance * qSin(angle)));
    settle();

    if (c.composeType >= 0) {
        EXPECT_EQ(made, QList<int>({ c.composeType }));
        EXPECT_EQ(centre->count(), 2);
        EXPECT_EQ(centre->topScreen()->title(), QStringLiteral("compose %1").arg(c.composeType));
        EXPECT_EQ(m_main->panelState(), SidePanelContainer::PanelState::Closed);
    } else {
        EXPECT_TRUE(made.isEmpty());
        EXPECT_EQ(centre->count(), 1);
        EXPECT_EQ(m_main->panelState(), SidePanelContainer::PanelState::Open);
    }
    // Only the unauthenticated event case expects the alert. After 取消 the panel stays open and the
    // centre still holds one screen.
    const bool asked = QXAlertViewManager::sharedAlertViewManager()->count() == 1;
    EXPECT_EQ(asked, c.asksForAuthentication);
    if (asked) {
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return driver->isShowing(QStringLiteral("需要手机号码认证才能组织活动")); }));
        tap(QStringLiteral("取消"));
        (void)QTest::qWaitFor(
            [] { return QXAlertViewManager::sharedAlertViewManager()->count() == 0; }, 2000);
        settle();
        EXPECT_EQ(m_main->panelState(), SidePanelContainer::PanelState::Open)
            << "取消 changes nothing";
        EXPECT_EQ(centre->count(), 1);
    }
}

// The last argument names each instance after ChooserCase::name.
INSTANTIATE_TEST_SUITE_P(Sectors, LeftMenuChooserTest,
    ::testing::Values(ChooserCase { "Photo", 0, 70, false, QXPostTypePhoto, false },
        ChooserCase { "Mood", -72, 70, false, QXPostTypeMood, false },
        ChooserCase { "EventAuthenticated", 72, 70, true, QXPostTypeEvent, false },
        ChooserCase { "EventAsksForAuthentication", 72, 70, false, -1, true },
        ChooserCase { "InsideTheRing", 0, 30, false, -1, false },
        ChooserCase { "OutsideTheRing", 0, 104, false, -1, false },
        ChooserCase { "OnABorder", 36, 70, false, -1, false }),
    [](const ::testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.name); });

// A tap 72° round and 70 out lands in the event sector. Unauthenticated, it first asks; 认证 then
// opens the phone screen from the factory onto the centre and closes the panel.
TEST_F(LeftMenuTest, ConfirmingAuthenticationOpensThePhoneScreenOverTheCentre)
{
    AppAccount::account().setIsAdvanceAuthenticate(false);
    int made = 0;
    MenuScreenHooks::setPhoneAuthentScreenFactory([&made](MenuViewController*) {
        ++made;
        return std::make_unique<StandInScreen>(QStringLiteral("phone"));
    });
    MenuItemController* menu = openMenu();
    touch::tap(menu->picker(),
        QPointF(
            120 + 70 * qCos(qDegreesToRadians(72.0)), 120 + 70 * qSin(qDegreesToRadians(72.0))));
    ASSERT_TRUE(QTest::qWaitFor([this] { return driver->isShowing(QStringLiteral("认证")); }));
    tap(QStringLiteral("认证"));
    // Waits up to 3 seconds for the phone screen to be pushed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_main->centerController()->count() == 2; }, 3000));
    settle();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(m_main->centerController()->topScreen()->title(), "phone");
    EXPECT_EQ(m_main->panelState(), SidePanelContainer::PanelState::Closed);
}

// No post-screen factory is set in this test. (190, 120) is the Photo point, and the panel must
// stay open with the centre unchanged.
TEST_F(LeftMenuTest, WithoutComposeScreensTheChooserLeavesTheMenuAsItWas)
{
    MenuItemController* menu = openMenu();
    touch::tap(menu->picker(), QPointF(190, 120));
    settle();
    EXPECT_EQ(m_main->panelState(), SidePanelContainer::PanelState::Open);
    EXPECT_EQ(m_main->centerController()->count(), 1);
}

// Every name that QXMenuStyles lists must resolve in the global sheet. The background name
// resolves as the grey the table uses; the rest resolve as styles found by selector.
TEST_F(LeftMenuTest, MenuStylesAreInTheGlobalSheet)
{
    StyleSheet& sheet = StyleSheet::globalStyleSheet();
    for (const QString& name : QXMenuStyles::names()) {
        if (name == QLatin1String(QXMenuStyles::kMenuBackgroundColor)) {
            EXPECT_EQ(sheet.colorNamed(name), QColor(66, 66, 66));
        } else {
            EXPECT_TRUE(sheet.styleWithSelector(name)) << name.toStdString();
        }
    }
}

// A count of 3 before opening makes the badge show. Both pictures are kept as files for viewing.
TEST_F(LeftMenuTest, ScreenshotOfTheMenuLooksLikeTheMenu)
{
    *count = 3;
    MenuItemController* menu = openMenu();
    ASSERT_TRUE(menu);
    const QImage shot = window->grabImage();
    keepPicture(shot, QStringLiteral("left-menu.png"));
    keepPicture(menu->grab().toImage(), QStringLiteral("left-menu-panel.png"));
    // The badge's red shows at the messages row's right end.
    auto* badge = cellAt<QXMenuLinkCell>(6)->badgeView();
    // The sample point is 6 left of and 3 below the badge's centre, mapped into window
    // coordinates; a red badge gives high red and low green there.
    const QPoint inWindow = badge->mapTo(window.get(), badge->rect().center() + QPoint(-6, 3));
    const QColor red(shot.pixel(inWindow));
    EXPECT_GT(red.red(), 150) << inWindow.x() << "," << inWindow.y();
    EXPECT_LT(red.green(), 120);
}

} // namespace
