#pragma once

#include "core/model/QXLocation.h"
#include "platform/kit/MapView.h"

// The one pin of the place map: where the place is, its name as the callout's title
// (the city followed directly by the street, or the city alone) and its remark below.
class ScanPlaceMark final
{
public:
    explicit ScanPlaceMark(QXLocationPtr location);

    [[nodiscard]] const QXLocationPtr& location() const { return m_location; }
    [[nodiscard]] MapCoordinate coordinate() const { return m_coordinate; }
    [[nodiscard]] QString title() const;
    /// The remark; empty when there is none, and the callout has no second line.
    [[nodiscard]] QString subtitle() const;

    /// The pin, dropping in; its callout only names the place, with nothing to lead on to.
    [[nodiscard]] MapPin pin() const;

private:
    QXLocationPtr m_location;
    MapCoordinate m_coordinate;
};
