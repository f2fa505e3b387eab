#pragma once

struct NetError;
class QImage;
class UrlImageView;

// Told of a URL image view's loading, on the main thread. Every operation is optional.
class UrlImageViewDelegate
{
public:
    virtual ~UrlImageViewDelegate() = default;

    /// A request for the view's URL is about to be sent (not for a cache hit).
    virtual void imageViewWillSendRequest(UrlImageView* view) { }
    /// The request has started loading.
    virtual void imageViewDidStartLoad(UrlImageView* view) { }
    virtual void imageViewDidLoadImage(UrlImageView* view, const QImage& image) { }
    virtual void imageViewDidFailLoad(UrlImageView* view, const NetError& error) { }
};
