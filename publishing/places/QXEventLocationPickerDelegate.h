#pragma once

#include "publishing/places/QXPlaces.h"

// Hears which place the member chose in the event place picker; a cancel says nothing.
class QXEventLocationPickerDelegate
{
public:
    virtual ~QXEventLocationPickerDelegate() = default;
    virtual void placesDidSelected(const QXPlacesPtr& places) { }
};
