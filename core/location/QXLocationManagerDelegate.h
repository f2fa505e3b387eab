#pragma once

#include "core/model/QXLocation.h"
#include "platform/device/LocationFix.h"
#include "platform/device/LocationProvider.h"
#include "platform/services/Geocoder.h"

// Told what a QXLocationManager found; every operation is optional. The same
// operations serve the manager's one delegate and its two listener lists.
// Positions are in the map datum (GCJ-02) already.
class QXLocationManagerDelegate
{
public:
    virtual ~QXLocationManagerDelegate() = default;

    /// A fix was accepted: the new position and the device's previous one (before
    /// the device's first fix that is the shifted 0,0).
    virtual void locationUpdatedTo(const LocationFix& newLocation, const LocationFix& oldLocation)
    { }
    /// The device gave no fix.
    virtual void locationUpdateError(LocationProvider::Error error) { }
    /// After either of the two above, with the manager's latest position.
    virtual void locationDidFinish(const QXLocationPtr& location) { }

    /// The reverse geocoding filled in the address of `location`.
    virtual void addressUpdatedTo(const QXLocationPtr& location) { }
    /// The reverse geocoding failed or timed out.
    virtual void addressUpdateError(const Geocoder::Error& error) { }
    /// After either of the two above.
    virtual void addressDidFinish(const QXLocationPtr& location) { }
};
