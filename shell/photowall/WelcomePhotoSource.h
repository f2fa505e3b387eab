#pragma once

#include <memory>

class WelcomePhoto;

// What a row of thumbnails asks of the model behind it: the photo at an index, or an
// empty frame with that index where the model holds none. The welcome wall's model and
// the hot photo grid's answer it.
class WelcomePhotoSource
{
public:
    virtual ~WelcomePhotoSource() = default;

    [[nodiscard]] virtual std::shared_ptr<WelcomePhoto> photoAtIndex(int index) = 0;
};
