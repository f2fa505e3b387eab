#include "content/feed/FeedSwitchController.h"

#include "content/feed/FeedListModel.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/table/TableScreen.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/TourManager.h"

FeedSwitchController::FeedSwitchController(QWidget* parent)
    : QXTabBarController(parent)
{
    setTitle(QStringLiteral("新鲜事"));
    setTabUrls(tabUrls());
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
