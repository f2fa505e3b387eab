/*
 * Shows either a loaded picture or a fallback pixmap for one URL path, fetching through a loader
 * that returns a numeric ticket for each request. setUrlPath resets what is shown, tries the
 * loader's cache, and otherwise calls startLoading. startLoading runs the overridable hook and the
 * delegate, then registers callbacks that clear the ticket and tell the view's own hooks before
 * the delegate. A nonzero m_ticket means a request is outstanding, and cancelTicket zeroes it
 * before asking the issuing loader to cancel. paintEvent draws into the rectangle the content mode
 * gives and keeps a downscaled copy of large images.
 */
#include "platform/framework/image/UrlImageView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/image/UrlImageLoader.h"
#include "platform/framework/image/UrlImageViewDelegate.h"

#include <QPainter>
#include <QUrl>

UrlImageView::UrlImageView(QWidget* parent)
    : QWidget(parent)
{ }

UrlImageView::~UrlImageView()
{
    // The callbacks handed to the loader capture this, so any outstanding ticket is cancelled
    // before the view goes away.
    cancelTicket();
}

void UrlImageView::setLoader(UrlImageLoader* loader)
{
    // A ticket belongs to the loader that issued it, so the pending request is cancelled on that
    // loader before a new one replaces it.
    cancelTicket();
    m_loader = loader;
}

UrlImageLoader& UrlImageView::loader() const
{
    // A loader that was never set, or has been destroyed (the QPointer then reads null), falls
    // back to the shared loader.
    return m_loader ? *m_loader : UrlImageLoader::shared();
}

void UrlImageView::setUrlPath(const QString& urlPath)
{
    // The same path is a no-op only while it is loading or already shown; the same path after a
    // failure or after stopLoading goes on and loads again.
    if (urlPath == m_urlPath && (isLoading() || !m_image.isNull()))
        return;
    cancelTicket();
    m_urlPath = urlPath;
    m_image = QImage();
    // An empty m_scaled differs in size from any non-empty target, so paintEvent rebuilds it for
    // the next image.
    m_scaled = QImage();
    m_failed = false;
    update();
    if (m_urlPath.isEmpty())
        return;
    // A cache hit sends no request, so only the did-load hook and delegate call run, never
    // will-send or did-start.
    const QImage cached = loader().cachedImage(QUrl(m_urlPath));
    if (!cached.isNull()) {
        m_image = cached;
        didLoadImage(m_image);
        if (auto* d = liveDelegate())
            d->imageViewDidLoadImage(this, m_image);
        return;
    }
    startLoading();
}

void UrlImageView::reload()
{
    // reload leaves m_image as it is, so a picture already shown stays until the new load ends.
    if (m_urlPath.isEmpty())
        return;
    // Cancelling first keeps the isLoading check in startLoading from returning early.
    cancelTicket();
    m_failed = false;
    startLoading();
}

void UrlImageView::stopLoading()
{
    cancelTicket();
}

void UrlImageView::startLoading()
{
    willSendRequest();
    if (auto* d = liveDelegate())
        d->imageViewWillSendRequest(this);
    // The delegate may have set another URL meanwhile.
    if (isLoading() || m_urlPath.isEmpty())
        return;

    UrlImageCallbacks callbacks;
    callbacks.started = [this] {
        didStartLoad();
        if (auto* d = liveDelegate())
            d->imageViewDidStartLoad(this);
    };
    callbacks.loaded = [this](const QImage& image) {
        // Zeroing the ticket first makes isLoading false while the hooks and delegate run, so they
        // can start another load from here.
        m_ticket = 0;
        m_image = image;
        update();
        didLoadImage(image);
        if (auto* d = liveDelegate())
            d->imageViewDidLoadImage(this, image);
    };
    callbacks.failed = [this](const NetError& error) {
        // m_image is left alone, so whatever was shown stays after the failure.
        m_ticket = 0;
        m_failed = true;
        update();
        didFailLoad(error);
        if (auto* d = liveDelegate())
            d->imageViewDidFailLoad(this, error);
    };
    // The issuing loader is kept apart from m_loader, so a later setLoader still cancels on the
    // right one.
    m_ticketLoader = &loader();
    m_ticket = m_ticketLoader->load(QUrl(m_urlPath), this, std::move(callbacks));
}

void UrlImageView::cancelTicket()
{
    // Zero means no request is pending.
    if (m_ticket == 0)
        return;
    const quint64 ticket = m_ticket;
    // Zeroed before the loader is asked, so the view already counts as not loading whatever cancel
    // does.
    m_ticket = 0;
    // If the issuing loader was destroyed, only the local ticket is dropped.
    if (m_ticketLoader)
        m_ticketLoader->cancel(ticket);
}

void UrlImageView::setDefaultImage(const QString& bundleName)
{
    setDefaultImage(ImageLoader::shared().pixmap(bundleName));
}

void UrlImageView::setDefaultImage(const QPixmap& pixmap)
{
    m_defaultImage = pixmap;
    update();
}

void UrlImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

void UrlImageView::setDelegate(UrlImageViewDelegate* delegate)
{
    m_delegate.reset(delegate);
}

UrlImageViewDelegate* UrlImageView::delegate() const
{
    return liveDelegate();
}

UrlImageViewDelegate* UrlImageView::liveDelegate() const
{
    return m_delegate.get();
}

void UrlImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    const QRectF bounds(rect());
    if (!m_image.isNull()) {
        // The logical size in points; for example, a 400×400 image with a device pixel ratio of 2
        // is 200×200.
        const QSizeF size = QSizeF(m_image.size()) / m_image.devicePixelRatio();
        const QRectF target = rectForContentMode(m_contentMode, size, bounds);
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (target.size() * ratio).toSize();
        // The image is drawn as is unless it is at least twice the target's pixel size both ways.
        // For example, a 100×100 point target at ratio 2 needs 200×200 pixels: a 300-pixel-wide
        // image is drawn directly, while a 1000×1000 image is scaled once to 200×200 and cached.
        if (pixels.isEmpty() || m_image.width() < pixels.width() * 2
            || m_image.height() < pixels.height() * 2) {
            painter.drawImage(target, m_image);
        } else {
            // Rebuild when the image changes (its cache key) or the target pixel size changes
            // through a resize, a content mode change or a screen ratio change.
            if (m_scaledFrom != m_image.cacheKey() || m_scaled.size() != pixels) {
                m_scaled = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                // With the ratio set, 200 pixels map onto 100 points without being resampled
                // again.
                m_scaled.setDevicePixelRatio(ratio);
                m_scaledFrom = m_image.cacheKey();
            }
            painter.drawImage(target, m_scaled);
        }
    } else if (!m_defaultImage.isNull()) {
        const QSizeF size = m_defaultImage.deviceIndependentSize();
        painter.drawPixmap(rectForContentMode(m_contentMode, size, bounds), m_defaultImage,
            QRectF(m_defaultImage.rect()));
    }
}
