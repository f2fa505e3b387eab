#pragma once

#include "core/app/QXAccountType.h"
#include "core/server/QXBaseRequestHandler.h"
#include "people/shake/QXShareCardRequestDelegate.h"
#include "platform/base/WeakDelegate.h"

#include <QImage>

// Posts the member's card picture to a micro-blog through the server:
//   POST /systems/thirdpartUsers/{sina|tencent}/card.cn.json?session=T
//        {"medium":{"mimeType":"jpg","data": Base64 of the JPEG at quality 70}}
// "sina" for a Sina Weibo account (type 2), "tencent" for a Tencent Weibo one (3).
// Any other account type has nowhere to post: nothing is sent and the delegate hears
// a failure. The delegate is not owned.
class QXShareCardRequestHandler final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    static constexpr int kJpegQuality = 70;

    explicit QXShareCardRequestHandler(
        QXShareCardRequestDelegate* delegate, QObject* parent = nullptr);
    ~QXShareCardRequestHandler() override;

    [[nodiscard]] QXShareCardRequestDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(QXShareCardRequestDelegate* delegate) { m_delegate.reset(delegate); }

    /// The platform's name in the path: "sina", "tencent", or empty.
    [[nodiscard]] static QString platformName(QXAccountType type);
    [[nodiscard]] static QString pathFor(QXAccountType type);
    /// The picture as it is sent: Base64 of a JPEG.
    [[nodiscard]] static QByteArray encode(const QImage& image);

    /// Sends `image`; the delegate hears the end (a refusal at once for other types).
    void share(const QImage& image, QXAccountType type);

protected:
    void handleResponse(const QJsonValue& response) override;
    void handleError(const QXError& error) override;

private:
    WeakDelegate<QXShareCardRequestDelegate> m_delegate;
};
