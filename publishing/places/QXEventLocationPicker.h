#pragma once

#include "core/location/QXLocationManagerDelegate.h"
#include "platform/base/WeakDelegate.h"
#include "publishing/places/QXEventLocationPickerDelegate.h"
#include "shell/base/QXTableViewController.h"

class MapView;
class QLineEdit;
class QXLocationManager;
class QXPlacesListDataSource;
class QXPlacesSearchController;

// The event's place, chosen modally ("选择地点"): a search field and a small map on
// top, the places near the map's centre below (also as pins, which drop in with each
// answer). Dragging the map searches around the new centre; typing shows the places
// of that name within 5 km, and the text itself, over the list. A place row or a
// pin's callout button hands the place to the delegate and closes the picker; cancel
// hands nothing.
class QXEventLocationPicker final : public QXTableViewController, public QXLocationManagerDelegate
{
    Q_OBJECT

public:
    static constexpr int kMapHeight = 128;
    static constexpr int kSearchBarHeight = 44;
    // The map shows its closest zoom around the fix.
    static constexpr double kFixSpanDegrees = 0.000001;

    /// `locationManager`: the device position to start from (owned; null: a private one).
    explicit QXEventLocationPicker(
        QXLocationManager* locationManager = nullptr, QWidget* parent = nullptr);
    ~QXEventLocationPicker() override;

    [[nodiscard]] QXEventLocationPickerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QXEventLocationPickerDelegate* delegate) { m_delegate.reset(delegate); }

    [[nodiscard]] MapView* mapView() const { return m_mapView; }
    [[nodiscard]] QLineEdit* searchView() const { return m_searchView; }
    [[nodiscard]] QXPlacesSearchController* searchController() const { return m_searchController; }
    [[nodiscard]] QXPlacesListDataSource* placesDataSource() const;
    [[nodiscard]] QXLocationManager* locationManager() const { return m_locationManager; }

    /// Hands `places` to the delegate, then closes the picker.
    void choose(const QXPlacesPtr& places);
    void cancel();

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;
    void locationDidFinish(const QXLocationPtr& location) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    void modelDidFinishLoad(RequestModel* model) override;

private:
    void setupHeader();
    void layoutHeader();
    void setupSearchResults();
    void regionChanged(bool animated);
    void searchTextChanged(const QString& text);
    void calloutTapped(int index);
    void updatePins();

    WeakDelegate<QXEventLocationPickerDelegate> m_delegate;
    QXLocationManager* m_locationManager = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_searchBar = nullptr;
    QLineEdit* m_searchView = nullptr;
    MapView* m_mapView = nullptr;
    QXPlacesSearchController* m_searchController = nullptr;
    bool m_closing = false;
};
