#include "messaging/notify/QXNotificationCenterHook.h"
#include "platform/kit/Label.h"
#include "platform/kit/ModalPresenter.h"
#include "shell/tabs/QXTabBar.h"
#include "shell/tabs/QXTabBarController.h"
#include "shell/widgets/QXBadgeView.h"
#include "shell/widgets/QXLinkLabel.h"
#include "tests/messaging/notify/NotifyTestSupport.h"

using namespace notifytest;

namespace notifytest {

// Stand-ins for screens the center tells apart by kind.
class ChattingViewController final : public Screen
{
    Q_OBJECT
    Q_PROPERTY(qint64 userId READ userId CONSTANT)

public:
    explicit ChattingViewController(qint64 userId)
        : m_userId(userId)
    {
        setTitle(QStringLiteral("聊天"));
    }
    [[nodiscard]] qint64 userId() const { return m_userId; }

private:
    qint64 m_userId;
};

class QXPostController final : public Screen
{
    Q_OBJECT

public:
    QXPostController() { setTitle(QStringLiteral("发布")); }
};

class MessageSwitchViewController final : public QXTabBarController
{
    Q_OBJECT

public:
    // Two tabs; tab 0 gets the @me badge, tab 1 the requests-plus-unread badge.
    MessageSwitchViewController()
    {
        setTitle(QStringLiteral("消息"));
        auto* atMe = new StandInScreen(QStringLiteral("@me"));
        auto* list = new StandInScreen(QStringLiteral("聊天"));
        setViewControllers({ atMe, list });
    }
};

} // namespace notifytest

namespace {

class NotificationCenterTest : public NotifyTest
{
protected:
    // The screen on top of the centre stack.
    static Screen* top() { return QXNotificationCenter::topScreen(); }

    void push(Screen* screen)
    {
        // Takes ownership of the raw pointer; settle lets the center react to the new top screen.
        AppMap::map()->navigator()->currentStack()->push(std::unique_ptr<Screen>(screen), false);
        settle();
    }
};

// The account, count, logs and dirty flag expected after a single event.
struct EventCase
{
    QXServerEventType type;
    qint64 user;
    QSet<qint64> friends, invited, unapproved;
    int friendsSize;
    int atMe;
    QStringList broadcasts;
    bool sound;
    bool dirty;
};

} // namespace

// Per the table: a request adds the sender to the unapproved set; an acceptance moves them from
// invited to friends, raises the size and the @me count, and clears the encounter; a decline or an
// end removes the id silently; user ids of 0 or below, or the member's own 1001, change nothing.
TEST_F(NotificationCenterTest, FriendEventsKeepTheBookkeepingAndTellWhoListens)
{
    // Before each event: friends {2002} (size 1), a request sent to 3003 and 4004.
    const EventCase cases[] = {
        { QXServerEventFriendRequest, 5005, { 2002 }, { 3003, 4004 }, { 5005 }, 1, 0,
            { "relation 5005" }, true, true },
        { QXServerEventFriendAccepted, 3003, { 2002, 3003 }, { 4004 }, {}, 2, 1,
            { "relation 3003", "atMe 3003" }, true, false },
        // Already a friend: the count stays, the @me count still grows.
        { QXServerEventFriendAccepted, 2002, { 2002 }, { 3003, 4004 }, {}, 1, 1,
            { "relation 2002", "atMe 2002" }, true, false },
        { QXServerEventFriendDeclined, 4004, { 2002 }, { 3003 }, {}, 1, 0, { "relation 4004" },
            false, false },
        { QXServerEventFriendEnded, 2002, {}, { 3003, 4004 }, {}, 0, 0, { "relation 2002" }, false,
            false },
        // Not a friend: nothing to take off, the broadcast goes all the same.
        { QXServerEventFriendEnded, 7007, { 2002 }, { 3003, 4004 }, {}, 1, 0, { "relation 7007" },
            false, false },
        { QXServerEventAtMe, 6006, { 2002 }, { 3003, 4004 }, {}, 1, 1, { "atMe 6006" }, true,
            false },
        { QXServerEventNone, 6006, { 2002 }, { 3003, 4004 }, {}, 1, 0, {}, false, false },
        { QXServerEventType(7), 6006, { 2002 }, { 3003, 4004 }, {}, 1, 0, {}, false, false },
        // An event naming no real user changes nothing.
        { QXServerEventFriendRequest, 0, { 2002 }, { 3003, 4004 }, {}, 1, 0, {}, false, false },
        { QXServerEventFriendAccepted, -4, { 2002 }, { 3003, 4004 }, {}, 1, 0, {}, false, false },
        // Nor does one naming the member himself.
        { QXServerEventFriendRequest, 1001, { 2002 }, { 3003, 4004 }, {}, 1, 0, {}, false, false },
        { QXServerEventFriendAccepted, 1001, { 2002 }, { 3003, 4004 }, {}, 1, 0, {}, false, false },
        { QXServerEventAtMe, 1001, { 2002 }, { 3003, 4004 }, {}, 1, 0, {}, false, false },
    };
    for (const EventCase& c : cases) {
        // A fresh center and a fresh account for each row, so the @me count starts at 0.
        QXNotificationCenter::cleanup();
        AppAccount& account = AppAccount::account();
        account.setFriendsId({ 2002 });
        account.setFriendsSize(1);
        account.setFriendsInvitedId({ 3003, 4004 });
        account.setFriendsUnapprovedId({});
        // 3003 starts as an encounter, so the acceptance row can check that it is removed.
        account.addEncounterId(3003);
        // The center is created before the logs are cleared, so nothing it sends while starting up
        // is counted.
        center();
        broadcasts->clear();
        sounds->clear();

        center()->didReceiveEvent(c.type, c.user);

        SCOPED_TRACE(testing::Message() << "event " << int(c.type) << " from " << c.user);
        EXPECT_EQ(account.friendsId(), c.friends);
        EXPECT_EQ(account.friendsInvitedId(), c.invited);
        EXPECT_EQ(account.friendsUnapprovedId(), c.unapproved);
        EXPECT_EQ(account.friendsSize(), c.friendsSize);
        EXPECT_EQ(center()->atMeCount(), c.atMe);
        EXPECT_EQ(*broadcasts, c.broadcasts);
        EXPECT_EQ(*sounds, c.sound ? QStringList { "play 3" } : QStringList {});
        EXPECT_EQ(center()->isMessageListDirty(), c.dirty);
        if (c.type == QXServerEventFriendAccepted && c.user > 0) {
            EXPECT_FALSE(account.isEncounterId(c.user)) << "a friend needs no encounter";
        }
    }
}

TEST_F(NotificationCenterTest, CountsUnreadChatsRequestsAndAtMeNotices)
{
    storeIncoming(kFriend);
    storeIncoming(kFriend);
    storeIncoming(kStranger);
    AppAccount::account().setFriendsUnapprovedId({ 8008 });
    center()->didReceiveEvent(QXServerEventAtMe, 9009);

    // 3 unread messages + 1 unapproved request + 1 @me = 5; messageCount leaves out @me, giving 4.
    EXPECT_EQ(center()->checkNotificationCount(), 5);
    EXPECT_EQ(center()->messageCount(), 4);
    EXPECT_EQ(iconBadge(), 5);
    EXPECT_EQ(bar()->badgeView()->title(), QStringLiteral("5"));
    EXPECT_EQ(bar()->firstLineLabel()->label()->text(), QStringLiteral("1条通知"));
    EXPECT_EQ(
        bar()->secondLineLabel()->label()->text(), QStringLiteral("1个好友邀请/3条未读聊天信息"));

    center()->cleanAtMeCount();
    EXPECT_EQ(center()->atMeCount(), 0);
    // Clearing @me takes one off the badge: 5 becomes 4.
    EXPECT_EQ(iconBadge(), 4);
}

TEST_F(NotificationCenterTest, AStrangersMessageMakesAnEncounterChimesAndDropsTheBar)
{
    openMain();
    Screen* feed = top();
    ASSERT_NE(feed, nullptr);
    EXPECT_FALSE(bar()->isShownNotificationBar()) << "nothing waits yet";

    receive(kStranger);

    EXPECT_TRUE(AppAccount::account().isEncounterId(kStranger));
    EXPECT_TRUE(center()->isMessageListDirty());
    EXPECT_EQ(*broadcasts, QStringList { "message 3003" });
    EXPECT_EQ(*sounds, QStringList { "play 3" });
    EXPECT_TRUE(bar()->isShownNotificationBar());
    EXPECT_EQ(bar()->currentViewController(), feed);
    EXPECT_EQ(bar()->parentWidget(), feed->navigationStack()) << "laid over the stack";
    // The bar is 140x42 at (90, 0); its panel is 300x160 at (10, 40), just below it.
    EXPECT_EQ(bar()->geometry(), QRect(90, 0, 140, 42));
    EXPECT_TRUE(bar()->isShownNotificationDetail()) << "the first notice drops the panel";
    EXPECT_EQ(bar()->notificationDetailView()->geometry(), QRect(10, 40, 300, 160));
    EXPECT_EQ(iconBadge(), 1);

    // A second message: the panel, closed by the member, stays closed.
    bar()->hideDetail();
    receive(kFriend);
    EXPECT_FALSE(bar()->isShownNotificationDetail());
    EXPECT_FALSE(AppAccount::account().isEncounterId(kFriend)) << "friends need no encounter";
    // Two unread messages, one from each peer.
    EXPECT_EQ(bar()->badgeView()->title(), QStringLiteral("2"));
}

TEST_F(NotificationCenterTest, TheOpenChatWithThePeerPlaysNothingAndIsNotCounted)
{
    openMain();
    push(new notifytest::ChattingViewController(kFriend));
    const QXMessageEntity message = receive(kFriend);

    EXPECT_TRUE(center()->isMessageListDirty());
    EXPECT_EQ(*broadcasts, QStringList { "message 2002" });
    EXPECT_TRUE(sounds->isEmpty()) << "the chat plays its own sound";
    EXPECT_FALSE(bar()->isShownNotificationBar()) << "never over a chat";

    // The chat, a later listener, marks it read: the badge follows once all have heard.
    std::vector<QXMessageEntity> shown { message };
    // Events are processed so every listener has heard before the badge is read.
    QXMessageManager::sharedMessageManager()->store().markRead(shown);
    QCoreApplication::processEvents();
    EXPECT_EQ(iconBadge(), 0);

    // A message from someone else still chimes.
    receive(kStranger);
    EXPECT_EQ(*sounds, QStringList { "play 3" });
}

TEST_F(NotificationCenterTest, AMessageStoredLateIsCountedButNotHeardAgain)
{
    openMain();
    const QXMessageEntity message = receive(kStranger);
    ASSERT_EQ(*sounds, QStringList { "play 3" });

    // The store could not take it at first; it holds it now.
    center()->didStoreKeptMessage(message);
    EXPECT_EQ(*sounds, QStringList { "play 3" }) << "the member heard of it once";
    EXPECT_EQ(*broadcasts, (QStringList { "message 3003", "message 3003" }))
        << "the lists read it again";
    EXPECT_TRUE(center()->isMessageListDirty());
    EXPECT_EQ(iconBadge(), 1);
}

TEST_F(NotificationCenterTest, TheBarFollowsTheScreenInFrontAndRearmsAtZero)
{
    openMain();
    receive(kStranger);
    ASSERT_TRUE(bar()->isShownNotificationBar());

    // A compose screen: no bar, the automatic panel stays as it was.
    storeIncoming(kStranger);
    storeIncoming(kStranger);
    push(new notifytest::QXPostController);
    // The received message plus the two stored = 3 unread.
    EXPECT_EQ(center()->checkNotificationCount(), 3);
    EXPECT_FALSE(bar()->isShownNotificationBar());

    // Back on a plain screen the bar returns, without dropping the panel again.
    const DriverResult back = driver->back();
    ASSERT_TRUE(back.ok) << back.message.toStdString();
    settle();
    EXPECT_TRUE(bar()->isShownNotificationBar());
    EXPECT_FALSE(bar()->isShownNotificationDetail());

    // Everything read: the bar goes and the next notice drops the panel again.
    QXMessageStore& store = QXMessageManager::sharedMessageManager()->store();
    // Only after every message is read and the bar refreshed does the automatic panel drop rearm.
    std::vector<QXMessageEntity> unread = store.unreadMessages(kStranger);
    store.markRead(unread);
    center()->refreshNotificationBar();
    EXPECT_FALSE(bar()->isShownNotificationBar());
    EXPECT_TRUE(center()->autoShowNotificationBarDetail());
    receive(kStranger);
    EXPECT_TRUE(bar()->isShownNotificationDetail());
}

TEST_F(NotificationCenterTest, TabBadgesWaitForTheMessageScreen)
{
    // Counting alone must not create the message screen kept at the route.
    AppAccount::account().setFriendsUnapprovedId({ 8008 });
    center()->didReceiveEvent(QXServerEventAtMe, 9009);
    EXPECT_EQ(
        AppMap::map()->navigator()->heldScreen(QStringLiteral("qx://message/switch")), nullptr)
        << "counting makes no message screen";

    // The menu makes it as the root of its message row.
    AppMap::map()->registerScreen(
        QStringLiteral("MessageSwitchViewController"), [](qint64) -> std::unique_ptr<Screen> {
            return std::make_unique<notifytest::MessageSwitchViewController>();
        });
    openMain();
    auto* messages = qobject_cast<QXTabBarController*>(
        AppMap::map()->navigator()->heldScreen(QStringLiteral("qx://message/switch")));
    ASSERT_NE(messages, nullptr);
    storeIncoming(kStranger);
    center()->refreshNotificationBar();
    // Tab 0 shows the single @me notice; tab 1 shows 1 request + 1 unread message = 2.
    EXPECT_EQ(messages->tabBar()->badgeNumber(0), 1);
    EXPECT_EQ(messages->tabBar()->badgeNumber(1), 2);

    AppMap::map()->openUrl(QStringLiteral("qx://message/switch"), false);
    settle();
    EXPECT_FALSE(bar()->isShownNotificationBar()) << "never over the message screen";
}

TEST_F(NotificationCenterTest, CleanupLeavesTheChatAndTakesTheBarAway)
{
    openMain();
    QXMessageManager* chat = QXMessageManager::sharedMessageManager();
    // Recorded while the center is one of the chat manager's listeners.
    const int listeners = chat->delegateCount();
    receive(kStranger);
    QPointer<QXNotificationBar> shown = bar();
    ASSERT_TRUE(shown && shown->parentWidget());

    // Cleanup deletes the bar (the QPointer goes null), unregisters its routes and drops the
    // center's listener.
    CoreHooks::notificationCenter().cleanup();
    EXPECT_EQ(QXNotificationCenter::existingNotificationCenter(), nullptr);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(chat->delegateCount(), listeners - 1);
    EXPECT_FALSE(
        AppMap::map()->navigator()->match(QStringLiteral("qx://notification/tappedItem/1")))
        << "the bar's routes went with it";

    // The next member's first use makes a new one, at @me count 0.
    EXPECT_EQ(center()->atMeCount(), 0);
    EXPECT_EQ(chat->delegateCount(), listeners);
}

TEST_F(NotificationCenterTest, AReplacedChatManagerIsJoinedAgain)
{
    center();
    // The new manager starts with no listeners; a refresh through the hook is what brings the
    // center back.
    QXMessageManager::cleanup();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QXMessageManager* next = QXMessageManager::sharedMessageManager();
    ASSERT_TRUE(next->initCoreDataAt(m_dir.path() + QStringLiteral("/next.sqlite")));
    EXPECT_EQ(next->delegateCount(), 0);

    CoreHooks::notificationCenter().refreshNotificationBar();
    EXPECT_EQ(next->delegateCount(), 1);
}

TEST_F(NotificationCenterTest, AGuestGetsNoCenterAndNoBar)
{
    // For an anonymous account no center is made, even after hook calls and a new screen.
    AppAccount::account().setType(QXAccountTypeAnonymous);
    openMain();
    EXPECT_EQ(CoreHooks::notificationCenter().checkNotificationCount(), 0);
    CoreHooks::notificationCenter().refreshNotificationBar();
    push(new StandInScreen(QStringLiteral("别处")));
    EXPECT_EQ(QXNotificationCenter::existingNotificationCenter(), nullptr);
}

TEST_F(NotificationCenterTest, ScreensOfTheListNeverCarryTheBar)
{
    notifytest::ChattingViewController chat(kFriend);
    notifytest::QXPostController compose;
    StandInScreen plain(QStringLiteral("随便"));
    // Chat, compose and a null screen never carry the bar; a plain screen can carry it, and
    // shouldHide is still expected to be true for it and for null.
    EXPECT_FALSE(center()->canShowNotificationBar(&chat));
    EXPECT_FALSE(center()->canShowNotificationBar(&compose));
    EXPECT_FALSE(center()->canShowNotificationBar(nullptr));
    EXPECT_TRUE(center()->canShowNotificationBar(&plain));
    EXPECT_TRUE(center()->shouldHideNotificationBar(&plain));
    EXPECT_TRUE(center()->shouldHideNotificationBar(nullptr));
    EXPECT_EQ(QXNotificationCenter::chatPeerOf(&chat), kFriend);
    EXPECT_EQ(QXNotificationCenter::chatPeerOf(&plain), 0);
    AppAccount::account().setType(QXAccountTypeAnonymous);
    // An anonymous account turns the plain screen down as well.
    EXPECT_FALSE(center()->canShowNotificationBar(&plain));
}

namespace {

// A notice comes while full-screen pages (the help pages) cover the window: the panel
// waits for them to go and drops over the screen the member then sees. The side-menu
// container is either built ahead and not shown yet (a member's first start) or shown
// under the pages (the settings' help).
struct CoveredCase
{
    // Used for the instance name and by PrintTo.
    const char* name;
    bool mainShown;
};

// Lets gtest print the parameter by its name.
void PrintTo(const CoveredCase& c, std::ostream* os)
{
    *os << c.name;
}

class NotificationCenterCoveredTest : public NotificationCenterTest,
                                      public ::testing::WithParamInterface<CoveredCase>
{
};

TEST_P(NotificationCenterCoveredTest, ThePanelDropsOnceThePagesAreGone)
{
    const CoveredCase& c = GetParam();
    Navigator* navigator = AppMap::map()->navigator();
    // Either the menu is already shown, or it is only warmed up through its route and not yet
    // shown.
    if (c.mainShown)
        ASSERT_NE(openMain(), nullptr);
    else
        navigator->warmUp(QString(MenuViewController::kRoute));
    ModalPresenter* presenter = ModalPresenter::forWindow(window.get());
    // A full-window page presented without animation covers whatever is below.
    presenter->present(
        std::make_unique<StandInScreen>(QStringLiteral("帮助")), { .animated = false });
    settle();
    // The request is counted in the badge, but the panel is not dropped under the page.
    center()->didReceiveEvent(QXServerEventFriendRequest, 8008);
    EXPECT_EQ(iconBadge(), 1);
    EXPECT_FALSE(bar()->isShownNotificationDetail()) << "dropped under the pages";

    ASSERT_TRUE(presenter->dismissTop({ .animated = false }));
    settle();
    if (!c.mainShown) {
        // With the menu only warmed up, it is shown now, after the page has gone.
        ASSERT_NE(openMain(), nullptr);
    }
    ASSERT_NE(top(), nullptr);
    EXPECT_TRUE(bar()->isShownNotificationBar());
    // The bar sits on the screen now in front, with the panel that was held back now dropped.
    EXPECT_EQ(bar()->currentViewController(), top());
    EXPECT_TRUE(bar()->isShownNotificationDetail()) << "the panel never dropped";
    EXPECT_TRUE(bar()->notificationDetailView()->isVisible());
    EXPECT_EQ(
        bar()->secondLineLabel()->label()->text(), QStringLiteral("1个好友邀请/0条未读聊天信息"));
}

// Each instance is named after its case's name.
INSTANTIATE_TEST_SUITE_P(Covered, NotificationCenterCoveredTest,
    ::testing::Values(CoveredCase { "MainBuiltAheadOfTheFirstStart", false },
        CoveredCase { "MainUnderTheSettingsHelp", true }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

#include "QXNotificationCenterTest.moc"
