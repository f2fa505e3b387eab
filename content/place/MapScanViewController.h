#pragma once

#include "content/place/ScanPlaceMark.h"
#include "platform/kit/Screen.h"

class MapView;

// "详细地点": one place of an event or a medium on a map, 0.05 degrees around it, with
// a single pin that drops in and whose callout, opened by a tap on it, names the
// place. Pushed by the place rows, which hand in the place; it has no route.
class MapScanViewController final : public Screen
{
    Q_OBJECT

public:
    static constexpr double kSpan = 0.05;

    explicit MapScanViewController(const QXLocationPtr& location, QWidget* parent = nullptr);
    ~MapScanViewController() override;

    [[nodiscard]] MapView* mapView() const { return m_mapView; }
    [[nodiscard]] const ScanPlaceMark& mark() const { return m_mark; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPlace();

    ScanPlaceMark m_mark;
    MapView* m_mapView;
    bool m_placeShown = false;
};
