/*
 * Sends text as a comment on a medium or a reply to a comment, as set by the mediaType it was
 * built with. sendText sends it through the medium handler or the comment handler. didSend flags
 * the opening screen for refresh, dismisses the indicator and closes the composer. didFail
 * replaces the indicator with a failure alert and keeps the composer open.
 */
#include "content/detail/MediaDetailReplyComposeController.h"

#include "content/detail/MediaDetailRefresh.h"
#include "shell/alert/QXAlertViewManager.h"

MediaDetailReplyComposeController::MediaDetailReplyComposeController(
    qint64 itemId, int mediaType, QWidget* parent)
    : MediaDetailComposeController(itemId, mediaType, QXPostTypeComment, parent)
{
    setTitle(mediaType == Medium ? QStringLiteral("评论") : QStringLiteral("回复"));
}

std::unique_ptr<MediaDetailReplyComposeController>
MediaDetailReplyComposeController::initWithMediaId(qint64 mediaId)
{
    return std::make_unique<MediaDetailReplyComposeController>(mediaId, Medium);
}

std::unique_ptr<MediaDetailReplyComposeController>
MediaDetailReplyComposeController::initWithCommentId(qint64 commentId)
{
    return std::make_unique<MediaDetailReplyComposeController>(commentId, Comment);
}

void MediaDetailReplyComposeController::sendText(const QString& text)
{
    if (mediaType() == Medium)
        mediaHandler()->comment(itemId(), text);
    else
        commentHandler()->reply(itemId(), text);
}

void MediaDetailReplyComposeController::didSend()
{
    // A delegate that is not a MediaDetailRefresh gets no refresh flag, but the indicator is still
    // dismissed and the composer closed.
    if (auto* screen = dynamic_cast<MediaDetailRefresh*>(delegate()))
        screen->setNeedRefresh(true);
    QXAlertViewManager::sharedAlertViewManager()->dismiss(this);
    cancel();
}

void MediaDetailReplyComposeController::didFail()
{
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, kFailedMessage, this);
}
