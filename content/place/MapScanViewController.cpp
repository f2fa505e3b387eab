#include "content/place/MapScanViewController.h"

#include "platform/kit/MapView.h"

MapScanViewController::MapScanViewController(const QXLocationPtr& location, QWidget* parent)
    : Screen(parent)
    , m_mark(location)
    , m_mapView(new MapView(this))
{
    setTitle(QStringLiteral("详细地点"));
    m_mapView->setGeometry(rect());
    showPlace();
    // The pin drops in; a tap on it opens its callout.
    m_mapView->setPins({ m_mark.pin() });
}

MapScanViewController::~MapScanViewController() = default;

void MapScanViewController::showPlace()
{
    m_mapView->setRegion(
        { .centre = m_mark.coordinate(), .latitudeDelta = kSpan, .longitudeDelta = kSpan });
}

void MapScanViewController::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    m_mapView->setGeometry(rect());
    // The region fits the view's aspect, so it is asked for again once the view has
    // its size; a member's panning after that is kept.
    if (!m_placeShown && !rect().isEmpty()) {
        showPlace();
        m_placeShown = true;
    }
}
