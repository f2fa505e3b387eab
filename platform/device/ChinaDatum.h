#pragma once

// WGS-84 to GCJ-02, the datum that maps of mainland China are drawn in. The
// shift is an offset of a few hundred metres given by a fixed formula on the
// Krasovsky ellipsoid (a = 6378245.0 m, e^2 = 0.00669342162296594323).
//
// Coverage::ChinaOnly leaves positions outside a rough box around China
// unchanged, since the datum means nothing there. Arithmetic::Series is the
// variant several clients deployed, with shortened constants and an 11th-order
// sine series; it agrees with Exact to about 1e-7 degrees (about a centimetre),
// and exists so stored or uploaded positions can be reproduced digit for digit.
class ChinaDatum final
{
public:
    ChinaDatum() = delete;

    enum class Coverage { ChinaOnly, Everywhere };
    enum class Arithmetic { Exact, Series };

    struct Options
    {
        Coverage coverage;
        Arithmetic arithmetic;
    };
    static constexpr Options kDefaultOptions { Coverage::ChinaOnly, Arithmetic::Exact };

    struct Coordinate
    {
        double latitude = 0.0;
        double longitude = 0.0;
    };

    [[nodiscard]] static Coordinate wgs84ToGcj02(
        double latitude, double longitude, Options options = kDefaultOptions);

    // The box 0.8293..55.8271 N, 72.004..137.8347 E. It also covers parts of
    // neighbouring countries; that is the customary test and is kept as is.
    [[nodiscard]] static bool isOutsideChina(double latitude, double longitude);

    // sin(t) by the 11th-order Taylor series after folding t into [0, pi]; off by
    // up to about 4.5e-4 near pi. Used by Arithmetic::Series.
    [[nodiscard]] static double seriesSine(double t);
};
