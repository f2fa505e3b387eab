/*
 * Tests ChinaDatum's WGS-84 to GCJ-02 shift against fixed reference positions, under both
 * arithmetic modes and both coverage modes. Coverage::ChinaOnly leaves points outside a
 * rectangular box untouched, while Coverage::Everywhere shifts them too. Arithmetic::Series swaps
 * the exact sine for a truncated power series that stays within about 2e-6 degrees of it inside
 * the box. The box edges and the series sine are also checked on their own.
 */
#include "platform/device/ChinaDatum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using Coverage = ChinaDatum::Coverage;
using Arithmetic = ChinaDatum::Arithmetic;

// One reference point: input coordinates, the options to shift with, and the position expected
// within 2e-9 degrees.
struct ShiftCase
{
    const char* name;
    double latitude;
    double longitude;
    ChinaDatum::Options options;
    double expectedLatitude;
    double expectedLongitude;
};

// Series and Exact results for one point differ around the eighth decimal, as in Beijing's
// latitude 39.901403530 against 39.901403607, so each mode needs its own expected value at this
// tolerance.
const ShiftCase kShiftCases[] = {
    { "BeijingCentre", 39.9, 116.4, { Coverage::ChinaOnly, Arithmetic::Exact }, 39.901403530,
        116.406242785 },
    { "BeijingCentreSeries", 39.9, 116.4, { Coverage::ChinaOnly, Arithmetic::Series }, 39.901403607,
        116.406242634 },
    { "Tiananmen", 39.908722, 116.397499, { Coverage::ChinaOnly, Arithmetic::Exact }, 39.910125500,
        116.403742575 },
    { "TiananmenSeries", 39.908722, 116.397499, { Coverage::ChinaOnly, Arithmetic::Series },
        39.910125575, 116.403742425 },
    { "ShanghaiPeoplesSquare", 31.2304, 121.4737, { Coverage::ChinaOnly, Arithmetic::Exact },
        31.228457738, 121.478223059 },
    { "Shenzhen", 22.5431, 114.0579, { Coverage::ChinaOnly, Arithmetic::Exact }, 22.540382814,
        114.063013999 },
    { "ParisUnchanged", 48.85, 2.35, { Coverage::ChinaOnly, Arithmetic::Exact }, 48.85, 2.35 },
    { "TokyoUnchanged", 35.6812, 139.7671, { Coverage::ChinaOnly, Arithmetic::Series }, 35.6812,
        139.7671 },
    { "SouthOfBoxUnchanged", -33.8688, 151.2093, { Coverage::ChinaOnly, Arithmetic::Exact },
        -33.8688, 151.2093 },
    { "ParisShiftedEverywhere", 48.85, 2.35, { Coverage::Everywhere, Arithmetic::Series },
        48.848474505, 2.366612894 },
};

class ChinaDatumShiftTest : public ::testing::TestWithParam<ShiftCase>
{
};

TEST_P(ChinaDatumShiftTest, MatchesKnownPosition)
{
    const ShiftCase& c = GetParam();
    const auto shifted = ChinaDatum::wgs84ToGcj02(c.latitude, c.longitude, c.options);
    EXPECT_NEAR(shifted.latitude, c.expectedLatitude, 2e-9);
    EXPECT_NEAR(shifted.longitude, c.expectedLongitude, 2e-9);
}

INSTANTIATE_TEST_SUITE_P(KnownPoints, ChinaDatumShiftTest, ::testing::ValuesIn(kShiftCases),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

// Rounds at the sixth decimal. For example, 39.901403607 times 1e6 is 39901403.607, which rounds
// to 39901404 and gives back 39.901404.
double sixDecimals(double value)
{
    return std::round(value * 1e6) / 1e6;
}

// Positions are stored with six decimals; the series arithmetic shifting
// everywhere gives exactly what clients without the box test stored.
TEST(ChinaDatum, SeriesEverywhereReproducesStoredPositions)
{
    const ChinaDatum::Options legacy { Coverage::Everywhere, Arithmetic::Series };
    const auto beijing = ChinaDatum::wgs84ToGcj02(39.9, 116.4, legacy);
    EXPECT_EQ(sixDecimals(beijing.latitude), 39.901404);
    EXPECT_EQ(sixDecimals(beijing.longitude), 116.406243);
    const auto paris = ChinaDatum::wgs84ToGcj02(48.85, 2.35, legacy);
    EXPECT_EQ(sixDecimals(paris.latitude), 48.848475);
    EXPECT_EQ(sixDecimals(paris.longitude), 2.366613);
}

TEST(ChinaDatum, DefaultOptionsShiftInsideAndKeepOutside)
{
    // Without options, a point inside the box moves north-east while Paris comes back bit for bit,
    // as under ChinaOnly.
    const auto beijing = ChinaDatum::wgs84ToGcj02(39.9, 116.4);
    EXPECT_GT(beijing.latitude, 39.9);
    EXPECT_GT(beijing.longitude, 116.4);
    const auto paris = ChinaDatum::wgs84ToGcj02(48.85, 2.35);
    EXPECT_EQ(paris.latitude, 48.85);
    EXPECT_EQ(paris.longitude, 2.35);
}

TEST(ChinaDatum, BoxEdges)
{
    // The box spans latitude 0.8293 to 55.8271 and longitude 72.004 to 137.8347, with both ends
    // inside. A step of 0.0001 or 0.001 past any edge lies outside.
    EXPECT_FALSE(ChinaDatum::isOutsideChina(39.9, 116.4));
    EXPECT_FALSE(ChinaDatum::isOutsideChina(0.8293, 72.004));
    EXPECT_FALSE(ChinaDatum::isOutsideChina(55.8271, 137.8347));
    EXPECT_TRUE(ChinaDatum::isOutsideChina(0.8292, 100.0));
    EXPECT_TRUE(ChinaDatum::isOutsideChina(55.8272, 100.0));
    EXPECT_TRUE(ChinaDatum::isOutsideChina(30.0, 72.003));
    EXPECT_TRUE(ChinaDatum::isOutsideChina(30.0, 137.8348));
}

// The two arithmetics differ by centimetres only, all over the covered area.
TEST(ChinaDatum, SeriesAgreesWithExactAcrossChina)
{
    // The grid stays inside the box, from latitude 18 to 54 and longitude 73 to about 135, so both
    // calls take the shifting branch.
    for (double latitude = 18.0; latitude <= 54.0; latitude += 2.25) {
        for (double longitude = 73.0; longitude <= 135.0; longitude += 3.1) {
            const auto exact = ChinaDatum::wgs84ToGcj02(
                latitude, longitude, { Coverage::ChinaOnly, Arithmetic::Exact });
            const auto series = ChinaDatum::wgs84ToGcj02(
                latitude, longitude, { Coverage::ChinaOnly, Arithmetic::Series });
            // 2e-6 degrees of latitude is about 0.22 m, which bounds how far the two arithmetics
            // may drift apart.
            EXPECT_NEAR(exact.latitude, series.latitude, 2e-6) << latitude << "," << longitude;
            EXPECT_NEAR(exact.longitude, series.longitude, 2e-6) << latitude << "," << longitude;
            // The shift itself stays under a kilometre or so.
            EXPECT_LT(std::abs(exact.latitude - latitude), 0.01);
            EXPECT_LT(std::abs(exact.longitude - longitude), 0.012);
        }
    }
}

TEST(ChinaDatum, SeriesSine)
{
    // The expected value sits about 1.6e-10 below sin(1) = 0.8414709848, which is the size of the
    // first dropped term, 1/13!. The check therefore pins the exact truncation.
    EXPECT_NEAR(ChinaDatum::seriesSine(-1.0), -0.84147098465, 1e-11);
    EXPECT_NEAR(ChinaDatum::seriesSine(1.0), 0.84147098465, 1e-11);
    // The series is cut at t^11, so it misses zero at pi.
    EXPECT_NEAR(ChinaDatum::seriesSine(std::numbers::pi), -0.000445, 1e-6);
    EXPECT_EQ(ChinaDatum::seriesSine(0.0), 0.0);
    // Arguments up to 118.7 stay within 5e-4 of std::sin, which a plain polynomial could not do,
    // so large arguments are brought back into range before summing. The exact check on -t pins
    // that step to keep odd symmetry.
    for (const double t : { 0.3, 1.2, 2.9, 4.0, 7.5, 20.0, 118.7 }) {
        EXPECT_EQ(ChinaDatum::seriesSine(-t), -ChinaDatum::seriesSine(t)) << t;
        EXPECT_NEAR(ChinaDatum::seriesSine(t), std::sin(t), 5e-4) << t;
    }
}

} // namespace
