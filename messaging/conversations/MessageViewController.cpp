/*
 * Drives the conversation list: it creates the data source, joins the current chat manager, and
 * rebuilds when messages arrive or broadcasts fire. It decides which screen's bar carries the
 * remove button and routes taps on rows to profiles, chats or the friend picker. An edit-mode
 * helper calls back into showEditing, checkRemoveButtonAvailable and reload. Deleting a
 * conversation updates the store first, then the model and the row in place. Friend requests go
 * through a handler created on first use, whose results reload the list or show an alert.
 */
#include "messaging/conversations/MessageViewController.h"

#include "core/app/QXBroadcasts.h"
#include "core/model/QXUser.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "messaging/QXMessageManager.h"
#include "messaging/conversations/MessageCounts.h"
#include "messaging/conversations/MessageDataSource.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "platform/kit/Timer.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/tabs/QXTabBarController.h"

// The edit mode calls back to redraw rows, to place its bar button, and to reload after editing
// ends.
MessageViewController::MessageViewController(QWidget* parent)
    : TableScreen(parent)
    , m_editMode(this,
          { .show = [this](bool editing) { showEditing(editing); },
              .placeButton = [this] { checkRemoveButtonAvailable(); },
              .reload = [this] { reload(); } })
{
    setTitle(QStringLiteral("聊天"));
    joinChatManager();
}

MessageViewController::~MessageViewController()
{
    leaveChatManager();
}

void MessageViewController::joinChatManager()
{
    QXMessageManager* manager = QXMessageManager::existingMessageManager();
    // Re-joining the same manager is skipped, so the list never registers as its delegate twice.
    if (manager == m_manager)
        return;
    // The old manager is left before the new one is joined, so events come from one manager at a
    // time.
    leaveChatManager();
    m_manager = manager;
    if (manager)
        manager->addDelegate(this);
}

void MessageViewController::leaveChatManager()
{
    // m_manager is a QPointer; a manager already destroyed reads as null and is not called.
    if (m_manager)
        m_manager->removeDelegate(this);
    m_manager = nullptr;
}

MessageDataSource* MessageViewController::messageDataSource() const
{
    return qobject_cast<MessageDataSource*>(dataSource());
}

void MessageViewController::createModel()
{
    auto* source = new MessageDataSource(this);
    // Delete buttons in the rows end up in deleteConversation with the peer's id.
    source->setOnDeleteConversation([this](qint64 userId) { deleteConversation(userId); });
    setDataSource(source);
}

TableViewDelegate* MessageViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void MessageViewController::viewWillAppear(bool animated)
{
    TableScreen::viewWillAppear(animated);
    // After a sign-in the chat manager is a new one.
    joinChatManager();
    // Removing before observing keeps repeated appearances from stacking duplicate observers.
    QXBroadcasts::kReceiveChattingMessage.remove(this);
    QXBroadcasts::kFriendsRelationChange.remove(this);
    QXBroadcasts::kReceiveChattingMessage.observeAny(this, [this] { update(); });
    QXBroadcasts::kFriendsRelationChange.observeAny(this, [this] { update(); });
    // Before createModel has run there is no data source, and checkRemoveButtonAvailable would do
    // nothing anyway.
    if (dataSource())
        checkRemoveButtonAvailable();
}

void MessageViewController::viewDidAppear(bool animated)
{
    TableScreen::viewDidAppear(animated);
    MessageCounts::updateMessageControllerBadge();
    // A dirty flag set while the list was away forces a rebuild on return.
    if (MessageCounts::isMessageListDirty())
        reload();
}

void MessageViewController::viewWillDisappear(bool animated)
{
    TableScreen::viewWillDisappear(animated);
    QXBroadcasts::kReceiveChattingMessage.remove(this);
    QXBroadcasts::kFriendsRelationChange.remove(this);
    // Straight out of the edit mode: no reload, the button stays as it is.
    m_editMode.leave();
}

void MessageViewController::update()
{
    MessageCounts::updateMessageControllerBadge();
    reload();
}

void MessageViewController::didReceiveMessage(const QXMessageEntity& message)
{
    Q_UNUSED(message);
    // The model is loaded directly. If a load is already waiting on the cache, MessageModel queues
    // another run instead of losing this message.
    invalidateView();
    if (RequestModel* list = model())
        list->load(RequestModel::kCachePolicyNetwork, false);
    checkRemoveButtonAvailable();
}

Screen* MessageViewController::buttonScreen() const
{
    if (QXTabBarController* tabs = QXTabBarController::switchScreenOf(this))
        return tabs;
    return const_cast<MessageViewController*>(this);
}

void MessageViewController::checkRemoveButtonAvailable()
{
    MessageDataSource* source = messageDataSource();
    if (!source)
        return;
    Screen* screen = buttonScreen();
    // Inside the switch screen the bar is shared with the @me tab: only the shown tab sets it.
    if (screen != this
        && qobject_cast<QXTabBarController*>(screen)->selectedViewController() != this)
        return;
    // With no conversations there is nothing to remove, so the button is taken away.
    if (source->messageModel()->isEmpty()) {
        screen->setRightBarItem(nullptr);
        return;
    }
    screen->setRightBarItem(m_editMode.barButton());
}

void MessageViewController::setEditing(bool editing)
{
    m_editMode.setEditing(editing);
}

void MessageViewController::showEditing(bool editing)
{
    if (MessageDataSource* source = messageDataSource())
        source->setEditing(editing);
    if (hasTableView())
        tableView()->reloadData();
}

void MessageViewController::reload()
{
    // Edit mode is left first, so the rebuilt rows show no delete buttons.
    m_editMode.leave();
    TableScreen::reload();
}

void MessageViewController::deleteConversation(qint64 userId)
{
    QXMessageManager* manager = QXMessageManager::existingMessageManager();
    // When the store deletion fails, or there is no manager, nothing on screen changes.
    if (!manager || !manager->store().deleteConversation(userId))
        return;
    if (MessageDataSource* source = messageDataSource()) {
        // Both the model and the section lose the entry, so the list matches the store without a
        // reload, which would also end edit mode.
        source->messageModel()->removeConversation(userId);
        source->removeConversationRow(userId);
    }
    if (hasTableView())
        tableView()->reloadData();
    MessageCounts::updateMessageControllerBadge();
}

QXUserRequestHandler* MessageViewController::userRelationDelegate()
{
    // Created once, with this screen as its parent and as its delegate.
    if (!m_userRelationDelegate)
        m_userRelationDelegate = new QXUserRequestHandler(this, this);
    return m_userRelationDelegate;
}

void MessageViewController::acceptFriend(qint64 userId)
{
    userRelationDelegate()->acceptFriend(userId);
}

void MessageViewController::declineFriend(qint64 userId)
{
    userRelationDelegate()->declineFriend(userId);
}

void MessageViewController::requestHandlerDidFinishUserRequest(
    QXUserRequestHandler* handler, qint64 userId)
{
    Q_UNUSED(handler);
    Q_UNUSED(userId);
    // A handled request changes the requests section, so the whole list is rebuilt.
    reload();
}

void MessageViewController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler* handler, const QXError& error)
{
    Q_UNUSED(handler);
    Q_UNUSED(error);
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(kRelationFailedMessage);
}

void MessageViewController::didSelectObject(const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    // Request rows carry a user and open the profile; conversation rows carry a message and open
    // the chat with its peer. Any plain string row opens the friend picker.
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object)) {
        AppMap::map()->openUrl(QXRoutes::user(user->id()));
        return;
    }
    if (const auto message = TableObjectItem<QXMessageEntity>::objectOf(object)) {
        AppMap::map()->openUrl(QXRoutes::chat(message->userId()));
        return;
    }
    if (dynamic_cast<const TableStringItem*>(object.get()))
        AppMap::map()->openUrl(kFriendPickerRoute);
}
