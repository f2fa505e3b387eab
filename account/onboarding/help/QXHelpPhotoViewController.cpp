/*
 * Builds one page of the tour. A label is sized to its picture's device-independent size, and a
 * button drawn above it shows the picture of the tour's control. Which control is pictured depends
 * on whether the page is the last.
 */
#include "account/onboarding/help/QXHelpPhotoViewController.h"

#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"
#include "platform/kit/StretchableImage.h"

#include <QLabel>

namespace {

Button* makePictureButton(const QString& normal, const QString& pressed, QWidget* parent)
{
    auto* button = new Button(parent);
    ImageLoader& images = ImageLoader::shared();
    button->setBackgroundImage(StretchableImage(images.pixmap(normal)));
    button->setBackgroundImage(StretchableImage(images.pixmap(pressed)), ControlState::Highlighted);
    // Touches pass through to the clear buttons the tour lays over the picture, so this button
    // only changes its look when the tour sets it highlighted.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    return button;
}

} // namespace

QString QXHelpPhotoViewController::imageName(int pageNumber)
{
    // The name numbers pages from 1: page 0 gives "bg_1001.jpg" and page 6 gives "bg_1007.jpg".
    return QStringLiteral("bg_100%1.jpg").arg(pageNumber + 1);
}

QXHelpPhotoViewController::QXHelpPhotoViewController(int pageNumber, QWidget* parent)
    : QXViewController(parent)
    , m_pageNumber(pageNumber)
{
    const QPixmap picture = ImageLoader::shared().pixmap(imageName(pageNumber));
    m_imageView = new QLabel(this);
    m_imageView->setPixmap(picture);
    m_imageView->setGeometry(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()));

    // Pages from kLastPage on show the start picture near the bottom. Earlier pages show the skip
    // picture at the top right, and toAlignedRect rounds its fractional frame outward to whole
    // points.
    if (pageNumber >= kLastPage) {
        m_pictureButton = makePictureButton(
            QStringLiteral("btn_1008.png"), QStringLiteral("btn_1009.png"), this);
        m_pictureButton->setGeometry(74, 410, 172, 40);
    } else {
        m_pictureButton = makePictureButton(
            QStringLiteral("btn_1010.png"), QStringLiteral("btn_1011.png"), this);
        m_pictureButton->setGeometry(QRectF(229.5, 5, 80.5, 28).toAlignedRect());
    }
}

QXHelpPhotoViewController::~QXHelpPhotoViewController() = default;
