/*
 * Tests a mood compose screen's place pane, whose location manager gets its fixes from a
 * FixedLocationProvider made by the factory that SetUp installs. A provider either answers at once
 * or waits for a manual push or pushError, depending on answers when the factory runs. A test
 * therefore sets answers before open to control when the fix lands. The cases cover a fix becoming
 * the post's place item and map pin, the switch detaching the place and stopping location, fixes
 * or errors that must attach nothing, the place view's pinning rules, and the pane's switch being
 * deleted along with a compose screen closed early.
 */
#include "platform/kit/MapView.h"
#include "platform/kit/Switch.h"
#include "publishing/InstallPublishing.h"
#include "publishing/compose/QXPostController.h"
#include "publishing/compose/QXPostType.h"
#include "publishing/places/InstallPlaces.h"
#include "publishing/places/QXPlacePaneController.h"
#include "publishing/places/QXPlaceView.h"
#include "shell/compose/QXPostBar.h"
#include "shell/compose/QXPostTab.h"
#include "tests/platform/framework/TableTestSupport.h"
#include "tests/publishing/places/PlacesTestSupport.h"

namespace {

class MoodScreen final : public QXPostController
{
public:
    explicit MoodScreen(int type = QXPostTypeMood) { setType(type); }
};

class PlacePaneTest : public PlacesTest
{
protected:
    void SetUp() override
    {
        PlacesTest::SetUp();
        installPublishing();
        installPlaces();
        // Runs for each location manager that needs a provider. Every provider is kept in a
        // QPointer list so tests can reach it.
        QXLocationManager::setProviderFactory([this]() -> LocationProvider* {
            auto* provider = new FixedLocationProvider(kLat, kLon);
            // answers is read when the provider is made, so changing it after open has no effect
            // on that provider.
            provider->setAnswersAutomatically(answers);
            providers << provider;
            return provider;
        });
    }

    // Opens a mood compose screen and shows its place pane.
    QXPlacePaneController* open()
    {
        compose = new MoodScreen();
        stack->push(std::unique_ptr<Screen>(compose), false);
        settle();
        // open leaves the pane unselected; showPane selects it, so a test can check the pane
        // before its view has loaded.
        pane = qobject_cast<QXPlacePaneController*>(compose->paneController(QXPostPanePlace));
        return pane;
    }

    void showPane()
    {
        compose->setSelectedPane(QXPostPanePlace, false);
        settle();
    }

    [[nodiscard]] QXPostTab* placeTab() const
    {
        return compose->postBar()->tabView(QXPostPanePlace);
    }

    bool answers = true;
    QList<QPointer<FixedLocationProvider>> providers;
    QPointer<QXPostController> compose;
    QPointer<QXPlacePaneController> pane;
};

} // namespace

TEST_F(PlacePaneTest, TheFixBecomesThePostsPlaceAndShowsOnTheMap)
{
    ASSERT_TRUE(open());
    // The fix arrives asynchronously; this waits up to 5 s for the pane's item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->item() != nullptr; }, 5000));
    // The tab is marked as soon as a place is attached, before the pane is ever shown.
    EXPECT_TRUE(placeTab()->isSelected()) << "the tab is marked";
    showPane();
    EXPECT_TRUE(pane->placeSwitch()->isOn());
    EXPECT_TRUE(driver->isShowing(QStringLiteral("位置")));
    const QXPlaceItemPtr item = compose->objectForPane<QXPlaceItem>(QXPostPanePlace);
    ASSERT_TRUE(item);
    MapView* map = pane->placeView()->mapView();
    ASSERT_EQ(map->pins().size(), 1);
    EXPECT_DOUBLE_EQ(map->pins().at(0).coordinate.latitude, item->latitude);
    // The map is centred on the attached place, within 1e-6 degrees.
    EXPECT_NEAR(map->centre().latitude, item->latitude, 1e-6);
    EXPECT_NEAR(item->latitude, kLat, 0.01) << "shifted to the map datum, nearby";
    keepScreenshot(QStringLiteral("place-pane.png"));
}

TEST_F(PlacePaneTest, ThePaneStandsStillUnderAFinger)
{
    ASSERT_TRUE(open());
    showPane();
    TableView* table = pane->tableView();
    const qreal rest = table->contentOffset().y();
    EXPECT_EQ(tabletest::offsetsWhileDragged(table), qMakePair(rest, rest));
}

TEST_F(PlacePaneTest, TheSwitchDecidesWhetherThePositionGoesWithThePost)
{
    ASSERT_TRUE(open());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->item() != nullptr; }, 5000));
    showPane();
    ASSERT_TRUE(tapWidget(pane->placeSwitch()).ok);
    settle();
    EXPECT_FALSE(pane->placeSwitch()->isOn());
    EXPECT_EQ(compose->objectForPane(QXPostPanePlace), nullptr);
    EXPECT_TRUE(pane->placeView()->mapView()->pins().isEmpty());
    EXPECT_TRUE(pane->placeView()->isPale());
    EXPECT_FALSE(placeTab()->isSelected());
    // Turning the place off also stops the location manager.
    EXPECT_FALSE(pane->locationManager()->isRunning());
    keepScreenshot(QStringLiteral("place-pane-off.png"));

    // On again: no place until the next fix, then marked again.
    auto* provider = qobject_cast<FixedLocationProvider*>(pane->locationManager()->provider());
    ASSERT_TRUE(provider);
    // Automatic answers are stopped so the switched-on state can be checked before any fix lands.
    provider->setAnswersAutomatically(false);
    ASSERT_TRUE(tapWidget(pane->placeSwitch()).ok);
    settle();
    EXPECT_TRUE(pane->placeSwitch()->isOn());
    EXPECT_EQ(compose->objectForPane(QXPostPanePlace), nullptr);
    EXPECT_FALSE(pane->placeView()->isPale());
    // Only after this manual fix does a place item appear again.
    provider->push(provider->fix());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return compose->objectForPane(QXPostPanePlace) != nullptr; }, 5000));
    EXPECT_TRUE(placeTab()->isSelected());
}

TEST_F(PlacePaneTest, AFixArrivingWhileSwitchedOffIsNotAttached)
{
    answers = false;
    ASSERT_TRUE(open());
    showPane();
    pane->placeSwitch()->setOn(false);
    // The signal is emitted by hand so the pane reacts as it would to a tap.
    emit pane->placeSwitch()->valueChanged();
    auto* provider = qobject_cast<FixedLocationProvider*>(pane->locationManager()->provider());
    ASSERT_TRUE(provider);
    // A fix is requested and delivered while the switch is off.
    pane->locationManager()->startWithUpdateOnce();
    provider->push(provider->fix());
    settle();
    EXPECT_EQ(compose->objectForPane(QXPostPanePlace), nullptr);
    EXPECT_FALSE(placeTab()->isSelected());
}

TEST_F(PlacePaneTest, AFailedFixAttachesNoStalePlace)
{
    answers = false;
    ASSERT_TRUE(open());
    auto* provider = qobject_cast<FixedLocationProvider*>(pane->locationManager()->provider());
    ASSERT_TRUE(provider);
    // A timeout with no earlier fix must leave the post without a place.
    provider->pushError(LocationProvider::Error::Timeout);
    settle();
    EXPECT_EQ(compose->objectForPane(QXPostPanePlace), nullptr);
    EXPECT_FALSE(placeTab()->isSelected());
}

TEST_F(PlacePaneTest, ThePlaceViewPinsOnlyRealCoordinates)
{
    QXPlaceView view(QRect(9, 0, 302, 128));
    view.resize(302, 128);
    // A zero latitude or a zero longitude counts as no coordinate, so neither call adds a pin.
    view.showLocation(0, 116.4);
    view.showLocation(39.9, 0);
    EXPECT_TRUE(view.mapView()->pins().isEmpty());
    view.showLocation(39.9, 116.4);
    EXPECT_EQ(view.mapView()->pins().size(), 1);
    view.showAddress(QStringLiteral("北京市东城区"));
    EXPECT_TRUE(view.addressLabel()->isVisibleTo(&view));
    // Disabling the map drops its pins, even for real coordinates. After the settle it also hides
    // the address label.
    view.setMapEnabled(false);
    view.showLocation(39.9, 116.4);
    EXPECT_TRUE(view.mapView()->pins().isEmpty());
    settle();
    EXPECT_FALSE(view.addressLabel()->isVisibleTo(&view));

    QXLocation location;
    location.setCity(QStringLiteral("北京"));
    // A location carrying only a city yields an item whose remark is that city.
    EXPECT_EQ(QXPlaceItem::itemWithLocation(location)->remark, QStringLiteral("北京"));
}

TEST_F(PlacePaneTest, TheSwitchGoesWithAComposeScreenClosedBeforeThePaneShowed)
{
    ASSERT_TRUE(open());
    const QPointer<Switch> placeSwitch = pane->placeSwitch();
    ASSERT_TRUE(placeSwitch);
    EXPECT_FALSE(pane->isViewLoaded()) << "the mood screen opens on its text pane";
    stack->pop(false);
    settle();
    // Runs the pending deleteLater deletions, so the QPointers below can read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(compose);
    EXPECT_FALSE(placeSwitch) << "a switch nothing owns stays for the whole run";
}
