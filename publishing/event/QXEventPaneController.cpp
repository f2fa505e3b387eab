/*
 * Keeps an event item (its time and place) and shows it as table rows above a map footer. On an
 * event post the item is made when the compose screen loads. On other posts a switch turns the
 * post into an event and hides the place tab, but only for a member with advanced authentication;
 * anyone else is offered phone authentication. The time and place rows open modal pickers whose
 * delegate callbacks write back into the item and rebuild the rows through switchView. A location
 * manager fills in the city and, until a place is picked, moves the map.
 */
#include "publishing/event/QXEventPaneController.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "platform/kit/Clock.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Switch.h"
#include "publishing/compose/QXPostController.h"
#include "publishing/compose/QXPostDataSource.h"
#include "publishing/compose/QXPostType.h"
#include "publishing/event/QXEventCalendarItem.h"
#include "publishing/event/QXEventCalendarPicker.h"
#include "publishing/event/QXEventLocationItem.h"
#include "publishing/event/QXPhoneAuthentScreen.h"
#include "publishing/places/QXEventLocationPicker.h"
#include "publishing/places/QXPlaceView.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXTableControlItem.h"

QXEventPaneController::QXEventPaneController(QXPostController* controller, QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QXPostTypes::tabStyle(QXPostPaneEvent));
    setTableViewStyle(TableView::Style::Grouped);
    setPostController(controller);
    m_eventSwitch = new Switch();
    connect(m_eventSwitch, &Switch::valueChanged, this, &QXEventPaneController::onSwitchTapped);
    // The row item owns the switch; it is kept here so every rebuild shows the
    // same one.
    m_switchItem = QXTableControlItem::itemWithCaption(kSwitchCaption, m_eventSwitch, true);
}

QXEventPaneController::~QXEventPaneController()
{
    // The manager is stopped, and its delegate and listeners are cleared, before it goes away with
    // this pane.
    if (m_locationManager) {
        m_locationManager->stop();
        m_locationManager->setDelegate(nullptr);
        m_locationManager->removeAllLocationUpdateListener();
        m_locationManager->removeAllAddressUpdateListener();
    }
}

bool QXEventPaneController::isEventType() const
{
    const QXPostController* controller = postController();
    return controller && controller->type() == QXPostTypeEvent;
}

QXPostItemPtr QXEventPaneController::getSelectedValue() const
{
    // An event post always hands out its item; any other post does so only while the switch is on,
    // so a switched-off pane adds nothing to the post.
    if (isEventType() || m_eventSwitch->isOn())
        return m_item;
    return {};
}

void QXEventPaneController::ensureLocationManager()
{
    if (m_locationManager)
        return;
    m_locationManager = new QXLocationManager(this);
    m_locationManager->setDelegate(this);
}

void QXEventPaneController::prepareItem()
{
    const QDateTime now = Clock::now();
    // The place starts as the last known location and the dates as fixed offsets from now, and any
    // place picked earlier is forgotten.
    const QXLocationPtr latest = QXLocationManager::sharedLocationManager().latestLocation();
    m_item = QXEventItem::itemWithLocation(
        *latest, now.addSecs(kStartDelaySeconds), now.addSecs(kEndDelaySeconds));
    m_placePicked = false;
}

void QXEventPaneController::postControllerWillLoadViewController(
    QXPostController* controller, Screen* pane)
{
    Q_UNUSED(pane);
    ensureLocationManager();
    if (controller && controller->type() == QXPostTypeEvent) {
        prepareItem();
        // A single location fix refreshes the map and the city for the new item.
        m_locationManager->startWithUpdateOnce();
        setTabStatus(QXPostTabMark, QXPostPaneEvent);
    } else {
        setTabStatus(QXPostTabUnmark, QXPostPaneEvent);
    }
}

void QXEventPaneController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    tableView()->setContentInset(QMarginsF(0, kTopInset, 0, 0));
    tableView()->setScrollEnabled(false);
    m_placeView = new QXPlaceView(kPlaceViewFrame);
    // On a non-event post, this keeps the switch in line with an item that already exists.
    if (m_item && !isEventType())
        m_eventSwitch->setOn(true);
    switchView();
    if (m_item)
        m_placeView->showLocation(m_item->latitude, m_item->longitude);
}

// type 2:            [time] [place] + map
// others, switch off: [变身为活动 (switch)]
// others, switch on:  [变身为活动 (switch)] [time] [place] + map
void QXEventPaneController::switchView()
{
    // Does nothing until both the table and the map view exist; viewDidLoad calls it once they do.
    if (!hasTableView() || !m_placeView)
        return;
    QList<TableItemPtr> rows;
    const bool eventType = isEventType();
    if (!eventType)
        rows.append(m_switchItem);
    // Event rows show only when there is an item, and only on an event post or with the switch on.
    const bool showsEvent = m_item && (eventType || m_eventSwitch->isOn());
    if (showsEvent) {
        rows.append(QXEventCalendarItem::itemWithText(m_item->getCalendarString()));
        rows.append(QXEventLocationItem::itemWithText(m_item->getLocationString()));
    }
    setDataSource(new QXPostDataSource({ TableSection { QString(), rows } }));
    // The footer keeps the map; it is only hidden while there is no event.
    if (!m_placeFooter) {
        // Built on the first call only; later rebuilds just toggle its visibility.
        m_placeFooter = QXPlaceView::footerHolding(m_placeView);
        tableView()->setTableFooterView(m_placeFooter);
    }
    m_placeFooter->setVisible(showsEvent);
    tableView()->reloadData();
}

void QXEventPaneController::didSelectObject(const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    // Rows are told apart by their item class; the switch row matches neither, so tapping it does
    // nothing here.
    if (dynamic_cast<QXEventCalendarItem*>(object.get()))
        onCalendarTapped();
    else if (dynamic_cast<QXEventLocationItem*>(object.get()))
        onLocationTapped();
}

void QXEventPaneController::onCalendarTapped()
{
    ModalPresenter* presenter = ModalPresenter::forWidget(this);
    if (!m_item || !presenter)
        return;
    auto picker = std::make_unique<QXEventCalendarPicker>(m_item->startTime, m_item->endTime);
    picker->setDelegate(this);
    presenter->present(std::move(picker));
}

void QXEventPaneController::onLocationTapped()
{
    ModalPresenter* presenter = ModalPresenter::forWidget(this);
    if (!m_item || !presenter)
        return;
    auto picker = std::make_unique<QXEventLocationPicker>();
    picker->setDelegate(this);
    presenter->present(std::move(picker));
}

void QXEventPaneController::onSwitchTapped()
{
    // Turning the switch on without advanced authentication is undone at once, and the member is
    // asked to authenticate by phone instead.
    if (m_eventSwitch->isOn() && !AppAccount::account().isAdvanceAuthenticate()) {
        m_eventSwitch->setOn(false);
        askForPhoneAuthentication();
        return;
    }
    ensureLocationManager();
    if (m_eventSwitch->isOn()) {
        prepareItem();
        m_locationManager->startWithUpdateOnce();
        // An event carries its own place, so the separate place tab is hidden while the switch is
        // on and shown again when it goes off.
        setTabStatus(QXPostTabHide, QXPostPanePlace);
        setTabStatus(QXPostTabMark, QXPostPaneEvent);
    } else {
        // Dropping the item also makes later picker callbacks return early.
        m_item.reset();
        m_locationManager->stop();
        setTabStatus(QXPostTabShow, QXPostPanePlace);
        setTabStatus(QXPostTabUnmark, QXPostPaneEvent);
    }
    switchView();
    if (m_item && m_placeView)
        m_placeView->showLocation(m_item->latitude, m_item->longitude);
}

void QXEventPaneController::askForPhoneAuthentication()
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // The alert's callback may outlive the pane, and the QPointer lets it check that the pane is
    // still there.
    QPointer<QXEventPaneController> self(this);
    alerts->createAlertViewWithTitle(
        QStringLiteral("认证"), QStringLiteral("需要手机号码认证才能组织活动"),
        QStringLiteral("认证"), QStringLiteral("取消"),
        [self](bool confirmed) {
            if (!confirmed || !self)
                return;
            QXPostController* controller = self->postController();
            NavigationStack* stack = controller ? controller->navigationStack() : nullptr;
            if (!stack)
                return;
            // If createPhoneAuthentScreen returns a null screen, nothing is pushed.
            if (std::unique_ptr<Screen> screen = createPhoneAuthentScreen())
                stack->push(std::move(screen), true);
        },
        this);
    alerts->show();
}

void QXEventPaneController::calendarDidSelected(
    const QDateTime& startTime, const QDateTime& endTime)
{
    // Picker results that arrive after the item was dropped are ignored.
    if (!m_item)
        return;
    m_item->startTime = startTime;
    m_item->endTime = endTime;
    switchView();
}

void QXEventPaneController::placesDidSelected(const QXPlacesPtr& places)
{
    if (!m_item || !places)
        return;
    m_item->remark = places->name();
    m_item->detailAddress = places->vicinity();
    m_item->latitude = places->latitude();
    m_item->longitude = places->longitude();
    // From now on, location updates no longer move the map or change its address.
    m_placePicked = true;
    switchView();
    if (m_placeView) {
        m_placeView->showLocation(places->latitude(), places->longitude());
        // The address line falls back to the place's name when its vicinity is empty.
        m_placeView->showAddress(
            places->vicinity().isEmpty() ? places->name() : places->vicinity());
    }
}

void QXEventPaneController::locationDidFinish(const QXLocationPtr& location)
{
    // Once the member picked a place the map keeps showing it.
    if (m_placeView && location && !m_placePicked)
        m_placeView->showLocation(location->latitude(), location->longitude());
}

void QXEventPaneController::addressDidFinish(const QXLocationPtr& location)
{
    if (!location)
        return;
    if (m_placeView && !m_placePicked)
        m_placeView->showAddress(location->detailAddress());
    // The city is updated even after a place was picked, but it shows only while the remark is
    // empty.
    if (m_item)
        m_item->city = location->city();
}

void QXEventPaneController::setTabStatus(int status, int pane)
{
    // Without a post controller, the tab change is dropped.
    if (QXPostController* controller = postController())
        controller->setStatus(status, pane);
}
