#pragma once

#include "core/location/QXLocationManagerDelegate.h"
#include "publishing/compose/QXPostControllerDelegate.h"
#include "publishing/places/QXPlaceItem.h"
#include "shell/base/QXTableViewController.h"

#include <memory>

class QXLocationManager;
class QXPlaceView;
class QXTableControlItem;
class Switch;

// The place pane of a compose screen: a "位置" switch over a small map of the
// device's position. The pane locates the device once when the compose screen
// loads; the position (and later its address) is the pane's value while the
// switch is on. The switch is the member's say: it starts on, turning it off
// drops the value and stops locating, turning it on locates again. A fix that
// failed (the stored, possibly old, position stands in) is not attached.
class QXPlacePaneController final : public QXTableViewController,
                                    public QXPostControllerDelegate,
                                    public QXLocationManagerDelegate
{
    Q_OBJECT

public:
    static constexpr QRect kPlaceViewFrame { 9, 0, 302, 128 };
    static constexpr int kTopInset = 10;

    explicit QXPlacePaneController(QXPostController* controller, QWidget* parent = nullptr);
    ~QXPlacePaneController() override;

    [[nodiscard]] QXPostItemPtr getSelectedValue() const override;
    void postControllerWillLoadViewController(QXPostController* controller, Screen* pane) override;

    [[nodiscard]] const QXPlaceItemPtr& item() const { return m_item; }
    [[nodiscard]] Switch* placeSwitch() const { return m_placeSwitch; }
    [[nodiscard]] QXPlaceView* placeView() const { return m_placeView; }
    [[nodiscard]] QXLocationManager* locationManager() const { return m_locationManager; }

    void locationUpdatedTo(const LocationFix& newLocation, const LocationFix& oldLocation) override;
    void locationUpdateError(LocationProvider::Error error) override;
    void locationDidFinish(const QXLocationPtr& location) override;
    void addressDidFinish(const QXLocationPtr& location) override;

protected:
    void viewDidLoad() override;
    void createModel() override;

private:
    void onSwitchTapped();
    void setTabStatus(int status);
    void stopLocating();

    Switch* m_placeSwitch = nullptr;
    std::shared_ptr<QXTableControlItem> m_switchItem;
    QXPlaceView* m_placeView = nullptr;
    QXLocationManager* m_locationManager = nullptr;
    QXPlaceItemPtr m_item;
    bool m_fixFailed = false;
};
