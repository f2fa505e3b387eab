#include "shell/menu/MenuViewController.h"

#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXUserRequestHandler.h"
#include "platform/device/SystemUrls.h"
#include "platform/framework/table/TableSubtitleItem.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/menu/MenuItemController.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/TourManager.h"
#include "shell/style/TourOverlayView.h"

#include <algorithm>

MenuViewController::MenuViewController(QWidget* parent)
    : SidePanelContainer(nullptr, nullptr, parent)
{
    // The menu is made with the container and lives exactly as long as it.
    setLeftScreen(new MenuItemController(this));
}

MenuViewController::~MenuViewController() = default;

MenuItemController* MenuViewController::menuItemController() const
{
    return qobject_cast<MenuItemController*>(leftScreen());
}

NavigationStack* MenuViewController::centerController() const
{
    return qobject_cast<NavigationStack*>(centerScreen());
}

QList<NavigationStack*> MenuViewController::viewControllers()
{
    buildEveryStack();
    return builtStacks();
}

void MenuViewController::buildEveryStack()
{
    // By index: a build may not add or remove destinations, only fill one in.
    for (qsizetype i = 0; i < m_viewControllers.size(); ++i)
        resolve(m_viewControllers[i]);
}

QList<NavigationStack*> MenuViewController::builtStacks() const
{
    QList<NavigationStack*> list;
    for (const Destination& destination : m_viewControllers) {
        if (destination.stack)
            list.append(destination.stack);
    }
    return list;
}

void MenuViewController::setViewControllers(const QList<NavigationStack*>& stacks)
{
    QList<Destination> destinations;
    for (NavigationStack* stack : stacks) {
        if (stack)
            destinations.append({ int(destinations.size()), stack, true });
    }
    setDestinations(destinations);
}

void MenuViewController::setDestinations(const QList<Destination>& destinations)
{
    NavigationStack* centre = centerController();
    const auto listed = [&destinations](const NavigationStack* stack) {
        return std::any_of(destinations.begin(), destinations.end(),
            [stack](const Destination& d) { return d.stack == stack; });
    };
    for (NavigationStack* old : builtStacks()) {
        if (!listed(old) && old != centre)
            old->deleteLater();
    }
    m_viewControllers = destinations;
    for (const Destination& destination : destinations) {
        if (destination.stack && destination.stack != centre)
            keepStack(destination.stack);
    }
}

NavigationStack* MenuViewController::stackOfRow(int row)
{
    for (Destination& destination : m_viewControllers) {
        if (destination.row != row)
            continue;
        resolve(destination);
        return destination.stack;
    }
    return nullptr;
}

void MenuViewController::resolve(Destination& destination)
{
    if (destination.resolved)
        return;
    destination.resolved = true;
    const MenuItemController* menu = menuItemController();
    // The row as it reads now: the member's own row follows the account.
    if (std::unique_ptr<NavigationStack> stack
        = menu ? stackForItem(menu->items().value(destination.row)) : nullptr) {
        destination.stack = stack.release(); // the container keeps it
        keepStack(destination.stack);
    }
}

int MenuViewController::rowOfStack(const NavigationStack* stack) const
{
    for (const Destination& destination : m_viewControllers) {
        if (stack && destination.stack == stack)
            return destination.row;
    }
    return -1;
}

int MenuViewController::selectedIndex() const
{
    return rowOfStack(centerController());
}

void MenuViewController::setSelectedIndex(int index, bool animated)
{
    QPointer<NavigationStack> stack = stackOfRow(index);
    if (!stack)
        return;
    stack->popToRoot(false);
    auto select = [this, stack] {
        if (stack)
            setCenterScreen(stack);
    };
    // With the menu closed there is nothing to slide, and in the middle of a bounce the
    // centre is away already: the swap happens at once.
    if (panelState() == PanelState::Closed || isCenterAway())
        select();
    else if (animated)
        closeLeftViewBouncing(select);
    else
        closeLeftView(false, select);
}

void MenuViewController::setSelectedViewController(NavigationStack* stack, bool animated)
{
    const int row = rowOfStack(stack);
    if (row >= 0)
        setSelectedIndex(row, animated);
}

void MenuViewController::setCenterScreen(Screen* screen)
{
    if (screen == centerScreen())
        return;
    if (auto* stack = qobject_cast<NavigationStack*>(screen)) {
        if (Screen* top = stack->topScreen()) {
            top->setLeftBarItem(
                new QXBarButtonItem(QXBarButtonKindMenu, this, [this] { openLeftView(true); }));
        }
    }
    NavigationStack* old = centerController();
    SidePanelContainer::setCenterScreen(screen);
    if (old && rowOfStack(old) >= 0)
        keepStack(old);
}

void MenuViewController::keepStack(NavigationStack* stack)
{
    stack->setDeletesWhenRemoved(false);
    stack->hide();
    if (stack->parentWidget() != this)
        stack->setParent(this);
}

void MenuViewController::viewDidLoad()
{
    SidePanelContainer::viewDidLoad();
    buildStacks();
    m_tourManager = std::make_unique<TourManager>(QXTourTypeMenu);
    // A destination's held screen opened by URL from elsewhere (a link, the driver) comes
    // to the centre; with the menu open its own row's selection does that.
    Navigator* navigator = AppMap::map()->navigator();
    connect(navigator, &Navigator::urlOpened, this, [this](const QString&, Screen* screen) {
        NavigationStack* stack = screen ? screen->navigationStack() : nullptr;
        if (!stack || stack == centerController() || panelState() != PanelState::Closed)
            return;
        if (rowOfStack(stack) >= 0)
            setSelectedViewController(stack, false);
    });
    // A destination's held screen (or a tab of one) opened before its row was chosen
    // belongs in its own stack, not on top of the centre.
    connect(navigator, &Navigator::placingHeldScreen, this, [this, navigator] {
        if (navigator->rootScreen() == this)
            buildEveryStack();
    });
}

void MenuViewController::buildStacks()
{
    QList<Destination> destinations;
    if (MenuItemController* menu = menuItemController()) {
        const QList<TableItemPtr> items = menu->items();
        for (int row = 0; row < items.size(); ++row) {
            if (dynamic_cast<const TableSubtitleItem*>(items.at(row).get()))
                destinations.append({ row, nullptr, false });
        }
    }
    setDestinations(destinations);
    // The centre is always one of the stacks, also when the first choice has none.
    const int first = AppAccount::account().isNewUser() ? kProfileIndex : kFeedIndex;
    int centre = first;
    for (qsizetype i = 0; !stackOfRow(centre) && i < m_viewControllers.size(); ++i)
        centre = m_viewControllers.at(i).row;
    setSelectedIndex(centre);
}

std::unique_ptr<NavigationStack> MenuViewController::stackForItem(const TableItemPtr& item)
{
    const auto* row = dynamic_cast<const TableSubtitleItem*>(item.get());
    if (!row)
        return nullptr;
    Navigator* navigator = AppMap::map()->navigator();
    // A held destination stays the navigator's: the stack hands it back when it goes.
    if (Screen* kept = navigator->keptScreenForUrl(row->url()))
        return NavigationStack::showingKept(kept);
    if (std::unique_ptr<Screen> made = navigator->newScreenForUrl(row->url()))
        return std::make_unique<NavigationStack>(std::move(made));
    return nullptr;
}

void MenuViewController::viewWillAppear(bool animated)
{
    SidePanelContainer::viewWillAppear(animated);
    if (MenuItemController* menu = menuItemController())
        menu->updateUserInfo();
}

void MenuViewController::viewDidAppear(bool animated)
{
    SidePanelContainer::viewDidAppear(animated);
    // The other stacks are built a turn after the first appearance, behind the first
    // frame, so the notification center and links from elsewhere find their screens.
    if (!m_restScheduled) {
        m_restScheduled = true;
        MainQueue::postNextTurn(this, [this] { buildEveryStack(); });
    }
    showRatingPrompt();
}

bool MenuViewController::leftPanelWillOpen()
{
    CoreHooks::notificationCenter().hideNotificationBar();
    if (MenuItemController* menu = menuItemController())
        menu->updateBadgeInfo();
    if (m_tourManager)
        m_tourManager->showTour();
    return true;
}

void MenuViewController::leftPanelDidClose()
{
    CoreHooks::notificationCenter().refreshNotificationBar();
}

void MenuViewController::showRatingPrompt()
{
    // One question at a time, even if the container comes back before it is answered.
    if (AppAccount::account().ratingType() != 1 || m_askingForRating)
        return;
    m_askingForRating = true;
    if (!m_userRequestHandler)
        m_userRequestHandler = new QXUserRequestHandler(nullptr, this);
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(
        QStringLiteral("App Store"), QStringLiteral("喜欢duv？别忘了去App Store给好评。"),
        QStringLiteral("评分"), QStringLiteral("以后再说"),
        [this](bool rate) { answerRating(rate); }, this);
    alerts->show();
}

void MenuViewController::answerRating(bool rate)
{
    m_askingForRating = false;
    if (m_userRequestHandler) {
        if (rate)
            m_userRequestHandler->completeRating();
        else
            m_userRequestHandler->cancelRating();
    }
    if (rate)
        SystemUrls::shared().openStorePage();
    // Asked once per loaded account, whatever the server says.
    AppAccount::account().setRatingType(0);
}
