#pragma once

#include "core/location/QXLocationManagerDelegate.h"
#include "publishing/compose/QXPostControllerDelegate.h"
#include "publishing/event/QXEventCalendarPickerDelegate.h"
#include "publishing/event/QXEventItem.h"
#include "publishing/places/QXEventLocationPickerDelegate.h"
#include "shell/base/QXTableViewController.h"

class QXLocationManager;
class QXPlaceView;
class QXTableControlItem;
class Switch;

// The event pane of a compose screen. On the event compose screen it always
// carries an event; on the mood and photo screens its switch "变身为活动" turns
// the post into one, for phone-authenticated members only. An event starts two
// hours after the pane was prepared and lasts seven days until the member picks
// a time (time row) and a place (place row); a small map shows the place.
class QXEventPaneController final : public QXTableViewController,
                                    public QXPostControllerDelegate,
                                    public QXLocationManagerDelegate,
                                    public QXEventCalendarPickerDelegate,
                                    public QXEventLocationPickerDelegate
{
    Q_OBJECT

public:
    static constexpr QRect kPlaceViewFrame { 9, 0, 302, 68 };
    static constexpr int kTopInset = 10;
    static constexpr qint64 kStartDelaySeconds = 7200;
    static constexpr qint64 kEndDelaySeconds = 612000; // seven days after the start
    static inline const QString kSwitchCaption = QStringLiteral("变身为活动");

    explicit QXEventPaneController(QXPostController* controller, QWidget* parent = nullptr);
    ~QXEventPaneController() override;

    [[nodiscard]] QXPostItemPtr getSelectedValue() const override;
    void postControllerWillLoadViewController(QXPostController* controller, Screen* pane) override;

    [[nodiscard]] const QXEventItemPtr& item() const { return m_item; }
    [[nodiscard]] Switch* eventSwitch() const { return m_eventSwitch; }
    [[nodiscard]] QXPlaceView* placeView() const { return m_placeView; }

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;
    void onCalendarTapped();
    void onLocationTapped();

    void calendarDidSelected(const QDateTime& startTime, const QDateTime& endTime) override;
    void placesDidSelected(const QXPlacesPtr& places) override;
    void locationDidFinish(const QXLocationPtr& location) override;
    void addressDidFinish(const QXLocationPtr& location) override;

protected:
    void viewDidLoad() override;

private:
    [[nodiscard]] bool isEventType() const;
    void prepareItem();
    void onSwitchTapped();
    void askForPhoneAuthentication();
    void switchView();
    void setTabStatus(int status, int pane);
    void ensureLocationManager();

    Switch* m_eventSwitch = nullptr;
    std::shared_ptr<QXTableControlItem> m_switchItem;
    QXPlaceView* m_placeView = nullptr;
    QWidget* m_placeFooter = nullptr;
    QXLocationManager* m_locationManager = nullptr;
    QXEventItemPtr m_item;
    bool m_placePicked = false;
};
