#pragma once

#include "platform/kit/MapView.h"

#include <QList>
#include <optional>

// The region a footprints map shows. Without a centre (another user's map) it is the
// footprints' bounding box; with one (the own map, centred on the member) it keeps that
// centre and reaches as far as the box does on each side of it, so every footprint is
// in view. Spans are capped at 180 x 360 degrees and are at least kMinimumSpan.
namespace FootprintsRegion {

inline constexpr double kMinimumSpan = 0.05;

/// nullopt without footprints.
[[nodiscard]] std::optional<MapRegion> regionFor(
    const QList<MapCoordinate>& footprints, const std::optional<MapCoordinate>& centre);

} // namespace FootprintsRegion
