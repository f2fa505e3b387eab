/*
 * Paints the alert and sheet chrome in code. BackdropView is a child widget that dims the window
 * behind an overlay, and the two panel painters draw straight onto a caller's painter. Button
 * faces go from faceOf (colours for a kind and pressed state) through drawFace (a small pixmap)
 * into a StretchableImage, cached by kind, pressed state and the screen's pixel ratio. styleButton
 * puts the normal and pressed faces on a Button together with the matching title font, colour and
 * shadow.
 */
#include "platform/kit/AlertChrome.h"

#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"

#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QWidget>

namespace {

constexpr int kCap = 22;
// The width is two 22 pt caps plus one middle column, and the height is two caps.
constexpr QSize kButtonFaceSize(2 * kCap + 1, 2 * kCap);
constexpr qreal kButtonRadius = 7;
constexpr qreal kPanelRadius = 10;

class BackdropView final : public QWidget
{
public:
    BackdropView(QWidget* parent, AlertChrome::Backdrop kind)
        : QWidget(parent)
        , m_kind(kind)
    {
        // The parent overlay takes the touches, so the backdrop lets them through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Sized once to the parent; owners reset the geometry when the parent resizes.
        setGeometry(parent->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Flat is opaque black; the amount of dimming comes from the opacity the widget is faded
        // to.
        if (m_kind == AlertChrome::Backdrop::Flat) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        const QPointF centre = QRectF(rect()).center();
        // Alpha runs from 70 at the centre to 175 at 0.7 of the longer side and stays 175 beyond
        // it, so the corners are darkest; for 320 x 480 the radius is 336.
        QRadialGradient gradient(centre, std::max(width(), height()) * 0.7);
        gradient.setColorAt(0, QColor(0, 0, 0, 70));
        gradient.setColorAt(1, QColor(0, 0, 0, 175));
        painter.fillRect(rect(), gradient);
    }

private:
    AlertChrome::Backdrop m_kind;
};

struct Face
{
    QColor top;
    QColor bottom;
    QColor border;
    // gloss is a fraction of full white alpha, from 0 to 1.
    qreal gloss; // strength of the white sheen on the upper half
};

Face faceOf(AlertChrome::ButtonKind kind, bool pressed)
{
    using Kind = AlertChrome::ButtonKind;
    switch (kind) {
    case Kind::Alert:
        return pressed
            ? Face { QColor(62, 84, 130), QColor(36, 52, 92), QColor(8, 16, 36), 0.12 }
            : Face { QColor(116, 138, 182), QColor(58, 80, 128), QColor(10, 20, 44), 0.32 };
    case Kind::AlertCancel:
        return pressed ? Face { QColor(50, 58, 78), QColor(30, 36, 52), QColor(6, 10, 22), 0.1 }
                       : Face { QColor(96, 106, 130), QColor(44, 52, 72), QColor(8, 14, 30), 0.26 };
    case Kind::Light:
        return pressed
            ? Face { QColor(196, 204, 216), QColor(160, 170, 186), QColor(30, 30, 34), 0.1 }
            : Face { QColor(252, 252, 252), QColor(212, 214, 220), QColor(30, 30, 34), 0.5 };
    case Kind::Destructive:
        return pressed ? Face { QColor(178, 38, 30), QColor(128, 14, 10), QColor(40, 4, 2), 0.1 }
                       : Face { QColor(236, 96, 84), QColor(186, 24, 18), QColor(60, 6, 4), 0.3 };
    case Kind::SheetCancel:
        return pressed ? Face { QColor(48, 48, 52), QColor(28, 28, 30), QColor(0, 0, 0), 0.08 }
                       : Face { QColor(108, 108, 114), QColor(46, 46, 50), QColor(0, 0, 0), 0.24 };
    }
    // Reached only for a value outside the enum; it gives a Face with default colours.
    return {};
}

QPixmap drawFace(const Face& face)
{
    // Falls back to ratio 1 when no application object exists yet.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Sized in device pixels while painting in points: at ratio 2 the pixmap is 90 x 88 pixels.
    QPixmap pixmap(kButtonFaceSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer
        = QRectF(QPointF(0, 0), QSizeF(kButtonFaceSize)).adjusted(0.5, 0.5, -0.5, -0.5);

    QPainterPath shape;
    shape.addRoundedRect(outer, kButtonRadius, kButtonRadius);
    QLinearGradient fill(outer.topLeft(), outer.bottomLeft());
    fill.setColorAt(0, face.top);
    fill.setColorAt(1, face.bottom);
    painter.fillPath(shape, fill);

    // The sheen: a lighter upper half with a soft lower edge.
    QPainterPath upper;
    // The sheen sits 1 pt inside the border and covers the upper half of the face.
    const QRectF glossRect(
        outer.left() + 1, outer.top() + 1, outer.width() - 2, outer.height() / 2);
    upper.addRoundedRect(glossRect, kButtonRadius - 1, kButtonRadius - 1);
    QLinearGradient gloss(glossRect.topLeft(), glossRect.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, int(255 * face.gloss)));
    // Example: a Light face (gloss 0.5) fades from alpha 127 at the top to 44 at the middle.
    gloss.setColorAt(1, QColor(255, 255, 255, int(255 * face.gloss * 0.35)));
    painter.fillPath(upper, gloss);

    painter.setPen(QPen(face.border, 1));
    painter.drawPath(shape);
    // A faint white highlight just under the top edge, running between the two corner curves.
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
    painter.drawLine(QPointF(outer.left() + kButtonRadius, outer.top() + 1.5),
        QPointF(outer.right() - kButtonRadius, outer.top() + 1.5));
    return pixmap;
}

} // namespace

QWidget* AlertChrome::createBackdrop(QWidget* parent, Backdrop kind)
{
    Q_ASSERT(parent);
    return new BackdropView(parent, kind);
}

StretchableImage AlertChrome::buttonImage(ButtonKind kind, bool pressed)
{
    // Lives for the whole process, so each face is drawn only once per kind, state and ratio.
    static QHash<int, StretchableImage> cache;
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The pressed flag is bit 0, the kind starts at bit 8 and the ratio in quarter steps starts at
    // bit 12. Example: Destructive (3), pressed, ratio 2 gives 768 + 1 + 32768 = 33537.
    const int key = (int(kind) << 8) | (pressed ? 1 : 0) | (int(ratio * 4) << 12);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return it.value();
    const StretchableImage image(drawFace(faceOf(kind, pressed)), kCap, kCap);
    cache.insert(key, image);
    return image;
}

void AlertChrome::styleButton(Button* button, ButtonKind kind)
{
    button->setBackgroundImage(buttonImage(kind, false));
    button->setBackgroundImage(buttonImage(kind, true), ControlState::Highlighted);
    // The pressed face is drawn on its own, so the button must not alter its image when
    // highlighted.
    button->setAdjustsImageWhenHighlighted(false);
    const bool light = kind == ButtonKind::Light;
    // Light faces get dark 17 pt titles with a white shadow below; every other kind gets white 16
    // pt titles with a dark shadow above.
    button->setTitleFont(Fonts::boldSystem(light ? 17 : 16));
    button->setTitleColor(light ? QColor(30, 30, 34) : QColor(Qt::white));
    button->setTitleShadowColor(light ? QColor(255, 255, 255, 200) : QColor(0, 0, 0, 150));
    button->setTitleShadowOffset(light ? QPointF(0, 1) : QPointF(0, -1));
}

void AlertChrome::paintAlertPanel(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 pt inset keeps the 2 pt border stroke inside `rect`; the shadow rings still reach up
    // to 6 pt past it.
    const QRectF outer = rect.adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(outer, kPanelRadius, kPanelRadius);

    // A soft shadow under the panel.
    for (int i = 1; i <= 4; ++i) {
        QPainterPath shadow;
        shadow.addRoundedRect(
            outer.adjusted(-i, -i + 2, i, i + 2), kPanelRadius + i, kPanelRadius + i);
        painter.fillPath(shadow, QColor(0, 0, 0, 22));
    }

    QLinearGradient fill(outer.topLeft(), outer.bottomLeft());
    // Alpha 242 lets a trace of the backdrop show through the panel.
    fill.setColorAt(0, QColor(44, 68, 116, 242));
    fill.setColorAt(1, QColor(16, 30, 62, 242));
    painter.fillPath(shape, fill);

    // The curved sheen over the title.
    const qreal sheenHeight = std::min<qreal>(44, outer.height() * 0.4);
    QPainterPath sheen;
    sheen.moveTo(outer.left() + 2, outer.top() + kPanelRadius);
    sheen.quadTo(outer.left() + 2, outer.top() + 2, outer.left() + kPanelRadius, outer.top() + 2);
    sheen.lineTo(outer.right() - kPanelRadius, outer.top() + 2);
    sheen.quadTo(outer.right() - 2, outer.top() + 2, outer.right() - 2, outer.top() + kPanelRadius);
    sheen.lineTo(outer.right() - 2, outer.top() + sheenHeight * 0.7);
    // The lower edge bows downward: with its control point at 1.25 of the height, the curve's
    // middle lies at 0.975 of the sheen height, against 0.7 at the sides.
    sheen.quadTo(outer.center().x(), outer.top() + sheenHeight * 1.25, outer.left() + 2,
        outer.top() + sheenHeight * 0.7);
    sheen.closeSubpath();
    QLinearGradient sheenFill(outer.topLeft(), QPointF(outer.left(), outer.top() + sheenHeight));
    sheenFill.setColorAt(0, QColor(255, 255, 255, 88));
    sheenFill.setColorAt(1, QColor(255, 255, 255, 18));
    painter.fillPath(sheen, sheenFill);

    // The bright 2 pt border is stroked last, over the fill and the sheen.
    painter.setPen(QPen(QColor(255, 255, 255, 225), 2));
    painter.drawPath(shape);
    painter.restore();
}

void AlertChrome::paintSheetPanel(QPainter& painter, const QRectF& rect)
{
    painter.save();
    // Opaque: whatever lies behind (a logo, a list's text) must not show through the
    // title and the content a sheet carries.
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, QColor(62, 66, 74));
    // The stop at 6 % leaves a thin lighter band along the top of the sheet.
    fill.setColorAt(0.06, QColor(33, 35, 41));
    fill.setColorAt(1, QColor(14, 14, 18));
    painter.fillRect(rect, fill);
    painter.setPen(QPen(QColor(150, 156, 168), 1));
    // The 0.5 offset puts the 1 pt top rule on a pixel row so it draws crisp.
    painter.drawLine(
        QPointF(rect.left(), rect.top() + 0.5), QPointF(rect.right(), rect.top() + 0.5));
    painter.restore();
}
