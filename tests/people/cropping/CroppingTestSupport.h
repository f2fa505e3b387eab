#pragma once

#include "people/cropping/QXImageEditingController.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/ZoomScrollView.h"
#include "support/OverlayTestSupport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <functional>

// A profile stand-in: records what the cropper hands over; `onData` may answer at once.
class RecordingEditingDelegate final : public QObject, public QXImageEditingDelegate
{
public:
    struct Finished
    {
        qreal scale = 0;
        QRectF rect;
    };

    void imageEditingControllerDidFinishEditingImage(QXImageEditingController* controller,
        const QImage& image, qreal scale, const QRectF& rect) override
    {
        Q_UNUSED(controller)
        Q_UNUSED(image)
        finished.append({ scale, rect });
    }

    void imageEditingControllerDidFinishEditingImage(
        QXImageEditingController* controller, const QByteArray& jpeg) override
    {
        data.append(jpeg);
        busyWhenCalled.append(!controller->isShowingActionButtons());
        if (onData)
            onData(controller);
    }

    QList<Finished> finished;
    QList<QByteArray> data;
    QList<bool> busyWhenCalled;
    std::function<void(QXImageEditingController*)> onData;
};

// A shown phone window with the cropper presented over it, driven through the screen
// driver ("wheel", "swipe", taps) as a member would.
class CroppingTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        m_startLive = Screen::liveCount();
    }

    QXImageEditingController* present(const QImage& image, int type)
    {
        auto* cropper = new QXImageEditingController(image, &m_delegate, type);
        ModalPresenter::forWindow(&m_window)->present(std::unique_ptr<Screen>(cropper));
        settle();
        m_cropper = cropper;
        return cropper;
    }

    /// A picture of `size`, the rows from `redRows` on blue, those above red.
    static QImage twoColour(const QSize& size, int redRows)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < qMin(redRows, size.height()); ++y) {
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        }
        return image;
    }

    /// A landscape to look at: sky, sun, hills and a path.
    static QImage scene(const QSize& size)
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = size.width();
        const qreal h = size.height();
        QLinearGradient sky(0, 0, 0, h * 0.6);
        sky.setColorAt(0, QColor(70, 130, 200));
        sky.setColorAt(1, QColor(200, 225, 245));
        p.fillRect(image.rect(), sky);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 210, 90));
        p.drawEllipse(QPointF(w * 0.72, h * 0.25), h * 0.09, h * 0.09);
        QPainterPath hills;
        hills.moveTo(0, h * 0.62);
        hills.cubicTo(w * 0.3, h * 0.45, w * 0.55, h * 0.7, w, h * 0.5);
        hills.lineTo(w, h);
        hills.lineTo(0, h);
        p.setBrush(QColor(90, 150, 80));
        p.drawPath(hills);
        p.setBrush(QColor(170, 140, 100));
        QPolygonF path { { w * 0.45, h }, { w * 0.55, h }, { w * 0.5, h * 0.62 } };
        p.drawPolygon(path);
        return image;
    }

    /// The crop frame as the member sees it, in window points.
    [[nodiscard]] QRectF frameInWindow() const
    {
        return QRectF(QXImageEditingController::cropFrameInWindow(m_cropper->editingType()));
    }

    /// Where the picture is drawn, in window points.
    [[nodiscard]] QRectF pictureInWindow() const
    {
        const QPointF origin = m_cropper->scrollView()->mapTo(&m_window, QPoint(0, 0));
        return m_cropper->scrollView()->imageRect().translated(origin);
    }

    RecordingEditingDelegate m_delegate;
    QPointer<QXImageEditingController> m_cropper;
    int m_startLive = 0;
};
