/*
 * Runs the published list and its deletions. The subclass makes the data source, which reports
 * each row's delete button to removeMedium. Each pending deletion is kept by id, with its old
 * index, until the request handler answers; the model is then told the result, and on a failure
 * the medium is put back and the rows are rebuilt. The edit mode calls back here to show the
 * editing state, place the bar button and reload. That button sits on the tab parent's bar when
 * there is one.
 */
#include "content/album/UserMediaCreatedViewController.h"

#include "content/rows/QXCommentCountFollower.h"
#include "content/rows/QXEntityTableViewItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Timer.h"
#include "publishing/publish/MediaComposeController.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXDateTableViewDragRefreshDelegate.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/tabs/QXTabBarController.h"

UserMediaCreatedViewController::UserMediaCreatedViewController(
    qint64 userId, Kind kind, QWidget* parent)
    : QXTableViewController(parent)
    , m_userId(userId)
    , m_kind(std::move(kind))
    , m_editMode(this,
          { .show = [this](bool editing) { showEditing(editing); },
              .placeButton = [this] { checkRemoveButtonAvailable(); },
              .reload = [this] { reload(); } })
{
    setTitle(QStringLiteral("发布的"));
    QXCommentCountFollower::follow(this);
}

UserMediaCreatedViewController::~UserMediaCreatedViewController() = default;

UserMediaListDataSource* UserMediaCreatedViewController::mediaDataSource() const
{
    return qobject_cast<UserMediaListDataSource*>(dataSource());
}

void UserMediaCreatedViewController::createModel()
{
    UserMediaListDataSource* source = makeDataSource();
    // Each row's delete button reaches removeMedium through this callback.
    source->setOnDeleteMedium([this](const QXMediaPtr& medium) { removeMedium(medium); });
    setDataSource(source);
}

TableViewDelegate* UserMediaCreatedViewController::createDelegate()
{
    return new QXDateTableViewDragRefreshDelegate(this);
}

void UserMediaCreatedViewController::didShowModel(bool firstTime)
{
    Q_UNUSED(firstTime);
    // The button depends on the loaded items, so it is checked again each time the model is shown.
    checkRemoveButtonAvailable();
}

void UserMediaCreatedViewController::viewWillAppear(bool animated)
{
    QXTableViewController::viewWillAppear(animated);
    // Before the model is made there is no source to check.
    if (mediaDataSource())
        checkRemoveButtonAvailable();
}

void UserMediaCreatedViewController::viewWillDisappear(bool animated)
{
    QXTableViewController::viewWillDisappear(animated);
    // The bar belongs to whatever shows next: leave its buttons alone.
    m_editMode.leave();
}

Screen* UserMediaCreatedViewController::barScreen()
{
    // Inside a tab bar the parent's bar is the visible one; standing alone, the screen uses its
    // own bar.
    if (QXTabBarController* parent = QXTabBarController::switchScreenOf(this))
        return parent;
    return this;
}

void UserMediaCreatedViewController::checkRemoveButtonAvailable()
{
    const UserMediaListDataSource* source = mediaDataSource();
    Screen* bar = barScreen();
    // Only the owner of a list with at least one item gets the button; a guest or an empty list
    // clears it.
    if (!source || !source->isOwner() || source->mediaModel()->items().isEmpty()) {
        bar->setRightBarItem(nullptr);
        return;
    }
    bar->setRightBarItem(m_editMode.barButton());
}

void UserMediaCreatedViewController::setEditing(bool editing)
{
    m_editMode.setEditing(editing);
}

void UserMediaCreatedViewController::showEditing(bool editing)
{
    if (UserMediaListDataSource* source = mediaDataSource())
        source->setEditing(editing);
    if (hasTableView())
        tableView()->reloadData();
}

void UserMediaCreatedViewController::reload()
{
    // leave() tells whether editing was on, and only then is the bar button checked again.
    if (m_editMode.leave())
        checkRemoveButtonAvailable();
    QXTableViewController::reload();
}

void UserMediaCreatedViewController::showRows()
{
    if (UserMediaListDataSource* source = mediaDataSource()) {
        // The source rebuilds its sections from the model before the table redraws them.
        source->tableViewDidLoadModel(hasTableView() ? tableView() : nullptr);
        if (hasTableView())
            tableView()->reloadData();
    }
    checkRemoveButtonAvailable();
}

void UserMediaCreatedViewController::removeMedium(const QXMediaPtr& medium)
{
    UserMediaListDataSource* source = mediaDataSource();
    // A medium already waiting for an answer is ignored, so a double tap sends only one request.
    if (!medium || !source || !source->isOwner() || m_removals.contains(medium->id()))
        return;
    // The model drops the medium first. A medium that is not in the list gives a negative index
    // and stops here, with nothing sent.
    const int index = source->mediaModel()->removeObjectFromList(medium);
    if (index < 0)
        return;
    // The index is kept so that a refused deletion can put the medium back in the same place.
    m_removals.insert(medium->id(), { medium, index });
    // Only the row goes: its day's header and the edit button stay as they are until the
    // list is rebuilt.
    if (source->removeRowOfMedium(medium) && hasTableView())
        tableView()->reloadData();
    // The handler is made once, at the first deletion, and reused for later ones.
    if (!m_mediaDelegate)
        m_mediaDelegate = new QXMediaRequestHandler(this, this);
    sendRemoval(m_mediaDelegate, medium->id());
}

void UserMediaCreatedViewController::requestHandlerDidFinishMediaRequest(
    QXMediaRequestHandler*, qint64 objectId)
{
    // take() also removes the entry. An unknown id yields an empty Removal, and nothing changes.
    const Removal removal = m_removals.take(objectId);
    UserMediaListDataSource* source = mediaDataSource();
    if (removal.medium && source)
        source->mediaModel()->removalAnswered(removal.medium, true);
}

void UserMediaCreatedViewController::requestHandlerDidFailMediaRequest(
    QXMediaRequestHandler* handler, const QXError&)
{
    // The medium is still on the server: so is its row.
    const Removal removal = m_removals.take(handler->objectId());
    if (removal.medium) {
        if (UserMediaListDataSource* source = mediaDataSource())
            source->mediaModel()->removalAnswered(removal.medium, false, removal.index);
        // Rebuilds every row from the model, so the restored medium shows again together with its
        // day header.
        showRows();
    }
    // The alert shows even when no pending removal matched.
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(m_kind.deleteFailedText);
}

void UserMediaCreatedViewController::openComposer()
{
    Screen* holder = barScreen();
    // Without a navigation stack the composer does not open.
    if (NavigationStack* stack = holder->navigationStack())
        stack->push(std::make_unique<MediaComposeController>(m_kind.composeType), true);
}

void UserMediaCreatedViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    // A medium's row is linked: the table's delegate has opened it already.
    if (dynamic_cast<const QXEntityTableViewItem*>(object.get()))
        return;
    // A string row opens the composer.
    if (dynamic_cast<const TableStringItem*>(object.get())) {
        openComposer();
        return;
    }
    QXTableViewController::didSelectObject(object, indexPath);
}
