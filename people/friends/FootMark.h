#pragma once

#include "platform/kit/MapView.h"

// One footprint on the map: where, and its place in the list (0: the latest).
struct FootMark
{
    MapCoordinate coordinate;
    int index = 0;
};
