#pragma once

#include <QString>

// One photo of a photo browser: where its image is and the text shown under it.
struct PhotoBrowserPhoto
{
    QString url;
    QString caption;
};
