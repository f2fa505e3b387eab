/*
 * Shows the search results, routing the search bar's text to the search data source and taps back
 * out. The data source is made in createModel with this screen as its items' delegate; add taps go
 * to FriendRequestFlow with the adding message and a touched user opens the profile. createModel
 * ties resultsReplaced to m_newList, which didShowModel consumes to scroll a new list to its top
 * once.
 */
#include "people/addfriends/SearchFriendsViewController.h"

#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/addfriends/FriendRequestFlow.h"
#include "people/addfriends/SearchFriendsDataSource.h"
#include "people/addfriends/SearchFriendsModel.h"
#include "people/friends/QXDelegatedUserItem.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"

#include <utility>

SearchFriendsViewController::SearchFriendsViewController(QWidget* parent)
    : TableScreen(parent)
    , m_flow(new FriendRequestFlow(this))
{
    setTitle(QStringLiteral("添加好友"));
}

SearchFriendsViewController::~SearchFriendsViewController() = default;

void SearchFriendsViewController::createModel()
{
    // The screen goes in as the delegate of every result item, so add buttons reach addUser here.
    auto* source = new SearchFriendsDataSource(this);
    setDataSource(source);
    // A new list is read from its top; "更多" adds below the place the member reads at.
    connect(source->searchModel(), &SearchFriendsModel::resultsReplaced, this,
        [this] { m_newList = true; });
}

void SearchFriendsViewController::didShowModel(bool firstTime)
{
    TableScreen::didShowModel(firstTime);
    // std::exchange reads and clears the flag in one step, so one replacement scrolls once and a
    // later show, such as after "更多", keeps the reading place.
    if (!std::exchange(m_newList, false))
        return;
    // Scrolls to the smallest offset the table allows, which is its top.
    tableView()->setContentOffset(QPointF(0, tableView()->minimumContentOffsetY()));
}

TableViewDelegate* SearchFriendsViewController::createDelegate()
{
    return new QXBaseTableViewVarHeightDelegate(this);
}

void SearchFriendsViewController::viewDidLoad()
{
    TableScreen::viewDidLoad();
    // The results end above the keyboard, and reading them puts it down.
    tableView()->followKeyboard(TableKeyboardInset::OnDrag::DismissKeyboard);
}

void SearchFriendsViewController::viewWillAppear(bool animated)
{
    TableScreen::viewWillAppear(animated);
    // Set on every appearance, not once at load.
    tableView()->setSeparatorColor(Qt::transparent);
}

SearchFriendsDataSource* SearchFriendsViewController::searchDataSource()
{
    // Asking for the model creates the data source on first use.
    (void)model();
    // qobject_cast gives null if the data source is of another type.
    return qobject_cast<SearchFriendsDataSource*>(dataSource());
}

void SearchFriendsViewController::search(const QString& text)
{
    if (SearchFriendsDataSource* source = searchDataSource())
        source->search(text);
}

void SearchFriendsViewController::addUser(const std::shared_ptr<QXDelegatedUserItem>& item)
{
    // Both overloads send the same waiting message; this one takes the search items whose delegate
    // is this screen.
    m_flow->addUser(item, kAddingMessage);
}

void SearchFriendsViewController::addUser(const QXUserPtr& user)
{
    m_flow->addUser(user, kAddingMessage);
}

void SearchFriendsViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object))
        AppMap::map()->openUrl(QXRoutes::user(user->id()));
}
