#include "content/feed/FeedSwitchController.h"

#include "content/feed/FeedListModel.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/kit/NavigationStack.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/TourManager.h"

FeedSwitchController::FeedSwitchController(QWidget* parent)
    : QXTabBarController(parent)
{
    setTitle(QStringLiteral("新鲜事"));
    setTabUrls(tabUrls());
    // A tab's own route ("qx://main/feeds/1") brings this screen back and shows that tab:
    // the navigator only finds the tab, held inside this screen.
    connect(AppMap::map()->navigator(), &Navigator::urlOpened, this,
        [this](const QString&, Screen* screen) { showTab(screen); });
}

FeedSwitchController::~FeedSwitchController() = default;

QStringList FeedSwitchController::tabUrls()
{
    QStringList urls;
    for (int scope = 0; scope < FeedListModel::kScopeCount; ++scope)
        urls.append(QString(QXRoutes::kFeeds) + QStringLiteral("/%1").arg(scope));
    return urls;
}

void FeedSwitchController::setSelectedIndex(int index, bool animated)
{
    QXTabBarController::setSelectedIndex(index, animated);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindReload, this, &FeedSwitchController::reloadCurrentView));
}

void FeedSwitchController::showTab(Screen* screen)
{
    const int index = screen ? int(viewControllers().indexOf(screen)) : -1;
    if (index < 0)
        return;
    if (NavigationStack* stack = navigationStack(); stack && stack->topScreen() != this)
        stack->popTo(this, false);
    if (index != selectedIndex())
        setSelectedIndex(index, false);
}

void FeedSwitchController::reloadCurrentView()
{
    if (auto* list = qobject_cast<TableScreen*>(selectedViewController()))
        list->reload();
}

void FeedSwitchController::viewDidLoad()
{
    QXTabBarController::viewDidLoad();
    m_tourManager = std::make_unique<TourManager>(QXTourTypeMenuButton);
}

void FeedSwitchController::viewDidAppear(bool animated)
{
    QXTabBarController::viewDidAppear(animated);
    // On appearing, not on loading: the side menu loads every destination at start, and
    // the mark belongs to the visit. Only the first call per member shows anything.
    if (m_tourManager)
        m_tourManager->showTour();
}
