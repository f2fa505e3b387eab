#include "people/addfriends/AddFriendsViewController.h"

#include "core/navigation/AppMap.h"
#include "people/addfriends/AddressBookConsent.h"
#include "people/addfriends/FriendRequestFlow.h"
#include "people/addfriends/FriendSearchBar.h"
#include "people/addfriends/RecommendFriendsDataSource.h"
#include "people/addfriends/SearchFriendsViewController.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"

AddFriendsViewController::AddFriendsViewController(QWidget* parent)
    : TableScreen(parent)
    , m_flow(new FriendRequestFlow(this))
{
    setTitle(QStringLiteral("添加好友"));
    // The address-book row's link lives exactly as long as this screen.
    AppMap::map()->addActionRoute(
        RecommendFriendsDataSource::kAskAddressBookUrl, this, [this] { askForReadAddressBook(); });
}

// The address-book link goes with the screen: it is bound to it.
AddFriendsViewController::~AddFriendsViewController() = default;

void AddFriendsViewController::createModel()
{
    setDataSource(new RecommendFriendsDataSource(true));
}

TableViewDelegate* AddFriendsViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void AddFriendsViewController::viewDidLoad()
{
    TableScreen::viewDidLoad();
    m_searchBar = new FriendSearchBar();
    tableView()->setTableHeaderView(m_searchBar);
    // The bar scrolls with the list: a drag ends the typing before it takes the bar away.
    tableView()->followKeyboard(TableKeyboardInset::OnDrag::DismissKeyboard);
    connect(m_searchBar, &FriendSearchBar::textChanged, this,
        &AddFriendsViewController::searchTextChanged);
    // Every change has searched already: the key asks only for what has not come.
    connect(m_searchBar, &FriendSearchBar::searchKeyPressed, this, [this](const QString& text) {
        if (m_results && !text.isEmpty())
            m_results->search(text);
    });

    m_results = new SearchFriendsViewController(this);
    m_results->hide();
}

void AddFriendsViewController::searchTextChanged(const QString& text)
{
    if (!m_results)
        return;
    const bool searching = !text.isEmpty();
    if (searching && m_results->isHidden()) {
        // The bar stays at the top while the results cover the list below it.
        tableView()->setContentOffset(QPointF(0, 0));
        m_results->loadViewIfNeeded();
        layoutResults();
        m_results->beginAppearanceTransition(true, false);
        m_results->show();
        m_results->raise();
        m_results->endAppearanceTransition();
    } else if (!searching && !m_results->isHidden()) {
        m_results->beginAppearanceTransition(false, false);
        m_results->hide();
        m_results->endAppearanceTransition();
    }
    m_results->search(text);
}

void AddFriendsViewController::layoutResults()
{
    if (m_results)
        m_results->setGeometry(
            0, FriendSearchBar::kHeight, width(), qMax(0, height() - FriendSearchBar::kHeight));
}

void AddFriendsViewController::resizeEvent(QResizeEvent* event)
{
    TableScreen::resizeEvent(event);
    layoutResults();
}

void AddFriendsViewController::addUser(const QXUserPtr& user)
{
    m_flow->addUser(user, kAddingMessage);
}

void AddFriendsViewController::askForReadAddressBook()
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    const QPointer<AddFriendsViewController> self(this);
    alerts->createAlertViewWithTitle(
        kConsentTitle, kConsentMessage, QStringLiteral("确定"), QStringLiteral("取消"),
        [self](bool confirmed) {
            if (!confirmed || !self)
                return;
            AddressBookConsent::grant();
            AppMap::map()->openUrl(RecommendFriendsDataSource::kAddressBookUrl);
        },
        this);
    alerts->show();
}
