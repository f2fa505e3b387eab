/*
 * Computes the GCJ-02 offset in two steps. It first evaluates two polynomial-plus-sine shift
 * functions of the position relative to 105 E, 35 N. It then converts those shifts from metres to
 * degrees on the Krasovsky ellipsoid. The two arithmetics differ only in the Constants table
 * chosen, so both run the same code path.
 */
#include "platform/device/ChinaDatum.h"

#include <cmath>
#include <numbers>

namespace {

// Everything that differs between the two arithmetics. The formula itself is
// shared; the sums below keep their left-to-right order on purpose, because the
// series variant is only reproducible in that order.
struct Constants
{
    // Used for every periodic term and for sin(latitude). The cosine in the longitude step is
    // std::cos under both tables.
    double (*sine)(double);
    double sixPi, twoPi, pi, piOver3, piOver12, piOver30;
    double weight; // of the periodic terms: 2/3
    double degreesToRadians;
    double eccentricitySquared;
    double meridianRadius; // a * (1 - e^2)
    double majorAxis; // a
    double piForDegrees; // pi in the metres -> degrees step
};

double librarySine(double t)
{
    return std::sin(t);
}

constexpr double kPi = std::numbers::pi;
constexpr double kKrasovskyA = 6378245.0;
constexpr double kKrasovskyE2 = 0.00669342162296594323;

const Constants kExact {
    &librarySine,
    6.0 * kPi,
    2.0 * kPi,
    kPi,
    kPi / 3.0,
    kPi / 12.0,
    kPi / 30.0,
    2.0 / 3.0,
    kPi / 180.0,
    kKrasovskyE2,
    kKrasovskyA*(1.0 - kKrasovskyE2),
    kKrasovskyA,
    kPi,
};

// Has the same fields as kExact, each in the shortened form the series variant uses, with
// seriesSine in place of std::sin.
const Constants kSeries {
    &ChinaDatum::seriesSine,
    18.849555921538762,
    6.283185307179588,
    3.141592653589794,
    1.047197551196598,
    0.2617993877991495,
    0.1047197551196598,
    0.6667,
    0.0174532925199433,
    0.00669342,
    6335552.7273521,
    kKrasovskyA,
    3.1415926,
};

// sqrt(|x|), taken as two square roots of x * x like the deployed variant does.
double rootOfAbs(double x)
{
    return std::sqrt(std::sqrt(x * x));
}

double latitudeShift(const Constants& c, double x, double y)
{
    const auto S = c.sine;
    return 2.0 * x + (-100.0) + 3.0 * y + (0.2 * y) * y + (0.1 * x) * y + rootOfAbs(x) * 0.2
        + (20.0 * S(x * c.sixPi) + 20.0 * S(x * c.twoPi)) * c.weight
        + (20.0 * S(y * c.pi) + 40.0 * S(y * c.piOver3)) * c.weight
        + (160.0 * S(y * c.piOver12) + 320.0 * S(y * c.piOver30)) * c.weight;
}

double longitudeShift(const Constants& c, double x, double y)
{
    const auto S = c.sine;
    return (x + 300.0) + 2.0 * y + (0.1 * x) * x + (0.1 * x) * y + rootOfAbs(x) * 0.1
        + (20.0 * S(x * c.sixPi) + 20.0 * S(x * c.twoPi)) * c.weight
        + (20.0 * S(x * c.pi) + 40.0 * S(x * c.piOver3)) * c.weight
        + (150.0 * S(x * c.piOver12) + 300.0 * S(x * c.piOver30)) * c.weight;
}

} // namespace

ChinaDatum::Coordinate ChinaDatum::wgs84ToGcj02(double latitude, double longitude, Options options)
{
    if (options.coverage == Coverage::ChinaOnly && isOutsideChina(latitude, longitude))
        return { latitude, longitude };

    const Constants& c = options.arithmetic == Arithmetic::Series ? kSeries : kExact;
    // These are offsets from 105 E, 35 N: for 39.9 N, 116.4 E they give x = 11.4 and y = 4.9.
    const double x = longitude + (-105.0);
    const double y = latitude + (-35.0);
    const double dLat = latitudeShift(c, x, y);
    const double dLon = longitudeShift(c, x, y);

    const double radLat = latitude * c.degreesToRadians;
    const double s = c.sine(radLat);
    // magic = 1 - e^2 sin^2(lat), written in this operand order. Its square root scales both radii
    // below.
    const double magic = (s * -c.eccentricitySquared) * s + 1.0;
    const double sqrtMagic = std::sqrt(magic);

    // Metres of shift -> degrees, on the meridian and the parallel radii of curvature.
    Coordinate shifted;
    // The meridian radius is a(1 - e^2)/magic^1.5. Dividing dLat * 180 by radius * pi turns metres
    // into degrees.
    shifted.latitude
        = (dLat * 180.0) / ((c.meridianRadius / (magic * sqrtMagic)) * c.piForDegrees) + latitude;
    // The parallel radius (a / sqrt(magic)) cos(lat) converts dLon in the same way.
    shifted.longitude
        = (dLon * 180.0) / (((c.majorAxis / sqrtMagic) * std::cos(radLat)) * c.piForDegrees)
        + longitude;
    return shifted;
}

bool ChinaDatum::isOutsideChina(double latitude, double longitude)
{
    // The comparisons are strict, so a point exactly on an edge of the box counts as inside and is
    // shifted.
    return longitude < 72.004 || longitude > 137.8347 || latitude < 0.8293 || latitude > 55.8271;
}

double ChinaDatum::seriesSine(double t)
{
    constexpr double kTwoPi = 6.28318530717959;
    constexpr double kPiFold = 3.141592653589793;
    bool negate = false;
    // Uses sin(-t) = -sin(t): the sign is taken out here and put back at the end.
    if (t < 0.0) {
        t = -t;
        negate = true;
    }
    // Whole turns are removed first. Then sin(t) = -sin(t - pi) folds (pi, 2pi) onto (0, pi); for
    // example, t = 4 becomes 0.858 with the sign flipped.
    const double turns = std::trunc(t / kTwoPi);
    t = t - turns * kTwoPi;
    if (t > kPiFold) {
        t = t + (-kPiFold);
        negate = !negate;
    }
    constexpr double kCoefficients[] = { -0.166666666666667, 0.00833333333333333,
        -0.000198412698412698, 2.75573192239859e-06, -2.50521083854417e-08 };
    const double t2 = t * t;
    double power = t;
    double result = t;
    // Each pass multiplies the running odd power by t^2 and adds its Taylor term, up to t^11.
    for (const double coefficient : kCoefficients) {
        power = power * t2;
        result = result + power * coefficient;
    }
    return negate ? -result : result;
}
