#include "shell/style/TourOverlayView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Animator.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Screen.h" // Window.h reads Screen inline
#include "platform/kit/Window.h"
#include "shell/alert/QXAlertStage.h"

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

namespace {

// The lowest alert, sheet or loading view on the window: what the user must see first.
QWidget* lowestAlert(Window* window)
{
    for (QWidget* overlay : window->overlays()) {
        if (qobject_cast<QXAlertStage*>(overlay) || ChoiceOverlay::awaitsAnswer(overlay))
            return overlay;
    }
    return nullptr;
}

} // namespace

void TourOverlayView::showInWindow(Window* window)
{
    Q_ASSERT(window);
    // A mark that comes up while an alert waits stays under it until it is answered.
    window->pushOverlayBelow(this, lowestAlert(window));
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
