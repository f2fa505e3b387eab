#include "messaging/notify/QXNotificationCenter.h"

#include "core/app/AppAccount.h"
#include "core/app/QXBroadcasts.h"
#include "core/navigation/AppMap.h"
#include "messaging/QXMessageEntity.h"
#include "messaging/QXMessageManager.h"
#include "messaging/notify/QXAudioManager.h"
#include "messaging/notify/QXNotificationBar.h"
#include "platform/kit/AppLifecycle.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "platform/base/SingletonResets.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/menu/MenuViewController.h"
#include "shell/tabs/QXTabBar.h"
#include "shell/tabs/QXTabBarController.h"

#include <QMetaObject>
#include <QVariant>

namespace {

QXNotificationCenter* g_center = nullptr;
std::function<void(const QString&)> g_localNotificationHandler;

// Screens the bar never covers (their subclasses included): stacks, composers, the
// picture and photo screens, the message screens and the friend-finding and profile
// editing screens, the guest's welcome wall and the server switch.
const char* const kBarlessScreens[] = {
    "NavigationStack",
    "QXPostController",
    "QXImageEditingController",
    "ImagePicker",
    "PhotoBrowser",
    "QXImagePreviewController",
    "MessageSwitchViewController",
    "AtMeListViewController",
    "MessageViewController",
    "ChattingViewController",
    "ChattingHistoryViewController",
    "CachedFriendsViewController",
    "ABPeoplePickerNavigationController",
    "AddFriendsViewController",
    "MessageInvitationViewController",
    "SearchFriendsViewController",
    "MSNFriendsListViewController",
    "MSNViewController",
    "AddressBookFriendsViewController",
    "ProfileUpdateViewController",
    "NicknameEditingViewController",
    "SignatureEditingViewController",
    "BirthdayEditingViewController",
    "GenderEditingViewController",
    "TagsEditingViewController",
    "QXWelcomeViewController",
    "ServerViewController",
};

// In front of these the bar stays: they come and go over a screen.
const char* const kOverlayScreens[] = { "ActionSheet", "AlertView" };

// Whether `object`'s class or one of its bases is called `name`, whatever namespace it
// sits in.
bool isOfKind(const QObject* object, QLatin1String name)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        QLatin1String className(meta->className());
        const qsizetype colon = className.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0)
            className = className.sliced(colon + 1);
        if (className == name)
            return true;
    }
    return false;
}

// Whether the member can see `screen`: shown in the window, neither built ahead of its
// opening nor covered by a modal (the help pages, for one), which hides what it covers.
bool isInSight(const Screen* screen)
{
    return screen && screen->isVisible();
}

bool isOfAnyKind(const QObject* object, const auto& classNames)
{
    for (const char* name : classNames) {
        if (isOfKind(object, QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

QXNotificationCenter* QXNotificationCenter::sharedNotificationCenter()
{
    SingletonResets::addOnce<&QXNotificationCenter::resetForTests>();
    if (!g_center)
        g_center = new QXNotificationCenter;
    return g_center;
}

QXNotificationCenter* QXNotificationCenter::existingNotificationCenter()
{
    return g_center;
}

void QXNotificationCenter::cleanup()
{
    QXNotificationCenter* center = g_center;
    if (!center)
        return;
    g_center = nullptr;
    delete center;
}

QXNotificationCenter::QXNotificationCenter()
{
    m_chatManager = QXMessageManager::sharedMessageManager();
    m_chatManager->addDelegate(this);
    m_notificationBar = new QXNotificationBar;
}

QXNotificationCenter::~QXNotificationCenter()
{
    if (m_chatManager)
        m_chatManager->removeDelegate(this);
    // The bar may be laid over a screen: it goes with the center.
    delete m_notificationBar.data();
}

void QXNotificationCenter::setLocalNotificationHandler(std::function<void(const QString&)> handler)
{
    g_localNotificationHandler = std::move(handler);
}

void QXNotificationCenter::joinChatManager()
{
    QXMessageManager* current = QXMessageManager::existingMessageManager();
    if (!current || current == m_chatManager)
        return;
    if (m_chatManager)
        m_chatManager->removeDelegate(this);
    m_chatManager = current;
    current->addDelegate(this);
}

QXNotificationBar* QXNotificationCenter::notificationBar()
{
    if (!m_notificationBar) {
        m_notificationBar = new QXNotificationBar;
        checkNotificationCount();
    }
    return m_notificationBar;
}

QXNotificationBar* QXNotificationCenter::existingNotificationBar() const
{
    return m_notificationBar;
}

int QXNotificationCenter::unreadMessageCount() const
{
    const QXMessageManager* manager = QXMessageManager::existingMessageManager();
    return manager ? manager->store().allUnreadCount() : 0;
}

int QXNotificationCenter::friendRequestCount()
{
    return int(AppAccount::account().friendsUnapprovedId().size());
}

int QXNotificationCenter::checkNotificationCount()
{
    joinChatManager();
    const int unread = unreadMessageCount();
    const int requests = friendRequestCount();
    notificationBar()->setDetailCount(m_atMeCount, requests, unread);
    return unread + requests + m_atMeCount;
}

int QXNotificationCenter::messageCount() const
{
    return unreadMessageCount() + friendRequestCount();
}

void QXNotificationCenter::cleanAtMeCount()
{
    m_atMeCount = 0;
    refreshNotificationBar();
}

Screen* QXNotificationCenter::topScreen()
{
    auto* main = qobject_cast<MenuViewController*>(
        AppMap::map()->navigator()->heldScreen(QString(kMainRoute)));
    if (!main)
        return nullptr;
    NavigationStack* centre = main->centerController();
    return centre ? centre->topScreen() : nullptr;
}

qint64 QXNotificationCenter::chatPeerOf(const QObject* screen)
{
    if (!screen || !isOfKind(screen, QLatin1String("ChattingViewController")))
        return 0;
    const QVariant property = screen->property("userId");
    if (property.isValid())
        return property.toLongLong();
    qint64 userId = 0;
    QMetaObject::invokeMethod(
        const_cast<QObject*>(screen), "userId", Qt::DirectConnection, Q_RETURN_ARG(qint64, userId));
    return userId;
}

void QXNotificationCenter::refreshNotificationBar()
{
    const int count = checkNotificationCount();
    AppLifecycle::shared().setApplicationIconBadgeNumber(count);

    auto* main = qobject_cast<MenuViewController*>(
        AppMap::map()->navigator()->heldScreen(QString(kMainRoute)));
    if (main) {
        NavigationStack* centre = main->centerController();
        Screen* top = centre ? centre->topScreen() : nullptr;
        // Out of sight the bar waits, and the panel's one drop with it.
        if (count > 0 && isInSight(top) && canShowNotificationBar(top)) {
            QXNotificationBar* bar = notificationBar();
            bar->showInViewController(top);
            // The panel drops by itself once per spell of waiting notices.
            if (m_autoShowNotificationBarDetail) {
                bar->showDetail();
                m_autoShowNotificationBarDetail = false;
            }
        } else {
            hideNotificationBar();
            if (count == 0)
                m_autoShowNotificationBarDetail = true;
        }
    }
    updateMessageControllerBadge();
}

void QXNotificationCenter::hideNotificationBar()
{
    if (shouldHideNotificationBar(topScreen()) && m_notificationBar)
        m_notificationBar->hide();
}

void QXNotificationCenter::updateMessageControllerBadge()
{
    auto* messages = qobject_cast<QXTabBarController*>(
        AppMap::map()->navigator()->heldScreen(QString(kMessageSwitchRoute)));
    if (!messages)
        return;
    messages->tabBar()->setBadgeNumber(0, m_atMeCount);
    messages->tabBar()->setBadgeNumber(1, messageCount());
}

bool QXNotificationCenter::canShowNotificationBar(const QObject* screen) const
{
    if (AppAccount::account().isAnonymous() || !screen)
        return false;
    return !isOfAnyKind(screen, kBarlessScreens);
}

bool QXNotificationCenter::shouldHideNotificationBar(const QObject* screen) const
{
    return !screen || !isOfAnyKind(screen, kOverlayScreens);
}

void QXNotificationCenter::playNotificaitonSound()
{
    QXAudioManager::sharedAudioManager()->playSystemSound(QXSoundTypeNotification);
}

void QXNotificationCenter::showNotificationBarInViewController(Screen* screen)
{
    if (canShowNotificationBar(screen))
        notificationBar()->showInViewController(screen);
}

void QXNotificationCenter::showLocalNotification(const QString& text)
{
    if (g_localNotificationHandler) {
        g_localNotificationHandler(text);
        return;
    }
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(QString(), text, QStringLiteral("确定"));
    alerts->show();
}

void QXNotificationCenter::didReceiveMessage(const QXMessageEntity& message)
{
    m_isMessageListDirty = true;
    const qint64 peer = message.userId();
    AppAccount& account = AppAccount::account();
    if (account.relationByUserId(peer) != QXUserRelation::Friend)
        account.addEncounterId(peer);
    if (showStoredMessage(message))
        return;
    playNotificaitonSound();
}

void QXNotificationCenter::didStoreKeptMessage(const QXMessageEntity& message)
{
    // The member heard of it when it arrived; the lists and counts read it now.
    m_isMessageListDirty = true;
    (void)showStoredMessage(message);
}

bool QXNotificationCenter::showStoredMessage(const QXMessageEntity& message)
{
    QXBroadcasts::kReceiveChattingMessage.post(message);
    refreshNotificationBar();
    const qint64 peer = message.userId();
    if (chatPeerOf(topScreen()) != peer || peer == 0)
        return false;
    // The open chat plays its own sound, and marks the message read once every
    // listener has heard of it: count again then, so no badge counts it.
    MainQueue::post(this, [this] { refreshNotificationBar(); });
    return true;
}

void QXNotificationCenter::didReceiveEvent(QXServerEventType type, qint64 userId)
{
    // An event without a real other user would book "0" or the member himself as a
    // friend or a request.
    AppAccount& account = AppAccount::account();
    if (userId <= 0 || account.isMemberId(userId))
        return;
    QSet<qint64> friends = account.friendsId();
    QSet<qint64> invited = account.friendsInvitedId();
    QSet<qint64> unapproved = account.friendsUnapprovedId();

    switch (type) {
    case QXServerEventFriendRequest:
        unapproved.insert(userId);
        account.setFriendsUnapprovedId(unapproved);
        QXBroadcasts::kFriendsRelationChange.post(userId);
        m_isMessageListDirty = true;
        refreshNotificationBar();
        playNotificaitonSound();
        break;
    case QXServerEventFriendAccepted:
        if (!friends.contains(userId))
            account.setFriendsSize(account.friendsSize() + 1);
        friends.insert(userId);
        invited.remove(userId);
        account.setFriendsId(friends);
        account.setFriendsInvitedId(invited);
        account.removeEncounterId(userId);
        ++m_atMeCount;
        QXBroadcasts::kFriendsRelationChange.post(userId);
        QXBroadcasts::kAtMeChange.post(userId);
        refreshNotificationBar();
        playNotificaitonSound();
        break;
    case QXServerEventFriendDeclined:
        invited.remove(userId);
        account.setFriendsInvitedId(invited);
        QXBroadcasts::kFriendsRelationChange.post(userId);
        break;
    case QXServerEventFriendEnded:
        if (friends.remove(userId))
            account.setFriendsSize(std::max(0, account.friendsSize() - 1));
        account.setFriendsId(friends);
        QXBroadcasts::kFriendsRelationChange.post(userId);
        break;
    case QXServerEventAtMe:
        ++m_atMeCount;
        QXBroadcasts::kAtMeChange.post(userId);
        refreshNotificationBar();
        playNotificaitonSound();
        break;
    default:
        break;
    }
}
