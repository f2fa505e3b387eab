#pragma once

#include "people/friends/FootMark.h"
#include "platform/framework/table/RequestModelDelegate.h"
#include "platform/kit/Screen.h"

#include <QList>
#include <QPointer>

class FootprintsModel;
class MapView;

// "足迹": a user's six latest places as numbered pins on a map, the latest selected.
// Another user's map is fitted to the places; the member's own map is centred on the
// member's position (shown) and reaches every place; the region is the places' own
// box, with no room added. A place that is not on the earth gets no pin. Loaded when
// shown; a failed load leaves the map as it was.
class FootprintsViewController final : public Screen, public RequestModelDelegate
{
    Q_OBJECT

public:
    explicit FootprintsViewController(qint64 userId, QWidget* parent = nullptr);
    ~FootprintsViewController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] MapView* mapView() const { return m_mapView; }
    [[nodiscard]] FootprintsModel* model() const { return m_model; }
    [[nodiscard]] const QList<FootMark>& marks() const { return m_marks; }

    /// Puts the pins of the model's places on the map and fits the region.
    void didLoadModel();
    /// Fits the region to the pins (nothing without pins).
    void resetMapRegin();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

    void modelDidFinishLoad(RequestModel* model) override;

private:
    [[nodiscard]] bool isOwn() const;

    qint64 m_userId;
    MapView* m_mapView = nullptr;
    FootprintsModel* m_model = nullptr;
    QList<FootMark> m_marks;
};
