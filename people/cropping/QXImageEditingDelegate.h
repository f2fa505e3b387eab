#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

class QXImageEditingController;

// Told by the cropper when the member taps "完成". Both operations may be left as they
// are. The cropper does not own its delegate and never calls one that has been
// destroyed (a QObject delegate is noticed going).
class QXImageEditingDelegate
{
public:
    virtual ~QXImageEditingDelegate() = default;

    /// The untouched picture, the zoom and the crop in picture points.
    virtual void imageEditingControllerDidFinishEditingImage(QXImageEditingController* controller,
        const QImage& image, qreal scale, const QRectF& cropRect)
    {
        Q_UNUSED(controller)
        Q_UNUSED(image)
        Q_UNUSED(scale)
        Q_UNUSED(cropRect)
    }

    /// The crop as JPEG data of the type's size. The cropper shows its busy bar until
    /// it is closed or told showToolbarActionButton(true).
    virtual void imageEditingControllerDidFinishEditingImage(
        QXImageEditingController* controller, const QByteArray& jpeg)
    {
        Q_UNUSED(controller)
        Q_UNUSED(jpeg)
    }
};
