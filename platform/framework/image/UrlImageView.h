#pragma once

#include "platform/kit/ContentMode.h"
#include "platform/base/WeakDelegate.h"
#include "platform/net/NetError.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class UrlImageLoader;
class UrlImageViewDelegate;

// An image view that shows a default image, loads its URL through a UrlImageLoader and
// then shows the loaded image. Giving it another URL (a reused row's view) forgets the
// previous one at once: the old request is cancelled for this view and a late image of
// the old URL is never shown. A failed load keeps the default image.
class UrlImageView : public QWidget
{
    Q_OBJECT

public:
    explicit UrlImageView(QWidget* parent = nullptr);
    ~UrlImageView() override;

    /// The loader used; default UrlImageLoader::shared(). Set before the URL.
    void setLoader(UrlImageLoader* loader);

    [[nodiscard]] QString urlPath() const { return m_urlPath; }
    /// Shows the cached image at once if there is one, else the default image and
    /// starts loading. An empty path shows the default image only.
    void setUrlPath(const QString& urlPath);
    /// Loads the current URL again (after a failure).
    void reload();
    /// Stops waiting for the current URL; the view keeps what it shows.
    void stopLoading();

    /// Shown while nothing is loaded and after a failure: a bundle image name or a pixmap.
    void setDefaultImage(const QString& bundleName);
    void setDefaultImage(const QPixmap& pixmap);
    [[nodiscard]] const QPixmap& defaultImage() const { return m_defaultImage; }

    /// The loaded image, null until one has arrived for the current URL.
    [[nodiscard]] const QImage& image() const { return m_image; }
    [[nodiscard]] bool isLoading() const { return m_ticket != 0; }
    [[nodiscard]] bool didFail() const { return m_failed; }

    void setContentMode(ContentMode mode);
    [[nodiscard]] ContentMode contentMode() const { return m_contentMode; }

    /// Not owned; a QObject delegate is never called after its destruction, any other
    /// must outlive the view or clear itself.
    void setDelegate(UrlImageViewDelegate* delegate);
    [[nodiscard]] UrlImageViewDelegate* delegate() const;

protected:
    void paintEvent(QPaintEvent* event) override;

    // The view's own reactions, before the delegate is told.
    virtual void willSendRequest() { }
    virtual void didStartLoad() { }
    virtual void didLoadImage(const QImage& image) { Q_UNUSED(image); }
    virtual void didFailLoad(const NetError& error) { Q_UNUSED(error); }

private:
    void startLoading();
    void cancelTicket();
    [[nodiscard]] UrlImageLoader& loader() const;
    [[nodiscard]] UrlImageViewDelegate* liveDelegate() const;

    QPointer<UrlImageLoader> m_loader;
    QPointer<UrlImageLoader> m_ticketLoader;
    QString m_urlPath;
    QPixmap m_defaultImage;
    QImage m_image;
    // m_image scaled down to where it was drawn last, when it is much larger: the
    // shared picture is not scaled again at every paint.
    QImage m_scaled;
    qint64 m_scaledFrom = 0;
    quint64 m_ticket = 0;
    bool m_failed = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    WeakDelegate<UrlImageViewDelegate> m_delegate;
};
