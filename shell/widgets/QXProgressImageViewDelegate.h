#pragma once

class QImage;
class QXProgressImageView;

// What a progress image view's image delegate may adopt to hear of the loaded image.
// An image delegate that does not derive from this class is not told.
class QXProgressImageViewDelegate
{
public:
    virtual ~QXProgressImageViewDelegate() = default;

    virtual void progressImageView(QXProgressImageView* view, const QImage& image) { }
};
