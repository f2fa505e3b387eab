#include "shell/menu/MenuViewController.h"

#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXUserRequestHandler.h"
#include "platform/device/SystemUrls.h"
#include "platform/framework/table/TableSubtitleItem.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/menu/MenuItemController.h"
#include "shell/menu/QXMenuDataSource.h"
#include "shell/menu/QXMenuPlaceholderScreen.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/TourManager.h"
#include "shell/style/TourOverlayView.h"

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

QList<NavigationStack*> MenuViewController::viewControllers() const
{
    QList<NavigationStack*> list;
    for (const QPointer<NavigationStack>& stack : m_viewControllers) {
        if (stack)
            list.append(stack);
    }
    return list;
}

void MenuViewController::setViewControllers(const QList<NavigationStack*>& stacks)
{
    NavigationStack* centre = centerController();
    for (NavigationStack* old : viewControllers()) {
        if (!stacks.contains(old) && old != centre)
            old->deleteLater();
    }
    m_viewControllers.clear();
    for (NavigationStack* stack : stacks) {
        if (!stack)
            continue;
        m_viewControllers.append(stack);
        if (stack != centre)
            keepStack(stack);
    }
}

int MenuViewController::selectedIndex() const
{
    NavigationStack* centre = centerController();
    return centre ? int(viewControllers().indexOf(centre)) : -1;
}

void MenuViewController::setSelectedIndex(int index, bool animated)
{
    const QList<NavigationStack*> stacks = viewControllers();
    if (index < 0 || index >= stacks.size())
        return;
    QPointer<NavigationStack> stack = stacks.at(index);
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
    const int index = int(viewControllers().indexOf(stack));
    if (index >= 0)
        setSelectedIndex(index, animated);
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
    if (old && m_viewControllers.contains(old))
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
    connect(AppMap::map()->navigator(), &Navigator::urlOpened, this,
        [this](const QString&, Screen* screen) {
            NavigationStack* stack = screen ? screen->navigationStack() : nullptr;
            if (!stack || stack == centerController() || panelState() != PanelState::Closed)
                return;
            if (viewControllers().contains(stack))
                setSelectedViewController(stack, false);
        });
}

void MenuViewController::buildStacks()
{
    QList<NavigationStack*> stacks;
    if (MenuItemController* menu = menuItemController()) {
        for (const TableItemPtr& item : menu->items()) {
            if (std::unique_ptr<NavigationStack> stack = stackForItem(item))
                stacks.append(stack.release()); // the container takes them below
        }
    }
    setViewControllers(stacks);
    setSelectedIndex(AppAccount::account().isNewUser() ? kProfileIndex : kFeedIndex);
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
    // Not part of the app yet: the row still leads somewhere.
    const bool profile = dynamic_cast<const QXMenuInfoItem*>(row);
    const QString title
        = profile || row->text().isEmpty() ? QStringLiteral("个人主页") : row->text();
    return std::make_unique<NavigationStack>(
        std::make_unique<QXMenuPlaceholderScreen>(title, profile ? row->text() : row->subtitle()));
}

void MenuViewController::viewDidAppear(bool animated)
{
    SidePanelContainer::viewDidAppear(animated);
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
