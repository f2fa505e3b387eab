#pragma once

// A screen that opens a member's event list on request: the profile a media composer
// returns to after its mood or photo went out as an event. The profile screen
// implements it; the composer finds it with dynamic_cast.
class QXShowsActivitiesList
{
public:
    virtual ~QXShowsActivitiesList() = default;
    virtual void showActivitiesList() = 0;
};
