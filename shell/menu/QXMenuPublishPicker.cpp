/*
 * Implements the publish chooser wheel. The circle is split into kNumberOfSections equal sectors,
 * and a touch is tracked only when it starts between the inner and outer radius. endTracking
 * accepts the touch only when the wheel's rotation sits on a sector's middle, then records the
 * value of the sector holding the start angle. runTouchedAction runs the action set for that
 * value, and paintEvent draws the wheel with the same rotation.
 */
#include "shell/menu/QXMenuPublishPicker.h"

#include "platform/framework/ImageLoader.h"

#include <QPainter>
#include <cmath>

namespace {

const QString kBackgroundImage = QStringLiteral("menu-background-semicircle.png");
const QString kWheelImage = QStringLiteral("menu-button-semicircle.png");

} // namespace

QXMenuPublishPicker::QXMenuPublishPicker(QWidget* parent)
    : Control(parent)
    , m_sections(buildSections(kNumberOfSections))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QXMenuPublishPicker::~QXMenuPublishPicker() = default;

QList<QXSector> QXMenuPublishPicker::buildSections(int count)
{
    // A count of zero or less gives no sectors.
    if (count <= 0)
        return {};
    return count % 2 == 1 ? buildOddSections(count) : buildEvenSections(count);
}

// The sums are kept in float on purpose: with five sectors the third one's minimum
// lands just below -π, which turns the walk to the positive side for the last two.
QList<QXSector> QXMenuPublishPicker::buildOddSections(int count)
{
    QList<QXSector> sections;
    const float fan = float(2.0 * M_PI / count);
    const float half = fan / 2;
    float mid = 0;
    for (int i = 0; i < count; ++i) {
        const QXSector sector(mid - half, mid, mid + half, i);
        sections.append(sector);
        mid -= fan;
        // mid was already lowered by one fan above, so -mid - fan equals minus the middle of the
        // sector just added. The next sector is that sector's mirror on the positive side.
        if (double(sector.minValue()) < -M_PI)
            mid = -mid - fan;
    }
    return sections;
}

QList<QXSector> QXMenuPublishPicker::buildEvenSections(int count)
{
    QList<QXSector> sections;
    const float fan = float(2.0 * M_PI / count);
    const float half = fan / 2;
    float mid = 0;
    for (int i = 0; i < count; ++i) {
        QXSector sector(mid - half, mid, mid + half, i);
        // Example with count 4 (fan π/2): sectors 0 and 1 centre on 0 and -π/2. Sector 2 has max
        // -3π/4, and -3π/4 - π/2 is below -π, so its middle becomes π and its minimum 3π/4, giving
        // the wrapping sector (3π/4, π, -3π/4). mid then drops to π/2 for sector 3.
        if (double(sector.maxValue() - fan) < -M_PI) {
            mid = float(M_PI);
            sector.setMidValue(mid);
            sector.setMinValue(std::fabs(sector.maxValue()));
        }
        mid -= fan;
        sections.append(sector);
    }
    return sections;
}

void QXMenuPublishPicker::setSectorAction(int sector, std::function<void()> action)
{
    m_sectorActions.insert(sector, std::move(action));
}

bool QXMenuPublishPicker::runTouchedAction()
{
    if (!m_touched)
        return false;
    // Copied: the action may open a screen that ends up replacing this control.
    const std::function<void()> action = m_sectorActions.value(m_touchedValue);
    // Returns false when no action was set for the sector value, since the lookup then yields an
    // empty function.
    if (!action)
        return false;
    action();
    return true;
}

float QXMenuPublishPicker::calculateDistanceFromCenter(const QPointF& point) const
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    const qreal dx = point.x() - centre.x();
    const qreal dy = point.y() - centre.y();
    return float(std::sqrt(dx * dx + dy * dy));
}

bool QXMenuPublishPicker::beginTracking(const QPointF& point)
{
    m_touched = false;
    m_touchedValue = kNotFound;
    const float distance = calculateDistanceFromCenter(point);
    // The state was reset above, so a touch in the hole or outside the ring leaves no sector
    // selected and is not tracked.
    if (distance < kInnerRadius || distance > kOuterRadius)
        return false;
    const QPointF centre = QRectF(rect()).center();
    // Radians from the centre. Qt's y axis points down, so points below the centre give positive
    // angles.
    m_startAngle = float(std::atan2(point.y() - centre.y(), point.x() - centre.x()));
    return true;
}

bool QXMenuPublishPicker::continueTracking(const QPointF&)
{
    // The wheel does not follow the finger: the sector where the touch began counts.
    return true;
}

void QXMenuPublishPicker::endTracking(const QPointF&)
{
    // The wheel's rotation angle, read from the transform matrix. The identity gives 0, which is
    // the middle of the first sector.
    const float radians = float(std::atan2(m_rotatingTransform.m12(), m_rotatingTransform.m11()));
    float correction = 0;
    for (const QXSector& sector : std::as_const(m_sections)) {
        if (!sector.wraps() && sector.minValue() < radians && radians < sector.maxValue())
            correction = radians - sector.midValue();
        else if (sector.wraps() && (sector.maxValue() > radians || sector.minValue() < radians))
            correction = radians > 0 ? radians - float(M_PI) : radians + float(M_PI);
    }
    if (correction != 0) {
        // The wheel would stand between two sectors.
        m_touched = false;
        return;
    }
    m_touched = true;
    for (const QXSector& sector : std::as_const(m_sections)) {
        // The first sector holding the start angle wins. If none holds it, the value stays
        // kNotFound.
        if (sector.holds(m_startAngle)) {
            m_touchedValue = sector.value();
            break;
        }
    }
}

void QXMenuPublishPicker::paintEvent(QPaintEvent*)
{
    ImageLoader& images = ImageLoader::shared();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), images.pixmap(kBackgroundImage, QSizeF(size())));

    const QPixmap wheel = images.pixmap(kWheelImage);
    if (wheel.isNull())
        return;
    const QSizeF wheelSize = wheel.deviceIndependentSize();
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    // Translating first and then composing the rotation makes the wheel turn around the control's
    // centre at its own image size.
    painter.setTransform(m_rotatingTransform, true);
    painter.drawPixmap(QRectF(QPointF(-wheelSize.width() / 2, -wheelSize.height() / 2), wheelSize),
        wheel, QRectF(wheel.rect()));
}
