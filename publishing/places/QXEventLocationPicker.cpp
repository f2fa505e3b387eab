/*
 * Runs the modal place picker. The constructor takes or makes a location manager, and viewDidLoad
 * builds the search bar and map header plus a hidden search-results screen, then asks for one fix,
 * which sets the map's region around it. Each non-animated region change passes the map centre to
 * both the nearby-places source and the search source and reloads. Each finished load turns the
 * list's places into map pins. Typing shows or hides the results screen, and a row or a pin
 * callout goes through choose, which, like cancel, closes the picker once.
 */
#include "publishing/places/QXEventLocationPicker.h"

#include "core/location/QXLocationManager.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/MapView.h"
#include "platform/kit/ModalPresenter.h"
#include "publishing/places/QXPlacesListDataSource.h"
#include "publishing/places/QXPlacesListModel.h"
#include "publishing/places/QXPlacesSearchController.h"
#include "publishing/places/QXPlacesSearchDataSource.h"
#include "shell/style/QXBarButtonItem.h"

#include <QLineEdit>

namespace {

const QColor kSearchBarColour(214, 214, 214);

} // namespace

QXEventLocationPicker::QXEventLocationPicker(QXLocationManager* locationManager, QWidget* parent)
    : QXTableViewController(parent)
    , m_locationManager(locationManager)
{
    setTitle(QStringLiteral("选择地点"));
    setLeftBarItem(new QXBarButtonItem(QXBarButtonKindBack, this, &QXEventLocationPicker::cancel));
    // Either way the picker becomes the manager's parent, so the manager is deleted with the
    // picker; a manager passed in is taken away from its former parent.
    if (!m_locationManager)
        m_locationManager = new QXLocationManager(this);
    else
        m_locationManager->setParent(this);
}

QXEventLocationPicker::~QXEventLocationPicker()
{
    // Stopping it and clearing its delegate before the manager is deleted as a child keeps a late
    // fix from reaching a picker that is being torn down.
    m_locationManager->stop();
    m_locationManager->setDelegate(nullptr);
}

QXPlacesListDataSource* QXEventLocationPicker::placesDataSource() const
{
    // Null if no data source is set or if the source is of another type.
    return qobject_cast<QXPlacesListDataSource*>(dataSource());
}

void QXEventLocationPicker::createModel()
{
    // The list starts from the places list source; regionChanged later gives it the coordinate to
    // search around.
    setDataSource(new QXPlacesListDataSource());
}

TableViewDelegate* QXEventLocationPicker::createDelegate()
{
    // A variable-height delegate lets the place rows differ in height.
    return new TableViewVarHeightDelegate(this);
}

void QXEventLocationPicker::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    setupHeader();
    setupSearchResults();
    // The delegate is set before starting, so the single update cannot arrive unheard.
    m_locationManager->setDelegate(this);
    m_locationManager->startWithUpdateOnce();
}

// +--------------------------------+
// | [ search field             ]   |  44
// +--------------------------------+
// |          map                   |  128
// +--------------------------------+
// | nearby places ...              |
void QXEventLocationPicker::setupHeader()
{
    m_header = new QWidget();
    m_searchBar = new QWidget(m_header);
    m_searchBar->setAutoFillBackground(true);
    QPalette palette = m_searchBar->palette();
    palette.setColor(QPalette::Window, kSearchBarColour);
    m_searchBar->setPalette(palette);
    m_searchView = new QLineEdit(m_searchBar);
    Keyboard::setReturnKeyType(m_searchView, Qt::EnterKeySearch);
    m_searchView->setFont(Fonts::system(14));
    m_searchView->setClearButtonEnabled(true);
    // The keyboard comes only when the member touches the field.
    m_searchView->setFocusPolicy(Qt::ClickFocus);
    connect(m_searchView, &QLineEdit::textChanged, this, &QXEventLocationPicker::searchTextChanged);
    // Every change searches already: the search key only puts the keyboard down.
    connect(m_searchView, &QLineEdit::returnPressed, m_searchView,
        [this] { m_searchView->clearFocus(); });

    m_mapView = new MapView(m_header);
    layoutHeader();
    connect(m_mapView, &MapView::regionChanged, this, &QXEventLocationPicker::regionChanged);
    connect(
        m_mapView, &MapView::calloutAccessoryTapped, this, &QXEventLocationPicker::calloutTapped);
    tableView()->setTableHeaderView(m_header);
    // The field scrolls with the list: a drag ends the typing before it takes the field away.
    tableView()->followKeyboard(TableKeyboardInset::OnDrag::DismissKeyboard);
}

void QXEventLocationPicker::layoutHeader()
{
    // Returns until setupHeader has built the header, because resizeEvent also calls this.
    if (!m_header)
        return;
    // Everything is sized from the picker's width. At 320 wide the field is 304 by 30 at (8, 7),
    // and the header is 44 + 128 = 172 high.
    const int w = width();
    m_header->resize(w, kSearchBarHeight + kMapHeight);
    m_searchBar->setGeometry(0, 0, w, kSearchBarHeight);
    m_searchView->setGeometry(8, 7, w - 16, kSearchBarHeight - 14);
    m_mapView->setGeometry(0, kSearchBarHeight, w, kMapHeight);
}

void QXEventLocationPicker::setupSearchResults()
{
    m_searchController = new QXPlacesSearchController(this, this);
    // The results cover everything below the search bar, including the map and the list, and stay
    // hidden until text is typed.
    m_searchController->setGeometry(0, kSearchBarHeight, width(), height() - kSearchBarHeight);
    m_searchController->hide();
}

void QXEventLocationPicker::resizeEvent(QResizeEvent* event)
{
    QXTableViewController::resizeEvent(event);
    layoutHeader();
    if (m_searchController)
        m_searchController->setGeometry(0, kSearchBarHeight, width(), height() - kSearchBarHeight);
}

void QXEventLocationPicker::searchTextChanged(const QString& text)
{
    // Text of only spaces counts as empty, so it hides the results instead of searching.
    const bool searching = !text.trimmed().isEmpty();
    if (searching == m_searchController->isVisible()) {
        // shown or hidden already
    } else {
        // The results list is a screen of its own: it learns that it (dis)appears.
        m_searchController->beginAppearanceTransition(searching, false);
        m_searchController->setVisible(searching);
        // raise puts the results above sibling widgets such as the map and the table.
        m_searchController->raise();
        m_searchController->endAppearanceTransition();
    }
    if (!searching)
        return;
    // The results table exists once shown; its source is the one made with it.
    m_searchController->searchDataSource()->search(text);
}

void QXEventLocationPicker::locationDidFinish(const QXLocationPtr& location)
{
    // With no fix, or no map built yet, the map stays as it is.
    if (!location || !m_mapView)
        return;
    m_mapView->setUserLocation(MapCoordinate { location->latitude(), location->longitude() });
    // The tiny span asks for the closest zoom, and false sets the region without animation.
    m_mapView->setRegion(MapRegion { { location->latitude(), location->longitude() },
                             kFixSpanDegrees, kFixSpanDegrees },
        false);
}

void QXEventLocationPicker::regionChanged(bool animated)
{
    // Only the member's own moves (and the fix) search again; animated zooms do not.
    if (animated)
        return;
    // Both sources get the same centre, so the nearby list and the name search cover the same
    // area.
    const MapCoordinate centre = m_mapView->centre();
    if (QXPlacesListDataSource* source = placesDataSource())
        source->updateCoordinate(centre.latitude, centre.longitude);
    m_searchController->searchDataSource()->updateCoordinate(centre.latitude, centre.longitude);
    reload();
}

void QXEventLocationPicker::modelDidFinishLoad(RequestModel* model)
{
    QXTableViewController::modelDidFinishLoad(model);
    updatePins();
}

void QXEventLocationPicker::updatePins()
{
    if (!m_mapView)
        return;
    QList<MapPin> pins;
    // Only a places list model yields pins, and any other model clears them. Rows that hold no
    // place are skipped.
    if (auto* listModel = qobject_cast<QXPlacesListModel*>(model())) {
        for (const TableItemPtr& row : listModel->items()) {
            if (const QXPlacesPtr places = TableObjectItem<QXPlaces>::objectOf(row))
                pins.append({ .coordinate = { places->latitude(), places->longitude() },
                    .title = places->name(),
                    .subtitle = places->vicinity(),
                    .animatesDrop = true });
        }
    }
    m_mapView->setPins(pins);
}

void QXEventLocationPicker::calloutTapped(int index)
{
    // The index is checked against the pins shown now, so an index outside them does nothing.
    if (index < 0 || index >= m_mapView->pins().size())
        return;
    const MapPin& pin = m_mapView->pins().at(index);
    // A new place is built from the pin's title, subtitle and coordinate, which updatePins took
    // from a list place.
    choose(std::make_shared<QXPlaces>(
        pin.title, pin.subtitle, pin.coordinate.latitude, pin.coordinate.longitude));
}

void QXEventLocationPicker::didSelectObject(const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    if (const QXPlacesPtr places = TableObjectItem<QXPlaces>::objectOf(object))
        choose(places);
}

void QXEventLocationPicker::choose(const QXPlacesPtr& places)
{
    // m_closing lets only the first choose or cancel act, so a second tap during the dismissal
    // neither reaches the delegate again nor dismisses twice.
    if (m_closing || !places)
        return;
    m_closing = true;
    // The delegate hears before the dismissal starts. With no delegate, the picker still closes.
    if (QXEventLocationPickerDelegate* d = delegate())
        d->placesDidSelected(places);
    ModalPresenter::dismissModal(this, true);
}

void QXEventLocationPicker::cancel()
{
    if (m_closing)
        return;
    m_closing = true;
    ModalPresenter::dismissModal(this, true);
}
