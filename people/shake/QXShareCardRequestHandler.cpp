/*
 * share encodes the card as base64 JPEG and posts it, with the session token, to the path of the
 * account's third-party platform. If the type has no platform name, or encoding fails, nothing is
 * sent and a failure is reported later from the main queue. Replies and errors from the base go to
 * the delegate when it is still there.
 */
#include "people/shake/QXShareCardRequestHandler.h"

#include "core/app/AppAccount.h"
#include "platform/kit/MainQueue.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPointer>

QXShareCardRequestHandler::QXShareCardRequestHandler(
    QXShareCardRequestDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
    , m_delegate(delegate)
{ }

QXShareCardRequestHandler::~QXShareCardRequestHandler() = default;

// Only these two types have names; any other gives an empty string, which pathFor turns into an
// empty path.
QString QXShareCardRequestHandler::platformName(QXAccountType type)
{
    switch (type) {
    case QXAccountTypeSina:
        return QStringLiteral("sina");
    case QXAccountTypeTencent:
        return QStringLiteral("tencent");
    default:
        return {};
    }
}

QString QXShareCardRequestHandler::pathFor(QXAccountType type)
{
    const QString name = platformName(type);
    // The path keeps its leading slash: it is appended to the base as it stands.
    return name.isEmpty() ? QString()
                          : QStringLiteral("/systems/thirdpartUsers/%1/card.cn.json").arg(name);
}

QByteArray QXShareCardRequestHandler::encode(const QImage& image)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(kJpegQuality);
    // JPEG has no alpha: the card is drawn opaque.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return {};
    // Base64 text is plain ASCII, so the Latin-1 conversion in the body keeps it unchanged.
    return jpeg.toBase64();
}

void QXShareCardRequestHandler::share(const QImage& image, QXAccountType type)
{
    const QString path = pathFor(type);
    const QByteArray data = path.isEmpty() ? QByteArray() : encode(image);
    if (data.isEmpty()) {
        // Nothing went out, so nothing was shared: said as a failure, from the loop.
        QPointer<QXShareCardRequestHandler> self(this);
        // Posted, not called, so the delegate hears the failure only after share has returned. The
        // guard skips it if the handler is destroyed first.
        MainQueue::post(this, [self] {
            if (self)
                self->handleError(QXError::withCode(0));
        });
        return;
    }
    RequestSpec spec;
    spec.path = path;
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.method = HttpMethod::Post;
    spec.body = QJsonObject { { QStringLiteral("medium"),
        QJsonObject { { QStringLiteral("mimeType"), QStringLiteral("jpg") },
            { QStringLiteral("data"), QString::fromLatin1(data) } } } };
    spec.reply = ReplyUse::ReadIfAny;
    send(spec);
}

void QXShareCardRequestHandler::handleResponse(const QJsonValue& response)
{
    if (QXShareCardRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFinishShareCardRequest(this, response);
}

void QXShareCardRequestHandler::handleError(const QXError& error)
{
    if (QXShareCardRequestDelegate* delegate = m_delegate.get())
        delegate->requestHandlerDidFailShareCardRequest(this, error);
}
