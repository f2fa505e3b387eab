/*
 * Shows a user's footprints as numbered pins on a map. The screen owns a FootprintsModel and loads
 * it when first shown. On modelDidFinishLoad it turns the model's places into FootMarks and pins,
 * then fits the region through FootprintsRegion. On the member's own map, the device's latest
 * available location is shown and is also used as the region's centre.
 */
#include "people/friends/FootprintsViewController.h"

#include "core/app/OwnUser.h"
#include "core/location/QXLocationManager.h"
#include "people/friends/FootPin.h"
#include "people/friends/FootprintsModel.h"
#include "people/friends/FootprintsRegion.h"
#include "platform/kit/MapView.h"

namespace {

// The member's position, when the device knows one.
std::optional<MapCoordinate> devicePosition()
{
    const QXLocationPtr& latest = QXLocationManager::sharedLocationManager().latestLocation();
    if (!latest || !latest->isAvailable())
        return std::nullopt;
    return MapCoordinate { latest->latitude(), latest->longitude() };
}

} // namespace

FootprintsViewController::FootprintsViewController(qint64 userId, QWidget* parent)
    : Screen(parent)
    , m_userId(userId)
    , m_model(new FootprintsModel(userId, this))
{
    setTitle(QStringLiteral("足迹"));
    m_model->addDelegate(this);
}

FootprintsViewController::~FootprintsViewController()
{
    m_model->removeDelegate(this);
}

bool FootprintsViewController::isOwn() const
{
    return isOwnUser(m_userId);
}

void FootprintsViewController::viewDidLoad()
{
    Screen::viewDidLoad();
    m_mapView = new MapView(this);
    m_mapView->setGeometry(rect());
    if (isOwn())
        m_mapView->setUserLocation(devicePosition());
    m_mapView->show();
}

void FootprintsViewController::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // The map does not exist before viewDidLoad, so a resize before then only reaches the screen.
    if (m_mapView)
        m_mapView->setGeometry(rect());
}

void FootprintsViewController::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    // Loads once: a screen that reappears after a load, or while one is running, starts no second
    // request.
    if (!m_model->isLoaded() && !m_model->isLoading())
        m_model->load(RequestModel::kCachePolicyNetwork, false);
}

void FootprintsViewController::modelDidFinishLoad(RequestModel* model)
{
    Q_UNUSED(model);
    didLoadModel();
}

void FootprintsViewController::didLoadModel()
{
    if (!m_mapView)
        return;
    // The marks are rebuilt from scratch on every load, so they match the pins about to be set.
    m_marks.clear();
    QList<MapPin> pins;
    const QList<QXLocationPtr>& places = m_model->footprintsList();
    for (int i = 0; i < places.size(); ++i) {
        // The mark keeps its position i in the model's list, so pin numbering follows the model.
        // If place 1 is skipped, the remaining pins use images 0 and 2.
        const FootMark mark { { places.at(i)->latitude(), places.at(i)->longitude() }, i };
        // A place off the earth is the server's mistake: it gets no pin and no part in
        // the region, and the others keep their numbers.
        if (!mark.coordinate.isValid())
            continue;
        m_marks.append(mark);
        MapPin pin;
        pin.coordinate = mark.coordinate;
        pin.image = FootPin::imageForIndex(i);
        pins.append(pin);
    }
    m_mapView->setPins(pins);
    // The latest place's pin, when it has one.
    if (!m_marks.isEmpty() && m_marks.first().index == 0)
        m_mapView->selectPin(0);
    resetMapRegin();
}

void FootprintsViewController::resetMapRegin()
{
    if (!m_mapView)
        return;
    QList<MapCoordinate> points;
    for (const FootMark& mark : std::as_const(m_marks))
        points.append(mark.coordinate);
    // The own map keeps the member in the middle.
    const std::optional<MapCoordinate> centre
        = isOwn() ? devicePosition() : std::optional<MapCoordinate>();
    // regionFor gives nullopt when no mark is left, and the map's region then stays as it was.
    if (const std::optional<MapRegion> region = FootprintsRegion::regionFor(points, centre))
        m_mapView->setRegion(*region, false);
}
