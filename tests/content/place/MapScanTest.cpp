#include "content/place/MapScanViewController.h"
#include "platform/kit/Animator.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/MapView.h"
#include "tests/support/BidiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QXLocationPtr place(const QString& city, const QString& street, const QString& remark)
{
    auto location = std::make_shared<QXLocation>();
    location->setLatitude(39.9087);
    location->setLongitude(116.3975);
    location->setCity(city);
    location->setStreet(street);
    location->setRemark(remark);
    return location;
}

TEST(MapScanTest, TheCalloutNamesThePlace)
{
    const struct
    {
        const char* city;
        const char* street;
        const char* remark;
        const char* title;
    } cases[] {
        { "北京市", "东城区王府井大街", "王府井书店门口", "北京市东城区王府井大街" },
        { "北京市", "", "", "北京市" },
        { "", "", "", "" },
    };
    for (const auto& c : cases) {
        const ScanPlaceMark mark(place(
            QString::fromUtf8(c.city), QString::fromUtf8(c.street), QString::fromUtf8(c.remark)));
        EXPECT_EQ(BidiIsolation::withoutIsolates(mark.title()), QString::fromUtf8(c.title))
            << c.title;
        EXPECT_EQ(mark.subtitle(), QString::fromUtf8(c.remark)) << c.title;
        EXPECT_EQ(mark.pin().title, mark.title());
    }
    // No place at all is a pin at 0,0 rather than a crash.
    EXPECT_EQ(ScanPlaceMark(nullptr).coordinate(), MapCoordinate {});

    // A city with bidi controls turns nothing of the street after it.
    const QString street = QStringLiteral("东城区王府井大街");
    for (const BidiTestSupport::HostileName& name : BidiTestSupport::hostileNames()) {
        SCOPED_TRACE(name.what);
        EXPECT_TRUE(BidiTestSupport::drawnLabel(ScanPlaceMark(place(name.text, street, {})).title())
            == BidiTestSupport::drawnLabel(ScanPlaceMark(place(name.readsAs, street, {})).title()));
    }
}

// The pin drops in from above the map onto the place; its callout opens when the member
// taps it.
TEST(MapScanTest, OnePinDropsOntoThePlaceAndATapOpensItsCallout)
{
    const QXLocationPtr location
        = place(QStringLiteral("北京市"), QStringLiteral("王府井大街"), {});
    MapScanViewController screen(location);
    screen.resize(320, 416);
    screen.show();
    EXPECT_EQ(screen.title(), QStringLiteral("详细地点"));

    MapView* map = screen.mapView();
    ASSERT_EQ(map->pins().size(), 1);
    EXPECT_NEAR(map->centre().latitude, 39.9087, 1e-6);
    EXPECT_NEAR(map->centre().longitude, 116.3975, 1e-6);
    // At least the 0.05 degrees asked for, and not the whole world.
    EXPECT_GE(map->region().latitudeDelta, 0.05 - 1e-9);
    EXPECT_LT(map->region().latitudeDelta, 1.0);
    const QRectF landed = map->pinRect(0);
    EXPECT_TRUE(map->rect().contains(landed.center().toPoint()));

    EXPECT_TRUE(Animator::isAnimating(map)) << "the pin is still dropping";
    EXPECT_LT(map->drawnPinRect(0).bottom(), landed.bottom());
    EXPECT_EQ(map->selectedPin(), -1) << "no callout before a tap";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Animator::isAnimating(map); }, 3000));
    EXPECT_EQ(map->drawnPinRect(0), landed);
    EXPECT_EQ(map->selectedPin(), -1);

    QTest::mouseClick(map, Qt::LeftButton, {}, landed.center().toPoint());
    EXPECT_EQ(map->selectedPin(), 0);
    // The callout only names the place: no button that leads nowhere.
    EXPECT_TRUE(map->calloutButtonRect().isEmpty());

    // A second screen is a map of its own.
    MapScanViewController other(place(QStringLiteral("上海市"), {}, {}));
    EXPECT_EQ(other.mapView()->pins().size(), 1);
    EXPECT_NE(other.mapView(), map);
    EXPECT_EQ(map->pins().size(), 1);
}

} // namespace
