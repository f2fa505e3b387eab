/*
 * Builds the small map widget. A MapView ignores touches, and a scaled mask label and a half-white
 * pale layer are stacked inside it, with a styled address label below. layout() splits the height
 * between the map and the address and runs again on every resize. setMapEnabled shows or hides the
 * pale layer, and on disable it also clears the pins and fades the address out. showLocation and
 * showAddress do nothing while the view is disabled, so callers can pass updates without checking
 * the state.
 */
#include "publishing/places/QXPlaceView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyledView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/MapView.h"

#include <QLabel>

QXPlaceView::QXPlaceView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_mapView(new MapView(this))
    , m_overlayView(new QLabel(m_mapView))
    , m_paleView(new QWidget(m_mapView))
    , m_addressLabel(new StyledView(this))
{
    setGeometry(frame);
    m_mapView->setMiniMode(true);
    m_mapView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlayView->setScaledContents(true);
    m_overlayView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_paleView->setAutoFillBackground(true);
    QPalette palette = m_paleView->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 128));
    m_paleView->setPalette(palette);
    m_paleView->hide();
    m_addressLabel->setStyleName(QStringLiteral("placeTip"));
    m_addressLabel->hide();
    layout();
    // Starting enabled hides the pale layer and leaves the map free of pins.
    setMapEnabled(true);
}

QXPlaceView::~QXPlaceView() = default;

void QXPlaceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layout();
}

void QXPlaceView::layout()
{
    // qMax keeps the map height at 0 instead of negative on a view shorter than the address line.
    // A 302x128 frame gives a 302x108 map, with the address at y 108.
    const int mapHeight = qMax(0, height() - kAddressHeight);
    m_mapView->setGeometry(0, 0, width(), mapHeight);
    m_overlayView->setGeometry(m_mapView->rect());
    // The mask is fetched again at the map's current size on each layout, so it always covers the
    // whole map.
    m_overlayView->setPixmap(
        ImageLoader::shared().pixmap(QString::fromLatin1(kMaskImage), QSizeF(m_mapView->size())));
    m_paleView->setGeometry(m_mapView->rect());
    m_addressLabel->setGeometry(0, mapHeight, width(), kAddressHeight);
}

QWidget* QXPlaceView::footerHolding(QXPlaceView* view)
{
    auto* footer = new QWidget();
    const QRect frame = view->geometry();
    // The width is right + 1 + left, so the view keeps its left margin on the right too. The frame
    // (9, 0, 302, 128) has right 310 and bottom 127, which gives a 320x128 footer.
    footer->resize(frame.right() + 1 + frame.left(), frame.bottom() + 1);
    // The frame is read before reparenting and set again after it, so the view sits at the same
    // offset inside the footer.
    view->setParent(footer);
    view->setGeometry(frame);
    return footer;
}

bool QXPlaceView::isPale() const
{
    return !m_paleView->isHidden();
}

void QXPlaceView::showLocation(double latitude, double longitude)
{
    // A coordinate of exactly 0 on either axis counts as no position, so nothing is pinned and the
    // map keeps its region.
    if (!m_enabled || latitude == 0 || longitude == 0)
        return;
    m_mapView->setPins({ MapPin { { latitude, longitude }, {}, {} } });
    m_mapView->setRegion(MapRegion { { latitude, longitude }, kSpanDegrees, kSpanDegrees }, false);
}

void QXPlaceView::showAddress(const QString& text)
{
    if (!m_enabled)
        return;
    m_addressLabel->setText(text);
    // Only a hidden label starts from opacity 0. A label already shown fades on from its current
    // opacity, so a new address just swaps the text.
    if (m_addressLabel->isHidden()) {
        Animator::setOpacity(m_addressLabel, 0);
        m_addressLabel->show();
    }
    Animator::fadeTo(m_addressLabel, 1, AnimationOptions::lasting(kFadeMs));
}

void QXPlaceView::setMapEnabled(bool enabled)
{
    m_enabled = enabled;
    m_paleView->setVisible(!enabled);
    // raise keeps the pale layer above the mask label, since both are children of the map.
    m_paleView->raise();
    if (enabled)
        return;
    m_mapView->removeAllPins();
    if (!m_addressLabel->isHidden()) {
        QWidget* label = m_addressLabel;
        // The label hides only once the fade ends, so isHidden still reports it as shown during
        // the fade.
        Animator::fadeTo(label, 0, AnimationOptions::lasting(kFadeMs, [label] { label->hide(); }));
    }
}
