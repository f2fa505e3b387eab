/*
 * Runs the side menu's list: the constructor builds the rows and a data source over them, and
 * viewDidLoad styles the table and lays the publish chooser over it. Broadcasts refresh the
 * profile and messages rows in place; each change reloads only that row of section 0 and reruns
 * the row curve through the delegate's scroll handler. Selecting a linked row asks the container
 * to switch its centre. Chooser sectors get compose or authentication screens from
 * MenuScreenHooks, which openFromMenu hands to the container's centre stack once the panel is
 * closed.
 */
#include "shell/menu/MenuItemController.h"

#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/app/QXBroadcasts.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Broadcasts.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/menu/MenuScreenHooks.h"
#include "shell/menu/MenuViewController.h"
#include "shell/menu/QXMenuDataSource.h"
#include "shell/menu/QXMenuPublishPicker.h"
#include "shell/menu/QXMenuStyles.h"
#include "shell/menu/QXMenuViewDelegate.h"

namespace {

// Chooser sectors (see QXMenuPublishPicker): 0 right, 1 upper right, 4 lower right.
constexpr int kPhotoSector = 0;
constexpr int kMoodSector = 1;
constexpr int kEventSector = 4;

} // namespace

MenuItemController::MenuItemController(MenuViewController* controller, QWidget* parent)
    : TableScreen(parent)
    , m_controller(controller)
{
    setVariableHeightRows(true);
    setItems(QXMenuDataSource::createItems());
    // From the start: the rows exist before the menu first opens, and a profile saved
    // before then must show when it does.
    QXBroadcasts::kProfileUpdate.observeAny(this, [this] { updateUserInfo(); });
}

MenuItemController::~MenuItemController()
{
    // Drops every broadcast observer registered with this menu as owner, so no later broadcast
    // calls into a menu being destroyed.
    Broadcasts::remove(this);
    // The section headers go before the table that adopted them, while it can still
    // take note of their going.
    if (m_menuDelegate) {
        // A QPointer reads null for a header already deleted, and deleting null does nothing.
        for (const QPointer<QWidget>& header : m_menuDelegate->headers())
            delete header.data();
    }
}

void MenuItemController::setItems(const QList<TableItemPtr>& items)
{
    m_items = items;
    setDataSource(new QXMenuDataSource(m_items, QString(QXMenuDataSource::kSectionTitle), this));
    // Before the table exists only the data source is replaced; the reload and curve run only once
    // there is a table.
    if (hasTableView()) {
        tableView()->setDataSource(dataSource());
        tableView()->reloadData();
        // Rerun after the reload so the fresh rows get the curve for the current scroll offset.
        layoutRowCurve();
    }
}

QXMenuDataSource* MenuItemController::menuDataSource() const
{
    return qobject_cast<QXMenuDataSource*>(dataSource());
}

void MenuItemController::viewDidLoad()
{
    TableScreen::viewDidLoad();
    TableView* table = tableView();
    table->setBackgroundColor(QXMenuStyles::menuBackgroundColor());
    table->setSeparatorColor(QColor());
    // The widget's own Window colour is set to the menu grey as well, so any area the table leaves
    // uncovered matches it.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QXMenuStyles::menuBackgroundColor());
    setPalette(p);

    // Above the table: it stays put while the rows scroll.
    m_picker = new QXMenuPublishPicker(this);
    // kPickerFrame starts at x = -110, so 110 of the chooser's 240 points lie left of the screen
    // and 130 show.
    m_picker->setGeometry(kPickerFrame);
    m_picker->show();
    m_picker->raise();
    // Sectors 2 and 3 lie behind the screen's edge and do nothing.
    m_picker->setSectorAction(kPhotoSector, [this] { compose(QXPostTypePhoto); });
    m_picker->setSectorAction(kMoodSector, [this] { compose(QXPostTypeMood); });
    m_picker->setSectorAction(kEventSector, [this] { composeEvent(); });
    // A release anywhere on the chooser runs publish, which asks the picker to run the action of
    // the sector it was touched on.
    m_picker->addAction(ControlEvent::TouchUpInside, this, [this] { publish(); });

    // Each of these may change the unread count.
    QXBroadcasts::kReceiveChattingMessage.observeAny(this, [this] { updateBadgeInfo(); });
    QXBroadcasts::kAtMeChange.observeAny(this, [this] { updateBadgeInfo(); });
    QXBroadcasts::kFriendsRelationChange.observeAny(this, [this] { updateBadgeInfo(); });
}

TableViewDelegate* MenuItemController::createDelegate()
{
    // Kept as a QPointer so the destructor can reach the section headers this delegate hands out,
    // and sees null if the delegate is already gone.
    m_menuDelegate = new QXMenuViewDelegate(this);
    return m_menuDelegate;
}

void MenuItemController::didShowModel(bool firstTime)
{
    TableScreen::didShowModel(firstTime);
    layoutRowCurve();
}

void MenuItemController::layoutRowCurve()
{
    if (!hasTableView())
        return;
    // No scroll happened: calling the scroll handler directly reuses its row placement for the
    // current offset.
    if (TableViewDelegate* delegate = tableDelegate())
        delegate->scrollViewDidScroll(tableView());
}

void MenuItemController::didSelectObject(const TableItemPtr& object, const IndexPath& indexPath)
{
    TableScreen::didSelectObject(object, indexPath);
    // Rows that are not TableLinkedItem stop after the base handling, as does any tap once the
    // container is gone.
    if (!dynamic_cast<const TableLinkedItem*>(object.get()) || !m_controller)
        return;
    // The table row is used as the container's menu row, so row n of section 0 selects destination
    // n; animated, an open panel closes with a bounce.
    m_controller->setSelectedIndex(indexPath.row, true);
}

void MenuItemController::updateUserInfo()
{
    auto* source = menuDataSource();
    // No data source yet, or no profile row in it, means nothing to update.
    if (QXMenuInfoItemPtr item = source ? source->userInfoItem() : nullptr) {
        QXMenuDataSource::updateUserInfoItem(*item);
        refreshRow(QXMenuDataSource::RowUserInfo);
    }
}

void MenuItemController::updateBadgeInfo()
{
    auto* source = menuDataSource();
    if (QXMenuLinkItemPtr item = source ? source->messageLinkItem() : nullptr) {
        // The count is asked of the notification center afresh on each call; badgeText turns it
        // into the row's text.
        item->setBagde(
            QXMenuDataSource::badgeText(CoreHooks::notificationCenter().checkNotificationCount()));
        refreshRow(QXMenuDataSource::RowMessage);
    }
}

void MenuItemController::refreshRow(int row)
{
    if (!hasTableView())
        return;
    // Only section 0 is reloaded: RowUserInfo and RowMessage are rows of that single section.
    tableView()->reloadRowsAtIndexPaths({ IndexPath { 0, row } });
    layoutRowCurve();
}

void MenuItemController::publish()
{
    // Nothing happens before viewDidLoad has made the chooser.
    if (m_picker)
        m_picker->runTouchedAction();
}

void MenuItemController::composeEvent()
{
    // A verified account composes the event at once; any other gets the authentication alert
    // instead of a compose screen.
    if (AppAccount::account().isAdvanceAuthenticate())
        compose(QXPostTypeEvent);
    else
        askForAuthentication();
}

void MenuItemController::compose(QXPostType type)
{
    if (!m_controller)
        return;
    // A null screen, when no factory is registered, leaves the menu as it is.
    if (std::unique_ptr<Screen> screen = MenuScreenHooks::createPostScreen(m_controller, type))
        openFromMenu(std::move(screen));
}

void MenuItemController::askForAuthentication()
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(
        QStringLiteral("认证"), QStringLiteral("需要手机号码认证才能组织活动"),
        QStringLiteral("认证"), QStringLiteral("取消"),
        [this](bool confirmed) {
            // Cancel, or a container destroyed while the alert was up, ends here; m_controller
            // being a QPointer is what lets the second check see that.
            if (!confirmed || !m_controller)
                return;
            if (std::unique_ptr<Screen> screen
                = MenuScreenHooks::createPhoneAuthentScreen(m_controller))
                openFromMenu(std::move(screen));
        },
        this);
    alerts->show();
}

void MenuItemController::openFromMenu(std::unique_ptr<Screen> screen)
{
    MenuViewController* container = m_controller;
    if (!container)
        return;
    // Kept by the container until it is pushed, so it cannot outlive it.
    screen->hide();
    // Reparented to the container so that, if the push never runs, the container deletes the
    // screen along with itself.
    screen->setParent(container);
    // Ownership leaves the unique_ptr here; the QPointer lets the deferred push see whether the
    // screen was deleted in the meantime.
    QPointer<Screen> pending(screen.release());
    auto push = [container, pending] {
        // Ownership returns to a unique_ptr for the push; if the container has no centre stack,
        // taken deletes the screen on return.
        std::unique_ptr<Screen> taken(pending.data());
        if (!taken)
            return;
        if (NavigationStack* stack = container->centerController())
            stack->push(std::move(taken), false);
    };
    // With the panel closed the push happens now; otherwise it is handed to closeLeftViewBouncing
    // as its callback.
    if (container->panelState() == SidePanelContainer::PanelState::Closed)
        push();
    else
        container->closeLeftViewBouncing(push);
}
