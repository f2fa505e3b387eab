/*
 * Sends friend requests for a table screen and handles the outcome. addUser and addUsers set
 * m_busy and show the loading view; the handler's finish or fail callback clears it, runs the
 * matching cleanup and dismisses the view. Whether the batch callback or the single-row removal
 * runs depends on m_onManySuccess, which addUsers sets and addUser clears.
 */
#include "people/addfriends/FriendRequestFlow.h"

#include "people/addfriends/AddFriendFlow.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableScreen.h"
#include "shell/alert/QXAlertViewManager.h"

FriendRequestFlow::FriendRequestFlow(TableScreen* screen)
    : QObject(screen)
    , m_screen(screen)
    , m_handler(new QXUserRequestHandler(this, this))
{ }

FriendRequestFlow::~FriendRequestFlow() = default;

void FriendRequestFlow::addUser(const QXUserPtr& user, const QString& loadingText)
{
    // A null user is ignored, and while m_busy is set any new request is dropped.
    if (!user || m_busy)
        return;
    m_busy = true;
    // Clearing this keeps a stale batch callback from running when a single request succeeds.
    m_onManySuccess = nullptr;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(loadingText, m_screen);
    m_selectedObject = user;
    m_handler->addFriend(user->id());
}

void FriendRequestFlow::addUsers(
    const QStringList& ids, const QString& loadingText, std::function<void()> onSuccess)
{
    if (ids.isEmpty() || m_busy)
        return;
    m_busy = true;
    m_selectedObject = nullptr;
    m_onManySuccess = std::move(onSuccess);
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(loadingText, m_screen);
    m_handler->addFriends(ids);
}

void FriendRequestFlow::requestHandlerDidFinishUserRequest(QXUserRequestHandler*, qint64)
{
    m_busy = false;
    if (m_screen) {
        // std::exchange reads and clears the batch callback in one step, so it runs at most once.
        if (const auto onMany = std::exchange(m_onManySuccess, nullptr)) {
            onMany();
        } else {
            // The owner hears of the added user before its row is removed.
            if (m_onUserAdded)
                m_onUserAdded(m_selectedObject);
            AddFriendFlow::removeRowOf(
                qobject_cast<SectionDataSource*>(m_screen->dataSource()), m_selectedObject.get());
        }
        if (m_screen->hasTableView())
            m_screen->tableView()->reloadData();
    }
    // This sits outside the screen check, so the loading view is dismissed even when the screen is
    // gone.
    QXAlertViewManager::sharedAlertViewManager()->dismiss(m_screen);
}

void FriendRequestFlow::requestHandlerDidFailUserRequest(
    QXUserRequestHandler*, const QXError& error)
{
    m_busy = false;
    // A failed batch drops its callback unrun, and the rows stay.
    m_onManySuccess = nullptr;
    const AddFriendFlow::Failure failure = AddFriendFlow::failureFor(error);
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        failure.title, failure.message, m_screen);
}
