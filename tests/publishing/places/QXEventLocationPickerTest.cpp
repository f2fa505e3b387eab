/*
 * Tests QXEventLocationPicker, which the fake server answers with fixture place searches around a
 * fixed position. present routes the search reply, then shows the picker modally with a recording
 * delegate. nearbyShown waits until the list model's search has finished and its first row wraps a
 * QXPlaces. The picker hands a place to its delegate from a list row, from a pin's callout or from
 * the typed search text, and then closes. Cancel hands over nothing.
 */
#include "publishing/places/QXEventLocationPicker.h"

#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/MapView.h"
#include "publishing/places/QXPlacesListDataSource.h"
#include "publishing/places/QXPlacesListModel.h"
#include "publishing/places/QXPlacesSearchController.h"
#include "publishing/places/QXPlacesSearchDataSource.h"
#include "publishing/places/QXPlacesSearchModel.h"
#include "tests/publishing/places/PlacesTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class RecordingPickerDelegate final : public QObject, public QXEventLocationPickerDelegate
{
public:
    // Each place the picker reports is appended, so the list length counts the reports.
    void placesDidSelected(const QXPlacesPtr& places) override { chosen << places; }
    QList<QXPlacesPtr> chosen;
};

class EventLocationPickerTest : public PlacesTest
{
protected:
    // Presents the picker as the event pane does; `answer` replies to the searches.
    QXEventLocationPicker* present(const char* answer = "places-nearby.json")
    {
        // The reply is routed before the picker exists, because it searches as soon as it is
        // shown.
        answerPlaces(answer);
        picker = new QXEventLocationPicker();
        picker->setDelegate(&delegate);
        ModalPresenter::forWindow(window.get())
            ->present(std::unique_ptr<Screen>(picker), { .animated = false });
        settle();
        return picker;
    }

    bool nearbyShown()
    {
        return QTest::qWaitFor(
            [this] {
                auto* model = picker->placesDataSource()->listModel();
                // The first row must hold a QXPlaces, not only exist, before the nearby list
                // counts as shown.
                return !model->placeSearch()->isRunning() && !model->items().isEmpty()
                    && TableObjectItem<QXPlaces>::objectOf(model->items().first());
            },
            5000);
    }

    bool isPresented() const
    {
        // Any open modal stack means the picker is still presented.
        return !ModalPresenter::forWindow(window.get())->stacks().isEmpty();
    }

    RecordingPickerDelegate delegate;
    QPointer<QXEventLocationPicker> picker;
};

} // namespace

TEST_F(EventLocationPickerTest, OpensOnTheFixAndListsAndPinsTheNearbyPlaces)
{
    present();
    EXPECT_TRUE(driver->isShowing(QStringLiteral("选择地点")));
    EXPECT_TRUE(picker->searchView()->placeholderText().isEmpty()) << "a bare search field";
    ASSERT_TRUE(nearbyShown());
    settle();
    const QXLocationPtr fix = picker->locationManager()->latestLocation();
    ASSERT_TRUE(fix->isAvailable());
    EXPECT_NEAR(picker->mapView()->centre().latitude, fix->latitude(), 1e-6);
    EXPECT_EQ(picker->mapView()->zoomLevel(), MapView::kMaxZoom) << "the closest zoom";

    const FakeServerRequest request = lastPlaceSearch();
    // The nearby search asks for a radius of 250 and a location that starts with the fix's
    // latitude printed to 6 decimals.
    EXPECT_EQ(request.queryValue("radius"), QStringLiteral("250"));
    EXPECT_TRUE(
        request.queryValue("location").startsWith(QString::number(fix->latitude(), 'f', 6)));

    const QList<MapPin>& pins = picker->mapView()->pins();
    // The nearby fixture yields two places, and each becomes one pin, in the same order.
    ASSERT_EQ(pins.size(), 2);
    EXPECT_EQ(pins.at(0).title, QStringLiteral("老舍茶馆"));
    EXPECT_EQ(pins.at(0).subtitle, QStringLiteral("前门西大街3号"));
    EXPECT_DOUBLE_EQ(pins.at(1).coordinate.latitude, 39.903743);
    EXPECT_TRUE(driver->isShowing(QStringLiteral("国家大剧院")));
    keepScreenshot(QStringLiteral("event-location-picker.png"));
}

// The nearby places land on the map from above; drawn slowly here, they are caught on
// the way down.
TEST_F(EventLocationPickerTest, TheNearbyPinsDropIn)
{
    Animator::setTimeScale(1000);
    present();
    ASSERT_TRUE(nearbyShown());
    settle();
    MapView* map = picker->mapView();
    ASSERT_EQ(map->pins().size(), 2);
    EXPECT_TRUE(Animator::isAnimating(map));
    for (int i = 0; i < map->pins().size(); ++i) {
        EXPECT_TRUE(map->pins().at(i).animatesDrop) << i;
        // While a pin falls, its drawn rectangle ends higher than the rectangle it lands in.
        EXPECT_LT(map->drawnPinRect(i).bottom(), map->pinRect(i).bottom()) << i;
    }

    // Finishing the map's animations must land every pin exactly on its resting rectangle.
    Animator::finishAll(map);
    Animator::setTimeScale(0);
    for (int i = 0; i < map->pins().size(); ++i) {
        EXPECT_EQ(map->drawnPinRect(i), map->pinRect(i)) << "landed " << i;
    }
}

TEST_F(EventLocationPickerTest, ChoosingARowHandsThePlaceOverAndCloses)
{
    present();
    ASSERT_TRUE(nearbyShown());
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("tap 国家大剧院")).ok);
    settle();
    ASSERT_EQ(delegate.chosen.size(), 1);
    EXPECT_EQ(delegate.chosen.at(0)->name(), QStringLiteral("国家大剧院"));
    EXPECT_EQ(delegate.chosen.at(0)->vicinity(), QStringLiteral("西长安街2号"));
    EXPECT_EQ(delegate.chosen.at(0)->id(), QStringLiteral("p-002"));
    EXPECT_FALSE(isPresented());
}

TEST_F(EventLocationPickerTest, CalloutGivesAHandMadePlaceAndCancelGivesNothing)
{
    present();
    ASSERT_TRUE(nearbyShown());
    settle();
    // The signal is emitted directly for pin 0. The place built from the pin has its name,
    // vicinity and position, with no id, icon or rating.
    emit picker->mapView()->calloutAccessoryTapped(0);
    settle();
    ASSERT_EQ(delegate.chosen.size(), 1);
    const QXPlacesPtr chosen = delegate.chosen.at(0);
    EXPECT_EQ(chosen->name(), QStringLiteral("老舍茶馆"));
    EXPECT_EQ(chosen->vicinity(), QStringLiteral("前门西大街3号"));
    EXPECT_DOUBLE_EQ(chosen->latitude(), 39.899512);
    EXPECT_TRUE(chosen->id().isEmpty());
    EXPECT_TRUE(chosen->icon().isEmpty());
    EXPECT_TRUE(chosen->rating().isNull()) << "no rating";

    delegate.chosen.clear();
    // A fresh picker, closed with the left bar item, must report nothing.
    present();
    ASSERT_TRUE(tapWidget(picker->leftBarItem()).ok);
    settle();
    EXPECT_TRUE(delegate.chosen.isEmpty());
    EXPECT_FALSE(isPresented());
}

TEST_F(EventLocationPickerTest, DraggingTheMapSearchesAroundTheNewCentreButAnimatedMovesDoNot)
{
    present();
    ASSERT_TRUE(nearbyShown());
    settle();
    const int before = placeSearches();
    // An animated move must start no search, and the count is read only after the server helper's
    // wait succeeds.
    picker->mapView()->setCentre(MapCoordinate { 31.2304, 121.4737 }, true);
    settle();
    ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
    EXPECT_EQ(placeSearches(), before) << "an animated move searches nothing";

    picker->mapView()->setCentre(MapCoordinate { 31.2304, 121.4737 }, false);
    ASSERT_TRUE(nearbyShown());
    EXPECT_EQ(placeSearches(), before + 1);
    // The search location is both coordinates printed to 6 decimals, joined by a comma.
    EXPECT_EQ(lastPlaceSearch().queryValue("location"), QStringLiteral("31.230400,121.473700"));
    auto* searchModel = picker->searchController()->searchDataSource()->searchModel();
    EXPECT_DOUBLE_EQ(searchModel->latitude(), 31.2304) << "the name search moves too";
}

TEST_F(EventLocationPickerTest, TypingShowsMatchesAndTheTypedTextAsAPlace)
{
    present();
    ASSERT_TRUE(nearbyShown());
    settle();
    const MapCoordinate centre = picker->mapView()->centre();
    // The route is swapped before typing, so the name search gets the single-place fixture.
    answerPlaces("places-single.json");
    picker->searchView()->setFocus();
    ASSERT_TRUE(runLine(QStringLiteral("type 后海")).ok);
    auto* searchModel = picker->searchController()->searchDataSource()->searchModel();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Two rows: the one match, plus the row that offers the typed text itself.
            return !searchModel->placeSearch()->isRunning() && searchModel->items().size() == 2;
        },
        5000));
    settle();
    EXPECT_TRUE(picker->searchController()->isVisible());
    EXPECT_TRUE(driver->isShowing(QStringLiteral("三里屯太古里")));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("没有找到?将\"后海\"做为活动地址")));
    EXPECT_EQ(lastPlaceSearch().queryValue("name"), QStringLiteral("后海"));
    keepScreenshot(QStringLiteral("event-location-search.png"));

    // The driver's script drops quotes, so the row is tapped where it shows.
    const auto row = driver->find(QStringLiteral("没有找到?将\"后海\"做为活动地址"));
    ASSERT_TRUE(row.has_value());
    ASSERT_TRUE(runLine(
        QStringLiteral("tapat %1 %2").arg(row->rect.center().x()).arg(row->rect.center().y()))
                    .ok);
    settle();
    ASSERT_EQ(delegate.chosen.size(), 1);
    EXPECT_EQ(delegate.chosen.at(0)->name(), QStringLiteral("后海"));
    EXPECT_TRUE(delegate.chosen.at(0)->vicinity().isEmpty());
    // The place made from the typed text has no vicinity and takes the map centre as its position.
    EXPECT_NEAR(delegate.chosen.at(0)->latitude(), centre.latitude, 1e-9);
    EXPECT_FALSE(isPresented());
}

// Twelve places of one name: with the keyboard up the typed text's own row, last,
// starts under the keys.
TEST_F(EventLocationPickerTest, TheSearchResultsEndAboveTheKeyboardAndPutItDown)
{
    present();
    ASSERT_TRUE(nearbyShown());
    settle();
    QJsonArray places;
    // Twelve places named 后海酒吧1 to 后海酒吧12, all at one point, so the results are longer than the
    // space above the keyboard.
    for (int i = 1; i <= 12; ++i)
        places.append(QJsonObject { { "id", QStringLiteral("q-%1").arg(i) },
            { "name", QStringLiteral("后海酒吧%1").arg(i) }, { "vicinity", QStringLiteral("后海") },
            { "geometry",
                QJsonObject {
                    { "location", QJsonObject { { "lat", 39.94 }, { "lng", 116.38 } } } } } });
    server.route("GET", kSearchPath,
        FakeServerReply::json(
            QJsonDocument(QJsonObject { { "status", "OK" }, { "results", places } }).toJson()));
    const QPoint field
        = picker->searchView()->mapTo(window.get(), picker->searchView()->rect().center());
    ASSERT_TRUE(runLine(QStringLiteral("tapat %1 %2").arg(field.x()).arg(field.y())).ok);
    ASSERT_TRUE(runLine(QStringLiteral("type 后海")).ok);
    auto* searchModel = picker->searchController()->searchDataSource()->searchModel();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // 13 rows: the twelve matches plus the typed-text row, which comes last.
            return !searchModel->placeSearch()->isRunning() && searchModel->items().size() == 13;
        },
        5000));
    settle();
    Keyboard* keyboard = window->keyboard();
    ASSERT_TRUE(keyboard->isVisible());

    // The wheel takes the list to its end: the text's row shows above the keys.
    const QString typedRow = QStringLiteral("没有找到?将\"后海\"做为活动地址");
    const QRect results(picker->searchController()->mapTo(window.get(), QPoint(0, 0)),
        picker->searchController()->size());
    // The point lies in the part of the results above the keyboard's top, so the wheel and swipe
    // reach the list and not the keys.
    const QPoint onResults
        = results.intersected(QRect(0, 0, window->width(), keyboard->shownFrame().top())).center();
    // 100 notches of 120 units each, negative to scroll down to the end of the list.
    ASSERT_TRUE(driver->wheel(onResults, -120 * 100).ok);
    settle();
    EXPECT_TRUE(driver->find(QStringLiteral("后海酒吧12"), true).has_value());
    EXPECT_TRUE(driver->find(typedRow, true).has_value()) << qPrintable(driver->describeWindow());

    // The search key puts the keyboard down; the text and its results stay.
    ASSERT_TRUE(runLine(QStringLiteral("key return")).ok);
    settle();
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_EQ(picker->searchView()->text(), QStringLiteral("后海"));
    EXPECT_TRUE(picker->searchController()->isVisible());

    // Touched again, the field brings the keyboard back; a drag over the results ends it.
    ASSERT_TRUE(runLine(QStringLiteral("tapat %1 %2").arg(field.x()).arg(field.y())).ok);
    settle();
    ASSERT_TRUE(keyboard->isVisible());
    // A 40-pixel downward drag over the results dismisses the keyboard and takes focus from the
    // field.
    ASSERT_TRUE(driver->swipe(onResults, onResults + QPoint(0, 40)).ok);
    settle();
    EXPECT_FALSE(keyboard->isVisible());
    EXPECT_FALSE(picker->searchView()->hasFocus());
    EXPECT_TRUE(delegate.chosen.isEmpty()) << "a drag chooses no row";
}
