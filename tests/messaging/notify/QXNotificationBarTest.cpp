#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "shell/widgets/QXBadgeView.h"
#include "shell/widgets/QXLinkLabel.h"
#include "tests/messaging/notify/NotifyTestSupport.h"

#include <cstdlib>

using namespace notifytest;

namespace {

// Text colour of a line that links somewhere.
const QColor kWhite(248, 248, 248);
// Text colour of a line whose count is zero and which links nowhere.
const QColor kGrey(177, 176, 179);

struct CountCase
{
    // Passed to setDetailCount in this order.
    int atMe, invite, message;
    const char* badge; // empty: hidden
    const char* first;
    bool firstLinked;
    const char* second;
    bool secondLinked;
};

class NotificationBarTest : public NotifyTest
{
protected:
    // The list screens the two lines open, standing in for the real ones.
    void registerLists()
    {
        AppMap::map()->registerScreen(
            QStringLiteral("AtMeListViewController"), [](qint64) -> std::unique_ptr<Screen> {
                return std::make_unique<StandInScreen>(QStringLiteral("@me"));
            });
        AppMap::map()->registerScreen(
            QStringLiteral("MessageViewController"), [](qint64) -> std::unique_ptr<Screen> {
                return std::make_unique<StandInScreen>(QStringLiteral("私信"));
            });
    }

    static void touch(QWidget* widget, QPoint at = {})
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QCoreApplication::processEvents();
    }

    static bool isUp(QWidget* widget)
    {
        // "Up" means placed in a parent and visible; after hiding, the bar and the panel are taken
        // out of their parent.
        return widget && widget->parentWidget() && widget->isVisible();
    }
};

} // namespace

TEST_F(NotificationBarTest, CountsBecomeTheBadgeAndTheTwoLines)
{
    // The badge is the sum of the three counts (3 + 2 + 5 = 10) and is hidden at 0. The first line
    // links to item 1 when the @me count is above zero. The second line names invites only when
    // there are some, and links to item 2 when invites or messages are above zero.
    const CountCase cases[] = {
        { 0, 0, 0, "", "0条通知", false, "0条未读聊天信息", false },
        { 0, 0, 4, "4", "0条通知", false, "4条未读聊天信息", true },
        { 1, 1, 0, "2", "1条通知", true, "1个好友邀请/0条未读聊天信息", true },
        { 3, 2, 5, "10", "3条通知", true, "2个好友邀请/5条未读聊天信息", true },
    };
    // One bar goes through every row, so each row also checks that the previous row's output is
    // replaced.
    QXNotificationBar bar;
    for (const CountCase& c : cases) {
        bar.setDetailCount(c.atMe, c.invite, c.message);
        SCOPED_TRACE(c.second);
        const bool badgeShown = *c.badge != 0;
        EXPECT_EQ(bar.badgeView()->isVisibleTo(&bar), badgeShown);
        if (badgeShown) {
            EXPECT_EQ(bar.badgeView()->title(), QString::fromUtf8(c.badge));
        }
        EXPECT_EQ(bar.firstLineLabel()->label()->text(), QString::fromUtf8(c.first));
        EXPECT_EQ(bar.firstLineLabel()->label()->textColor(), c.firstLinked ? kWhite : kGrey);
        EXPECT_EQ(bar.firstLineLabel()->url(),
            c.firstLinked ? QStringLiteral("qx://notification/tappedItem/1") : QString());
        EXPECT_EQ(bar.secondLineLabel()->label()->text(), QString::fromUtf8(c.second));
        EXPECT_EQ(bar.secondLineLabel()->label()->textColor(), c.secondLinked ? kWhite : kGrey);
        EXPECT_EQ(bar.secondLineLabel()->url(),
            c.secondLinked ? QStringLiteral("qx://notification/tappedItem/2") : QString());
    }
}

TEST_F(NotificationBarTest, ShowsInOneScreenAtATimeAndHidesWithItsPanel)
{
    openMain();
    Screen* feed = QXNotificationCenter::topScreen();
    ASSERT_NE(feed, nullptr);
    QXNotificationBar* bar = this->bar();

    // With the bar not yet shown, asking for the panel does nothing.
    bar->showDetail();
    EXPECT_FALSE(bar->isShownNotificationDetail()) << "no panel without the bar";

    bar->showInViewController(feed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(isUp(bar));
    EXPECT_EQ(Animator::opacity(bar), 1.0);
    StandInScreen other(QStringLiteral("别处"));
    // While shown, a request to show it on another screen is ignored.
    bar->showInViewController(&other);
    EXPECT_EQ(bar->currentViewController(), feed) << "stays where it was shown";

    bar->showDetail();
    QWidget* panel = bar->notificationDetailView();
    EXPECT_TRUE(isUp(panel));
    EXPECT_EQ(panel->pos(), QPoint(10, 40));

    // hide lets go of the screen at once; removal from the parent waits until the slide has run,
    // which processEvents lets happen.
    bar->hide();
    EXPECT_EQ(bar->currentViewController(), nullptr) << "the screen is let go at once";
    EXPECT_FALSE(bar->isShownNotificationDetail());
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->parentWidget(), nullptr) << "taken out once it has slid up";
    EXPECT_EQ(panel->parentWidget(), nullptr);

    // Hidden and shown again before the slide ended: it comes back whole.
    bar->showInViewController(feed);
    bar->hide();
    bar->showInViewController(feed);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(isUp(bar));
    EXPECT_EQ(Animator::opacity(bar), 1.0);
    EXPECT_EQ(bar->pos(), QPoint(90, 0));
}

TEST_F(NotificationBarTest, ATouchTogglesThePanelAndALineOpensItsList)
{
    registerLists();
    openMain();
    // One unapproved request plus one @me notice; as the first notice, it drops the panel by
    // itself.
    AppAccount::account().setFriendsUnapprovedId({ 8008 });
    center()->didReceiveEvent(QXServerEventAtMe, 9009);
    QXNotificationBar* bar = this->bar();
    ASSERT_TRUE(bar->isShownNotificationDetail()) << "the first notice drops it";

    // A touch on the bar toggles the panel; the close button only closes it.
    touch(bar);
    EXPECT_FALSE(bar->isShownNotificationDetail());
    touch(bar);
    ASSERT_TRUE(bar->isShownNotificationDetail());
    touch(bar->closeButton());
    EXPECT_FALSE(bar->isShownNotificationDetail());

    touch(bar);
    // The @me line is linked at count 1; once the list screen opens, the panel closes.
    touch(bar->firstLineLabel());
    settle();
    EXPECT_EQ(
        AppMap::map()->navigator()->currentStack()->topScreen()->title(), QStringLiteral("@me"));
    EXPECT_FALSE(bar->isShownNotificationDetail());
}

TEST_F(NotificationBarTest, TheSecondLineOpensTheConversations)
{
    registerLists();
    openMain();
    // A stranger's message leaves the @me count at 0, so the first line has no route and a touch
    // on it is ignored.
    receive(kStranger);
    QXNotificationBar* bar = this->bar();
    ASSERT_TRUE(bar->isShownNotificationDetail());
    EXPECT_TRUE(bar->firstLineLabel()->url().isEmpty());
    touch(bar->firstLineLabel());
    EXPECT_TRUE(bar->isShownNotificationDetail()) << "a line at zero is no link";

    touch(bar->secondLineLabel());
    settle();
    EXPECT_EQ(
        AppMap::map()->navigator()->currentStack()->topScreen()->title(), QStringLiteral("私信"));
}

TEST_F(NotificationBarTest, TheTabIsOneRedFromEdgeToEdge)
{
    // The picture centred in the bar must not bring a red of its own: no seam where it
    // ends. Rows above and below the bell, across the whole width, are one colour.
    QXNotificationBar* bar = this->bar();
    // A bar that is not on screen is sized to its constants before it is grabbed.
    bar->resize(QXNotificationBar::kWidth, QXNotificationBar::kHeight);
    const QImage shot = bar->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    // The reference colour near the top-left corner; points are scaled by the device pixel ratio
    // to address real pixels.
    const QColor edge = shot.pixelColor(QPoint(2, 3) * dpr);
    for (const int y : { 3, QXNotificationBar::kHeight - 3 }) {
        // Every fourth pixel across both rows must lie within a summed RGB difference of 6 from
        // the reference.
        for (int x = 2; x < QXNotificationBar::kWidth - 2; x += 4) {
            const QColor seen = shot.pixelColor(QPoint(x, y) * dpr);
            EXPECT_LE(std::abs(seen.red() - edge.red()) + std::abs(seen.green() - edge.green())
                    + std::abs(seen.blue() - edge.blue()),
                6)
                << x << "," << y;
        }
    }
}

TEST_F(NotificationBarTest, TheBadgeSitsOnTheBellsCorner)
{
    // Where the drawn picture ends, centred in the bar.
    const QPixmap bell = ImageLoader::shared().pixmap(QStringLiteral("notificationBarBG.png"));
    ASSERT_FALSE(bell.isNull());
    const QSize size = bell.size() / bell.devicePixelRatio();
    // The bottom-right of the picture centred in the bar: for instance, a 100x30 picture in a
    // 140x42 bar ends at (120, 36), putting the badge at (100, 16).
    const QPoint corner((QXNotificationBar::kWidth + size.width()) / 2,
        (QXNotificationBar::kHeight + size.height()) / 2);
    QXNotificationBar bar;
    EXPECT_EQ(bar.badgeView()->pos(), corner - QPoint(20, 20));
}
