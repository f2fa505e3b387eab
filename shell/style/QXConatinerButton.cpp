/*
 * Builds a tappable frame around a white content widget. The constructor picks one of two
 * decorations by exact frame size. One is a frame picture laid over the content. The other is a
 * grey rounded border, an offset shadow view and a drop-shadow effect, with the content clipped to
 * rounded corners. Touch events dim the content on press and restore it on each end event, and
 * resizeEvent() refits the content and the border path's views.
 */
#include "shell/style/QXConatinerButton.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidBorderStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyledView.h"
#include "platform/kit/Animator.h"

#include <QGraphicsDropShadowEffect>
#include <QPainterPath>
#include <QRegion>

namespace {

const QColor kSystemGrey(128, 128, 128);
constexpr qreal kShadowOpacity = 0.8;
// The blur of a drop-shadow effect spreads about half as far as its radius.
constexpr qreal kShadowBlurRadius = 4;

// Decorations ignore the mouse, so presses on them fall through to the button.
StyledView* decoration(QWidget* parent, Style style)
{
    auto* view = new StyledView(parent);
    view->setViewStyle(std::make_shared<const Style>(std::move(style)));
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

// The rounded rectangle is flattened to an integer polygon because QRegion, which setMask() takes,
// holds no curves.
QRegion roundedRegion(const QSize& size, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

QXConatinerButton::QXConatinerButton(const QRect& frame, QWidget* parent)
    : Control(parent)
    , m_contentView(new QWidget(this))
{
    setGeometry(frame);
    m_contentView->setGeometry(rect());
    m_contentView->setAutoFillBackground(true);
    QPalette palette = m_contentView->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_contentView->setPalette(palette);
    // Pictures inside do not take touches: the button does.
    m_contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Lowered so the decorations raised later sit above the content.
    m_contentView->lower();

    // Only an exact size match uses a picture: a 50 x 50 frame takes one, while 50 x 51 gets the
    // border and shadow.
    if (const QString image = maskImageForSize(frame.size()); !image.isEmpty())
        setupMask(image);
    else
        setupBorderAndShadow();

    addAction(ControlEvent::TouchDown, this, [this] { setDimmed(true); });
    // Each way a touch can end restores full opacity, so dragging out or a cancel does not leave
    // the content dimmed.
    for (const ControlEvent end :
        { ControlEvent::TouchUpInside, ControlEvent::TouchUpOutside, ControlEvent::TouchCancel })
        addAction(end, this, [this] { setDimmed(false); });
}

QXConatinerButton::~QXConatinerButton() = default;

QString QXConatinerButton::maskImageForSize(const QSize& size)
{
    if (size == QSize(35, 35))
        return QStringLiteral("mask_roundcorner_shadow_70x70.png");
    if (size == QSize(50, 50))
        return QStringLiteral("mask_roundcorner_shadow_100x100.png");
    if (size == QSize(75, 50))
        return QStringLiteral("mask_roundcorner_shadow_150x100.png");
    return {};
}

void QXConatinerButton::setupMask(const QString& image)
{
    // The picture keeps its own size, at the origin, just above the content.
    m_maskView = decoration(this, Style().then(ImageStyle::placed(image, ContentMode::TopLeft)));
    // Sized to the picture's own point size instead of the button's size, so the picture is not
    // stretched to the frame.
    m_maskView->setGeometry(QRect(QPoint(0, 0), ImageLoader::shared().pointSize(image).toSize()));
    m_maskView->raise();
}

void QXConatinerButton::setupBorderAndShadow()
{
    m_borderView = decoration(this,
        Style()
            .then(ShapeStyle::roundedRect(kCornerRadius))
            .then(SolidBorderStyle(kSystemGrey, 1)));
    m_borderView->setGeometry(rect());
    m_borderView->raise();

    QColor shadow = kSystemGrey;
    shadow.setAlphaF(kShadowOpacity);
    m_shadowView = decoration(
        this, Style().then(ShapeStyle::roundedRect(kCornerRadius)).then(SolidFillStyle(shadow)));
    // Offset one point right and down, and lowered beneath the content.
    m_shadowView->setGeometry(rect().translated(1, 1));
    m_shadowView->lower();

    // A widget cannot draw past its bounds; the effect spreads the shadow around the
    // button as a layer's shadow would.
    auto* effect = new QGraphicsDropShadowEffect(this);
    effect->setColor(shadow);
    effect->setBlurRadius(kShadowBlurRadius);
    effect->setOffset(1, 1);
    setGraphicsEffect(effect);

    // Clips the white content to the same corner radius as the border.
    m_contentView->setMask(roundedRegion(size(), kCornerRadius));
}

void QXConatinerButton::setDimmed(bool dimmed)
{
    Animator::setOpacity(m_contentView, dimmed ? kPressedAlpha : 1.0);
}

void QXConatinerButton::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    m_contentView->setGeometry(rect());
    // Only the border path needs refitting. A frame picture keeps its own size, and m_shadowView
    // is always set whenever m_borderView is.
    if (m_borderView) {
        m_borderView->setGeometry(rect());
        m_shadowView->setGeometry(rect().translated(1, 1));
        m_contentView->setMask(roundedRegion(size(), kCornerRadius));
    }
}
