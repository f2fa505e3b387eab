/*
 * Shows a picture in a zoomable scroll view under a mask, with a toolbar that switches between an
 * action bar and a busy bar. The scroll view is made first, the mask over it and the toolbar last,
 * and the toolbar is raised on each layout so it stays on top. The content insets keep the
 * picture's edges from passing inside the crop frame. "完成" first tells the delegate the raw
 * picture, zoom and crop in picture points, then renders the JPEG through CropOutput and hands
 * over the bytes. From the start of that render until the delegate closes the cropper or gives the
 * action bar back, the cropper shows the busy bar and the picture is frozen.
 */
#include "people/cropping/QXImageEditingController.h"

#include "people/cropping/CropOutput.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/SoftCheck.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/Window.h"
#include "platform/kit/ZoomScrollView.h"

#include <QLabel>
#include <QPointer>

namespace {

constexpr int kBarTextPixelSize = 15;

const QString kCancelTitle = QStringLiteral("取消");
const QString kDoneTitle = QStringLiteral("完成");
const QString kHintText = QStringLiteral("移动和缩放");
const QString kBusyText = QStringLiteral("正在处理，请稍等...");

// sizeToFit gives the label its text's width, so the flexible spaces on either side can centre it
// in the bar.
Label* barLabel(const QString& text)
{
    auto* label = new Label(text);
    label->setFont(Fonts::boldSystem(kBarTextPixelSize));
    label->setTextColor(Qt::white);
    label->setShadowColor(QColor(0, 0, 0, 120));
    label->setAlignment(Qt::AlignCenter);
    label->sizeToFit();
    return label;
}

} // namespace

QXImageEditingController::QXImageEditingController(
    const QImage& image, QXImageEditingDelegate* delegate, int type, QWidget* parent)
    : Screen(parent)
    , m_image(image)
    , m_delegate(delegate)
    , m_editingType(type)
{
    // A refused type is only reported here. The screen is still built, without a mask, a crop
    // frame or a "完成" button.
    QX_SOFT_CHECK(isValidType(type));
    setHidesNavigationBar(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // The first layout uses the window's content area, the window's height less what lies above
    // it.
    resize(Window::kWidth, Window::contentRect().height());
    // Order matters: the scroll view must exist before the mask is stacked over it, and both must
    // exist before layoutViews() and the toolbar use them.
    setupScrollView();
    setupMask();
    m_toolbar = new Toolbar(this);
    layoutViews();
    showToolbarActionButton(true);
}

QXImageEditingController::~QXImageEditingController() = default;

bool QXImageEditingController::isValidType(int type)
{
    return type == QXImageEditingTypeAvatar || type == QXImageEditingTypeBackground;
}

// The avatar frame is 320 × 320 and its output is 640 × 640, twice as large. The background frame
// is 320 × 117 and its output is 960 × 351, three times as large. So each output keeps its frame's
// shape.
QRect QXImageEditingController::cropFrameInWindow(int type)
{
    switch (type) {
    case QXImageEditingTypeAvatar:
        return { 0, 64, 320, 320 };
    case QXImageEditingTypeBackground:
        return { 0, 165, 320, 117 };
    default:
        return {};
    }
}

QSize QXImageEditingController::outputSize(int type)
{
    switch (type) {
    case QXImageEditingTypeAvatar:
        return { 640, 640 };
    case QXImageEditingTypeBackground:
        return { 960, 351 };
    default:
        return {};
    }
}

QString QXImageEditingController::maskImageName(int type)
{
    switch (type) {
    case QXImageEditingTypeAvatar:
        return QStringLiteral("profile_avatar_mask.png");
    case QXImageEditingTypeBackground:
        return QStringLiteral("profile_bg_mask.png");
    default:
        return {};
    }
}

QRect QXImageEditingController::cropRect() const
{
    // The view lies below the status bar; the frames are given for the whole window.
    const QRect frame = cropFrameInWindow(m_editingType);
    // For a content area starting at y = t, the avatar frame becomes (0, 64 − t, 320, 320).
    return frame.isEmpty() ? QRect() : frame.translated(0, -Window::contentRect().top());
}

void QXImageEditingController::setupScrollView()
{
    m_scrollView = new ZoomScrollView(this);
    m_scrollView->setImage(m_image);
    m_scrollView->setGeometry(rect());
    applyInsets();
    const QRect crop = cropRect();
    // Without a picture or a frame the zoom and offset stay at the scroll view's own values, since
    // the minimum below would divide by zero or mean nothing.
    if (m_image.isNull() || crop.isEmpty())
        return;
    // The picture just covers the frame at the least zoom, and starts there.
    const qreal minimum
        = qMax(qreal(crop.width()) / m_image.width(), qreal(crop.height()) / m_image.height());
    // Worked example: a 960 × 720 picture under the 320 × 320 avatar frame gives max(0.333, 0.444)
    // = 0.444, so the height just fills the frame and the width is 426.7. When the minimum exceeds
    // 2, as for a 960 × 50 strip (320 / 50 = 6.4), both limits are equal and the zoom is fixed.
    m_scrollView->setZoomScaleLimits(minimum, qMax(minimum, kMaximumZoom));
    m_scrollView->setZoomScale(minimum);
    // Centred on the frame.
    const QSizeF content = m_scrollView->contentSize();
    // Subtracting the frame's centre from the content's centre gives the offset that puts the
    // middle of the zoomed picture under the middle of the frame.
    m_scrollView->setContentOffset(
        QPointF(content.width() / 2, content.height() / 2) - QRectF(crop).center());
}

void QXImageEditingController::setupMask()
{
    const QString name = maskImageName(m_editingType);
    if (name.isEmpty())
        return;
    auto* mask = new QLabel(this);
    // The mask takes no mouse events, so pans and pinches reach the scroll view beneath it.
    mask->setAttribute(Qt::WA_TransparentForMouseEvents);
    mask->setPixmap(ImageLoader::shared().pixmap(name));
    mask->move(0, 0);
    mask->adjustSize();
    m_mask = mask;
}

void QXImageEditingController::applyInsets()
{
    const QRect crop = cropRect();
    if (crop.isEmpty())
        return;
    // Each inset is the gap between the frame and that edge of the view. For the background frame
    // in a view of height H starting at t, the top inset is 165 − t and the bottom inset is H −
    // 117 − (165 − t), so scrolling stops when a picture edge meets a frame edge.
    m_scrollView->setContentInsets(QMarginsF(crop.left(), crop.top(),
        width() - crop.width() - crop.left(), height() - crop.height() - crop.top()));
}

void QXImageEditingController::layoutViews()
{
    m_scrollView->setGeometry(rect());
    applyInsets();
    m_toolbar->setGeometry(0, height() - kToolbarHeight, width(), kToolbarHeight);
    m_toolbar->raise();
}

void QXImageEditingController::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // resizeEvent can arrive before the constructor has made the toolbar, and layoutViews() would
    // then use a null toolbar.
    if (m_toolbar)
        layoutViews();
}

void QXImageEditingController::showToolbarActionButton(bool show)
{
    // Clearing first keeps the two bars from stacking when this is called again.
    m_toolbar->removeItems();
    m_showsActions = show;
    m_scrollView->setInteractive(show);
    if (show)
        showActionBar();
    else
        showBusyBar();
}

void QXImageEditingController::showActionBar()
{
    Button* cancel = m_toolbar->addButton(kCancelTitle, Toolbar::ButtonStyle::Bordered);
    connect(cancel, &Button::touchUpInside, this, &QXImageEditingController::dismiss);
    m_toolbar->addFlexibleSpace();
    m_toolbar->addView(barLabel(kHintText));
    m_toolbar->addFlexibleSpace();
    // A refused type gets only cancel and the hint, so done() can never be reached from its bar.
    if (!isValidType(m_editingType))
        return;
    Button* doneButton = m_toolbar->addButton(kDoneTitle, Toolbar::ButtonStyle::Done);
    connect(doneButton, &Button::touchUpInside, this, &QXImageEditingController::done);
}

void QXImageEditingController::showBusyBar()
{
    m_toolbar->addView(barLabel(kBusyText), 1);
}

QRectF QXImageEditingController::editingCropRect() const
{
    const qreal z = m_scrollView->zoomScale();
    const QRect crop = cropRect();
    if (z <= 0 || crop.isEmpty())
        return {};
    const QPointF offset = m_scrollView->contentOffset();
    // The content offset plus the frame's corner is the content point under that corner, and
    // dividing by the zoom turns content points into picture points. With zoom 0.5, offset (100,
    // −20) and frame (0, 44, 320, 320), the result is (200, 48, 640, 640).
    return { (offset.x() + crop.left()) / z, (offset.y() + crop.top()) / z, crop.width() / z,
        crop.height() / z };
}

void QXImageEditingController::done()
{
    // m_showsActions is false while the busy bar shows, so a second tap during processing does
    // nothing.
    if (!m_showsActions || !QX_SOFT_CHECK(isValidType(m_editingType)))
        return;
    const qreal scale = m_scrollView->zoomScale();
    const QRectF rect = editingCropRect();
    // The QPointer turns null if the first delegate call destroys the cropper, which the check
    // after the call relies on.
    QPointer<QXImageEditingController> self(this);
    if (QXImageEditingDelegate* delegate = m_delegate.get())
        delegate->imageEditingControllerDidFinishEditingImage(this, m_image, scale, rect);
    // The first answer may have closed the cropper or let its delegate go.
    if (!self)
        return;
    // The delegate is read again because the first call may have released it.
    QXImageEditingDelegate* delegate = m_delegate.get();
    if (!delegate)
        return;
    const QByteArray data = imageDataFromEditingImage(m_image, scale, rect);
    if (!data.isEmpty())
        delegate->imageEditingControllerDidFinishEditingImage(this, data);
}

void QXImageEditingController::dismiss()
{
    ModalPresenter::dismissModal(this, true);
}

QByteArray QXImageEditingController::imageDataFromEditingImage(
    const QImage& image, qreal scale, const QRectF& rect, ImageOrientation orientation)
{
    Q_UNUSED(scale) // the drawing fills the output size whatever the picture's scale
    if (image.isNull() || !isValidType(m_editingType))
        return {};
    // The busy bar shows before the render so the picture cannot move while the crop is being
    // made.
    showToolbarActionButton(false);
    const QImage crop = CropOutput::render(image, orientation, rect, outputSize(m_editingType));
    const QByteArray data = CropOutput::jpeg(crop);
    // When the data is empty, done() does not tell the delegate, so the action bar must come back
    // here or the cropper would stay frozen.
    if (data.isEmpty())
        showToolbarActionButton(true); // nothing to hand over: the member can try again
    return data;
}
