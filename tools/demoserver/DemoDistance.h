#pragma once

// The great-circle distance between two points in degrees, in kilometres.
double demoDistanceKm(double lat1, double lon1, double lat2, double lon2);

struct DemoPoint
{
    double latitude = 0;
    double longitude = 0;
};

// The middle of the square of a fixed grid, about a kilometre a side, that holds a
// point: where a user stands for whom may not see his places. The grid does not move
// with who asks or from where, so readings from any number of points agree on that
// middle and tell nothing finer.
DemoPoint demoGridMiddle(double latitude, double longitude);

// A distance in whole hundreds of metres, as those who may not see a user's places
// get it.
double demoRoundedKm(double km);
