#pragma once

#include <QPixmap>
#include <QString>

// The numbered marker of a footprint on the map: 32 x 32, "1" for the latest place
// to "6" for the sixth.
class FootPin final
{
public:
    static constexpr int kSize = 32;
    static constexpr int kMarkerCount = 6;

    /// "marker_001@2x.png" ... "marker_006@2x.png"; empty for any other index.
    [[nodiscard]] static QString imageNameForIndex(int index);
    /// The marker at its 32-point size; null for any other index.
    [[nodiscard]] static QPixmap imageForIndex(int index);
};
