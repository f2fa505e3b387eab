/*
 * Loads and draws the profile avatar. setUrl drops the previous picture and request. load then
 * either reads a bundle image at once or queues a cached network request, whose reply is decoded
 * asynchronously and passed to imageDidDecode. paintEvent draws the loaded pixmap, or the default
 * image while none is loaded, aspect-filled and clipped to rounded corners.
 */
#include "shell/menu/QXMenuIconView.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/image/NetImageDecoder.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <algorithm>

QXMenuIconView::QXMenuIconView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QXMenuIconView::~QXMenuIconView()
{
    // Abandons a pending request so its reply no longer reaches this view. m_request is a
    // QPointer, so a request that is already deleted reads as null.
    if (m_request)
        m_request->abandon();
}

void QXMenuIconView::setDefaultImage(const QString& name)
{
    if (m_defaultImage == name)
        return;
    m_defaultImage = name;
    update();
}

void QXMenuIconView::setUrl(const QString& url)
{
    if (m_url == url)
        return;
    m_url = url;
    // Clearing the old pixmap first lets the default image show until the new picture arrives.
    m_loaded = QPixmap();
    if (m_request) {
        m_request->abandon();
        m_request = nullptr;
    }
    load();
    update();
}

void QXMenuIconView::load()
{
    if (m_url.isEmpty())
        return;
    const QUrl url(m_url);
    const QString scheme = url.scheme();
    // Anything without an http or https scheme, including a bare bundle name with no scheme, is
    // read synchronously from the image loader.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        m_loaded = ImageLoader::shared().pixmap(m_url);
        return;
    }
    auto* request = new Request(url, this);
    request->setCachePolicy(CachePolicy::kMemoryCacheMayAnswer | CachePolicy::kDiskCacheMayAnswer
        | CachePolicy::kNetwork);
    connect(request, &Request::finished, this, [this, request] {
        // Only the current request may deliver. A finished request that setUrl has since replaced
        // is ignored.
        if (request != m_request)
            return;
        // Whatever the server sent is decoded on a pooled thread at a screen's size: a
        // photo as a phone took it neither stops the menu nor is held whole.
        NetImageDecoder::decodeAsync(request->responseData(), this,
            [this, url = m_url](const QImage& image) { imageDidDecode(url, image); });
    });
    m_request = request;
    RequestQueue::shared().add(request);
}

void QXMenuIconView::imageDidDecode(const QString& url, const QImage& image)
{
    // A picture of a URL given up meanwhile is not shown.
    if (url != m_url || image.isNull())
        return;
    m_loaded = QPixmap::fromImage(image);
    update();
    emit imageLoaded();
}

void QXMenuIconView::paintEvent(QPaintEvent*)
{
    QPixmap picture = m_loaded;
    if (picture.isNull() && !m_defaultImage.isEmpty())
        picture = ImageLoader::shared().pixmap(m_defaultImage, QSizeF(size()));
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(clip);
    // Aspect fill: the middle of a picture of another shape.
    QRectF source(picture.rect());
    // Width over height, with the height floored at 1 so a zero-height view does not divide by
    // zero.
    const qreal aspect = qreal(width()) / std::max(height(), 1);
    // Crops the source around its middle to the view's shape. A 200x100 picture in a 35x35 view
    // has ratio 2, which is above aspect 1, so w = 100 and the source becomes (50, 0, 100, 100).
    if (source.width() / source.height() > aspect) {
        const qreal w = source.height() * aspect;
        source = QRectF(source.x() + (source.width() - w) / 2, source.y(), w, source.height());
    } else {
        const qreal h = source.width() / aspect;
        source = QRectF(source.x(), source.y() + (source.height() - h) / 2, source.width(), h);
    }
    painter.drawPixmap(QRectF(rect()), picture, source);
}
