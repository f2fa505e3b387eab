#include "shell/style/TourOverlayView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h" // Window.h reads Screen inline
#include "platform/kit/Window.h"

#include <QPainter>
#include <QPointer>

TourOverlayView::TourOverlayView(const QString& imageName, QWidget* parent)
    : Control(parent)
    , m_imageName(imageName)
{
    // What a screen reader, and a script driving the app, calls the mark.
    setAccessibleName(QStringLiteral("新手引导"));
    addAction(ControlEvent::TouchUpInside, this, [this] { dismiss(); });
}

TourOverlayView::~TourOverlayView() = default;

void TourOverlayView::showInWindow(Window* window)
{
    Q_ASSERT(window);
    window->pushOverlay(this);
    Animator::setOpacity(this, kFaintOpacity);
    Animator::fadeTo(this, 1.0, AnimationOptions::lasting(kFadeMs));
}

void TourOverlayView::dismiss()
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    QPointer<TourOverlayView> self(this);
    Animator::fadeTo(this, kFaintOpacity, AnimationOptions::lasting(kFadeMs, [self] {
        if (!self)
            return;
        emit self->dismissed();
        if (auto* window = qobject_cast<Window*>(self->parentWidget()))
            window->removeOverlay(self);
        else
            self->deleteLater();
    }));
}

void TourOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap image
        = ImageLoader::shared().pixmap(m_imageName, QSizeF(size()), devicePixelRatioF());
    if (!image.isNull())
        painter.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
}
