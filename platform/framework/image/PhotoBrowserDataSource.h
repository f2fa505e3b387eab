#pragma once

#include "platform/framework/image/PhotoBrowserPhoto.h"

// Answers a photo browser's questions. The browser asks once, when it is created, and
// keeps copies: the data source may go away as soon as the browser exists.
class PhotoBrowserDataSource
{
public:
    virtual ~PhotoBrowserDataSource() = default;

    [[nodiscard]] virtual int numberOfPhotos() const = 0;
    [[nodiscard]] virtual PhotoBrowserPhoto photoAtIndex(int index) const = 0;
};
