/*
 * Runs the compose screen's place pane, which has one switch row and a map footer. Before each
 * load the pane clears its place and, with the switch on, asks the location manager for one fix. A
 * good fix fills m_item and marks the tab, and the later address lookup replaces the item with the
 * addressed one. Turning the switch off stops locating and unmarks the tab. getSelectedValue gives
 * the item only while the switch is on, and nothing before a fix arrives.
 */
#include "publishing/places/QXPlacePaneController.h"

#include "core/location/QXLocationManager.h"
#include "platform/kit/Switch.h"
#include "publishing/compose/QXPostController.h"
#include "publishing/compose/QXPostType.h"
#include "publishing/places/QXPlaceView.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/base/QXTableControlItem.h"

QXPlacePaneController::QXPlacePaneController(QXPostController* controller, QWidget* parent)
    : QXTableViewController(parent)
{
    setTitle(QXPostTypes::tabStyle(QXPostPanePlace));
    setTableViewStyle(TableView::Style::Grouped);
    setPostController(controller);
    m_placeSwitch = new Switch();
    m_placeSwitch->setOn(true);
    connect(m_placeSwitch, &Switch::valueChanged, this, &QXPlacePaneController::onSwitchTapped);
    // The row item owns the switch from the start: a pane closed before its first
    // showing does not leave it behind, and every rebuild shows the same one.
    m_switchItem = QXTableControlItem::itemWithCaption(QStringLiteral("位置"), m_placeSwitch, true);
}

QXPlacePaneController::~QXPlacePaneController()
{
    // Stops and detaches the manager so that no callback reaches a pane being destroyed.
    stopLocating();
}

void QXPlacePaneController::stopLocating()
{
    if (!m_locationManager)
        return;
    m_locationManager->stop();
    m_locationManager->setDelegate(nullptr);
    m_locationManager->removeAllLocationUpdateListener();
    m_locationManager->removeAllAddressUpdateListener();
}

QXPostItemPtr QXPlacePaneController::getSelectedValue() const
{
    // The position goes with a post only while the member's switch says so.
    if (!m_placeSwitch->isOn())
        return {};
    return m_item;
}

void QXPlacePaneController::postControllerWillLoadViewController(
    QXPostController* controller, Screen* pane)
{
    Q_UNUSED(controller);
    Q_UNUSED(pane);
    // The manager is created lazily, here or in onSwitchTapped, and then reused.
    if (!m_locationManager) {
        m_locationManager = new QXLocationManager(this);
        m_locationManager->setDelegate(this);
    }
    // Clearing first stops a place from an earlier load being sent before the new fix.
    m_item.reset();
    if (m_placeSwitch->isOn())
        m_locationManager->startWithUpdateOnce();
}

void QXPlacePaneController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    TableView* table = tableView();
    table->setContentInset(QMarginsF(0, kTopInset, 0, 0));
    // The table does not scroll; it holds one row, with the place view in its footer.
    table->setScrollEnabled(false);
    m_placeView = new QXPlaceView(kPlaceViewFrame);
    const bool on = m_placeSwitch->isOn();
    m_placeView->setMapEnabled(on);
    // A fix may arrive before the view is built, so an existing item is shown at once.
    if (on && m_item) {
        m_placeView->showLocation(m_item->latitude, m_item->longitude);
        m_placeView->showAddress(m_item->detailAddress);
    }
    table->setTableFooterView(QXPlaceView::footerHolding(m_placeView));
}

void QXPlacePaneController::createModel()
{
    auto section = TableSection { QString(), { m_switchItem } };
    setDataSource(new QXSectionDataSource({ section }));
}

void QXPlacePaneController::locationUpdatedTo(
    const LocationFix& newLocation, const LocationFix& oldLocation)
{
    // A good fix clears the failure mark that locationDidFinish checks.
    m_fixFailed = false;
}

void QXPlacePaneController::locationUpdateError(LocationProvider::Error error)
{
    m_fixFailed = true;
}

void QXPlacePaneController::locationDidFinish(const QXLocationPtr& location)
{
    // A failed fix reports the stored position; that is not where the member is
    // now.
    if (!location || m_fixFailed || !m_placeSwitch->isOn())
        return;
    // The item is replaced, not edited, so each fix overwrites the previous place.
    m_item = QXPlaceItem::itemWithLocation(*location);
    if (m_placeView)
        m_placeView->showLocation(m_item->latitude, m_item->longitude);
    setTabStatus(QXPostTabMark);
}

void QXPlacePaneController::addressDidFinish(const QXLocationPtr& location)
{
    // The address is taken only once a fix has set m_item, and its whole location then replaces
    // the item.
    if (!location || !m_item || !m_placeSwitch->isOn())
        return;
    m_item = QXPlaceItem::itemWithLocation(*location);
    if (m_placeView)
        m_placeView->showAddress(m_item->detailAddress);
}

void QXPlacePaneController::onSwitchTapped()
{
    const bool on = m_placeSwitch->isOn();
    if (m_placeView)
        m_placeView->setMapEnabled(on);
    // Either way the current place is dropped; when turned on, the pane waits for a new fix.
    m_item.reset();
    if (!m_locationManager) {
        m_locationManager = new QXLocationManager(this);
        m_locationManager->setDelegate(this);
    }
    if (on) {
        m_locationManager->startWithUpdateOnce();
        // The tab shows enabled until a fix arrives and locationDidFinish marks it.
        setTabStatus(QXPostTabEnable);
    } else {
        m_locationManager->stop();
        setTabStatus(QXPostTabUnmark);
    }
}

void QXPlacePaneController::setTabStatus(int status)
{
    // With no post controller, the status change has nowhere to go.
    if (QXPostController* controller = postController())
        controller->setStatus(status, QXPostPanePlace);
}
