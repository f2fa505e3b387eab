/*
 * Shows the share sheet for one medium and carries out the member's choice. The micro-blog choices
 * go to a MicroBlogShareFlow made on the first answer, whose callback comes back to shareTo to
 * post the share and show a loading view. The text-message choice builds a message from the
 * medium's body and presents the composer; when the medium has a thumbnail, it first asks for the
 * short address. The request handler's answers come back through the two delegate methods, which
 * present the photo message or replace the loading view with a note. The medium is read afresh
 * from the source each time, so it may be null.
 */
#include "content/detail/MediaDetailSharing.h"

#include "content/actions/MicroBlogShareFlow.h"
#include "content/detail/SendMessageViewController.h"
#include "platform/kit/ActionSheet.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QWidget>

MediaDetailSharing::MediaDetailSharing(QWidget* screen, qint64 mediaId, MediumSource medium)
    : QObject(screen)
    , m_screen(screen)
    , m_mediaId(mediaId)
    , m_medium(std::move(medium))
{ }

MediaDetailSharing::~MediaDetailSharing() = default;

// The handler is created on the first request and then reused for every later one. So both the
// share and the short-address answers arrive on the same handler.
QXMediaRequestHandler* MediaDetailSharing::handler()
{
    if (!m_handler)
        m_handler = new QXMediaRequestHandler(this, this);
    return m_handler;
}

void MediaDetailSharing::showSheet()
{
    // m_screen is a QPointer. Once the screen is gone, there is nothing to show the sheet in.
    if (!m_screen)
        return;
    auto* sheet = new ActionSheet(QStringLiteral("分享"), QStringLiteral("取消"), QString(),
        { QStringLiteral("新浪微博分享"), QStringLiteral("腾讯微博分享"),
            QStringLiteral("短信分享") });
    // The lambda holds a QPointer and drops the answer if the sharing object is gone by the time
    // the sheet closes.
    const QPointer<MediaDetailSharing> self(this);
    // Answered once the sheet has gone, so that what it opens is not under it.
    connect(sheet, &ChoiceOverlay::dismissed, this, [self](int index) {
        if (self)
            self->choose(index);
    });
    sheet->showInView(m_screen);
}

void MediaDetailSharing::choose(int index)
{
    // The flow is made on the first answer and kept. Its callback routes back to shareTo, which
    // starts the server request once any binding is done.
    if (!m_shareFlow) {
        m_shareFlow = new MicroBlogShareFlow(m_screen,
            [this](QXThirdPartType type) { shareTo(type); }, { .bindFailedMessage = kBindFailed });
    }
    // Index 0 maps to QXThirdPartSina and index 1 to QXThirdPartTencent.
    if (index == ShareSina || index == ShareTencent) {
        m_shareFlow->shareTo(
            QXThirdPartType(index == ShareSina ? QXThirdPartSina : QXThirdPartTencent));
        return;
    }
    // Cancel (3), any other unknown index, or a device that cannot send text ends here with
    // nothing shown.
    if (index != ShareMessage || !SendMessageViewController::canSendText())
        return;
    // The medium is read at answer time. Before it has loaded, the source gives null and the
    // choice is ignored.
    const QXMediaPtr medium = m_medium();
    if (!medium)
        return;
    if (medium->hasThumbnailURL()) {
        // The composer comes once the picture's short address is in.
        handler()->getMediaShortUrl(m_mediaId);
        return;
    }
    // Without a thumbnail, the message depends on the kind. Feelings and wall posts get their body
    // plus the download line; any other kind opens the composer with an empty message.
    switch (medium->mediaType()) {
    case QXMediumFeeling:
        presentComposer(feelingMessage(medium->body()));
        break;
    case QXMediumWallPost:
        presentComposer(wallPostMessage(medium->body()));
        break;
    default:
        presentComposer(QString());
        break;
    }
}

// Called by the share flow. The loading view stays up until one of the delegate methods below
// replaces it.
void MediaDetailSharing::shareTo(QXThirdPartType type)
{
    handler()->shareMedia(m_mediaId, type);
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(
        kProcessingMessage, m_screen.data());
}

void MediaDetailSharing::presentComposer(const QString& message)
{
    if (m_screen)
        SendMessageViewController::presentWithMessage(m_screen, message);
}

QString MediaDetailSharing::feelingMessage(const QString& body)
{
    return QStringLiteral("来自duv心情分享:") + body + QStringLiteral("\n 下载duv:")
        + SendMessageViewController::kDownloadLink;
}

QString MediaDetailSharing::wallPostMessage(const QString& body)
{
    return QStringLiteral("来自duv涂鸦分享:") + body + QStringLiteral("\n 下载duv:")
        + SendMessageViewController::kDownloadLink;
}

QString MediaDetailSharing::photoMessage(const QString& body, const QString& shortUrl)
{
    QString message = QStringLiteral("来自duv照片分享");
    // The body is added only when an address is also there. For example, body "hi" with an empty
    // address gives just the heading and the download line.
    if (!body.isEmpty() && !shortUrl.isEmpty())
        message += QStringLiteral(":") + body;
    // Without an address there is no address line to give.
    if (!shortUrl.isEmpty())
        message += QStringLiteral("\n 照片地址:") + shortUrl;
    return message + QStringLiteral("\n 下载duv:") + SendMessageViewController::kDownloadLink;
}

void MediaDetailSharing::requestHandlerDidFinishMediaRequest(QXMediaRequestHandler* handler, qint64)
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // One handler serves both requests, so its requestType tells which answer this is.
    switch (handler->requestType()) {
    case QXMediaRequestTypeShortUrl: {
        const QXMediaPtr medium = m_medium();
        // The medium may be null by now; then the photo message is built without a body.
        presentComposer(photoMessage(medium ? medium->body() : QString(), handler->shoreUrl()));
        break;
    }
    case QXMediaRequestTypeShare:
        alerts->dismissWithFailedTitle(
            QStringLiteral("成功"), QStringLiteral("分享成功!"), m_screen.data());
        break;
    default:
        // Any other request type only closes the loading view.
        alerts->dismiss(m_screen.data());
        break;
    }
}

void MediaDetailSharing::requestHandlerDidFailMediaRequest(
    QXMediaRequestHandler* handler, const QXError& error)
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // A short address that fails leaves no trace: the composer just does not come.
    if (handler->requestType() != QXMediaRequestTypeShare) {
        alerts->dismiss(m_screen.data());
        return;
    }
    // Error code 304 gives the maintenance text; any other code gives the retry text.
    alerts->dismissWithFailedTitle(QStringLiteral("注意！"),
        error.code() == 304 ? QStringLiteral("服务器正在维护，请稍后重试!")
                            : QStringLiteral("分享失败，请重试!"),
        m_screen.data());
}
