#include "people/nearby/QXThumbView.h"

#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"

namespace {

const QLatin1String kBundleScheme("bundle://");

} // namespace

QXThumbView::QXThumbView(QWidget* parent)
    : Control(parent)
{
    resize(kSize, kSize);
    m_imageView = new UrlImageView(this);
    m_imageView->setGeometry(0, 0, kSize, kSize);
    m_imageView->setContentMode(ContentMode::AspectFill);
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_strip = new QWidget(this);
    m_strip->setGeometry(0, kSize - kStripHeight, kSize, kStripHeight);
    m_strip->setAutoFillBackground(true);
    QPalette palette = m_strip->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 128));
    m_strip->setPalette(palette);
    m_strip->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_iconView = new QXMenuImageView(m_strip);
    m_iconView->setGeometry(0, 0, kStripHeight, kStripHeight);
    m_labelView = new Label(m_strip);
    m_labelView->setGeometry(kStripHeight, 0, kSize - kStripHeight, kStripHeight);
    m_labelView->setBackgroundColor(Qt::transparent);
    m_labelView->setTextColor(Qt::white);
    m_labelView->setFont(Fonts::system(12));
    m_labelView->setAlignment(Qt::AlignCenter);
}

QXThumbView::~QXThumbView() = default;

void QXThumbView::setImageUrl(const QString& url)
{
    // An unchanged URL does nothing, so refilling a reused row does not restart the fetch.
    if (url == m_imageUrl)
        return;
    m_imageUrl = url;
    applyImageUrl();
}

void QXThumbView::applyImageUrl()
{
    if (m_imageUrl.startsWith(kBundleScheme)) {
        // The URL path is cleared so that only the bundled image is set.
        m_imageView->setUrlPath({});
        m_imageView->setDefaultImage(m_imageUrl);
        return;
    }
    m_imageView->setDefaultImage(QPixmap());
    // While suspended the path is empty, so nothing is fetched until resuming applies the URL
    // again.
    m_imageView->setUrlPath(m_suspended ? QString() : m_imageUrl);
}

void QXThumbView::setGender(int gender)
{
    m_gender = gender;
    // Any gender other than 0 or 1, such as the default 2, clears the icon.
    switch (gender) {
    case 0:
        m_iconView->setImage(QStringLiteral("nearby_gender_female.png"));
        break;
    case 1:
        m_iconView->setImage(QStringLiteral("nearby_gender_male.png"));
        break;
    default:
        m_iconView->setImage({});
        break;
    }
}

void QXThumbView::suspendLoading(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    // A picture already shown stays; only one still to come waits.
    if (suspended && !m_imageView->image().isNull())
        return;
    applyImageUrl();
}
