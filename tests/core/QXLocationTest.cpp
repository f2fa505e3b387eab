/*
 * Tests check that QXLocation reads its address fields and a nested coordinate from JSON, stays
 * usable on non-object or badly typed input, and counts a position as available only when both
 * coordinates are nonzero. They also check that copy() yields a separate, complete object and that
 * distanceMeters gives plausible distances between known coordinate pairs.
 */
#include "core/model/QXLocation.h"

#include "ModelTestSupport.h"

namespace {

class QXLocationTest : public ModelTest
{
};

TEST_F(QXLocationTest, ReadsAddressAndCoordinate)
{
    // Latitude arrives as a string and longitude as a number, and both read as doubles; the "mark"
    // key is what remark() returns.
    const QXLocationPtr location = QXLocation::objectWithDictionary(json(R"({
        "country": "中国", "state": "北京市", "city": "北京", "district": "朝阳区",
        "street": "建国路", "mark": "国贸",
        "coordinate": {"latitude": "39.9", "longitude": 116.4} })"));
    EXPECT_EQ(location->country(), QStringLiteral("中国"));
    EXPECT_EQ(location->state(), QStringLiteral("北京市"));
    EXPECT_EQ(location->city(), QStringLiteral("北京"));
    EXPECT_EQ(location->district(), QStringLiteral("朝阳区"));
    EXPECT_EQ(location->street(), QStringLiteral("建国路"));
    EXPECT_EQ(location->remark(), QStringLiteral("国贸"));
    EXPECT_DOUBLE_EQ(location->latitude(), 39.9);
    EXPECT_DOUBLE_EQ(location->longitude(), 116.4);
    EXPECT_TRUE(location->isAvailable());
}

TEST_F(QXLocationTest, AnythingButAnObjectGivesNoPosition)
{
    // Each bad value is tried both as the whole input and as the value of each field; only
    // non-object inputs must give no position and an empty city.
    for (const QJsonValue& bad : badValues()) {
        const QXLocationPtr location = QXLocation::objectWithDictionary(bad);
        ASSERT_TRUE(location);
        if (!bad.isObject()) {
            EXPECT_FALSE(location->isAvailable());
            EXPECT_TRUE(location->city().isEmpty());
        }
        // Bad values inside the object too.
        const QXLocationPtr inner
            = QXLocation::objectWithDictionary(QJsonObject { { "city", bad }, { "mark", bad },
                { "coordinate", QJsonObject { { "latitude", bad }, { "longitude", bad } } } });
        // Bad field values must still leave usable texts and a finite latitude rather than a null
        // string or NaN.
        expectNoNullText({ inner->city(), inner->remark() }, "inner");
        EXPECT_TRUE(std::isfinite(inner->latitude()));
    }
}

TEST_F(QXLocationTest, AvailableOnlyWithBothCoordinates)
{
    struct Case
    {
        double lat, lon;
        bool available;
    };
    // A zero in either coordinate makes the position unavailable, while negative southern and
    // western values still count.
    const Case cases[] = { { 0, 0, false }, { 0, 116.4, false }, { 39.9, 0, false },
        { 39.9, 116.4, true }, { -33.9, -70.6, true } };
    for (const Case& c : cases) {
        QXLocation location;
        location.setLatitude(c.lat);
        location.setLongitude(c.lon);
        EXPECT_EQ(location.isAvailable(), c.available) << c.lat << "," << c.lon;
    }
}

TEST_F(QXLocationTest, CopyIsIndependentAndComplete)
{
    const QXLocationPtr original = QXLocation::objectWithDictionary(
        json(R"({"city":"北京","mark":"国贸","coordinate":{"latitude":39.9,"longitude":116.4}})"));
    original->setDetailAddress(QStringLiteral("北京市朝阳区建国路"));
    const QXLocationPtr copy = original->copy();
    // Distinct objects, so the later setCity on the copy must leave the original's city at 北京.
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->city(), original->city());
    EXPECT_EQ(copy->remark(), original->remark());
    EXPECT_EQ(copy->detailAddress(), original->detailAddress());
    EXPECT_DOUBLE_EQ(copy->latitude(), 39.9);
    copy->setCity(QStringLiteral("上海"));
    EXPECT_EQ(original->city(), QStringLiteral("北京"));
}

TEST_F(QXLocationTest, DistanceBetweenKnownPlaces)
{
    // Beijing (Tiananmen) to Shanghai (People's Square): about 1067 km.
    EXPECT_NEAR(
        QXLocation::distanceMeters(39.9087, 116.3975, 31.2304, 121.4737) / 1000.0, 1067.0, 5.0);
    // Identical points must give exactly zero, with no rounding residue.
    EXPECT_DOUBLE_EQ(QXLocation::distanceMeters(39.9, 116.4, 39.9, 116.4), 0.0);
    // One thousandth of a degree of latitude is about 111 m.
    EXPECT_NEAR(QXLocation::distanceMeters(39.900, 116.4, 39.901, 116.4), 111.2, 0.5);
}

} // namespace
