#pragma once

// Image traffic levels of the settings; any other value counts as High.
enum QXTrafficControlLevel : int {
    QXTrafficNoImages = 0,
    QXTrafficNormal = 1,
    QXTrafficHigh = 2,
    QXTrafficSuperHigh = 3,
    QXTrafficAutomatic = 4,
};
