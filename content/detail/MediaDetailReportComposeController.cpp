/*
 * Builds the composer that reports a medium or a comment. The two factories fix the kind.
 * viewDidLoad fills in the preset text, and sendText sends that text to the media handler or the
 * comment handler depending on the kind. didSend and didFail answer the send: a success shows a
 * note and calls cancel, and a failure shows a note and keeps the composer with its text.
 */
#include "content/detail/MediaDetailReportComposeController.h"

#include "shell/alert/QXAlertViewManager.h"

MediaDetailReportComposeController::MediaDetailReportComposeController(
    qint64 itemId, int mediaType, QWidget* parent)
    : MediaDetailComposeController(itemId, mediaType, QXPostTypeReport, parent)
{
    setTitle(QStringLiteral("举报"));
}

std::unique_ptr<MediaDetailReportComposeController>
MediaDetailReportComposeController::initWithMediaId(qint64 mediaId)
{
    return std::make_unique<MediaDetailReportComposeController>(mediaId, Medium);
}

std::unique_ptr<MediaDetailReportComposeController>
MediaDetailReportComposeController::initWithCommentId(qint64 commentId)
{
    return std::make_unique<MediaDetailReportComposeController>(commentId, Comment);
}

void MediaDetailReportComposeController::viewDidLoad()
{
    MediaDetailComposeController::viewDidLoad();
    // The base's viewDidLoad runs first. Then the preset fills the text field, and the member may
    // edit it before sending.
    setText(kPresetText);
}

void MediaDetailReportComposeController::sendText(const QString& text)
{
    // Any kind other than Medium is sent as a comment report.
    if (mediaType() == Medium)
        mediaHandler()->report(itemId(), text);
    else
        commentHandler()->report(itemId(), text);
}

void MediaDetailReportComposeController::didSend()
{
    // The note stays up after the composer has gone, until the member has read it.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kSentTitle, kSentMessage, this);
    // The note is given this screen but is shown before cancel, so closing the composer does not
    // take the note with it.
    cancel();
}

void MediaDetailReportComposeController::didFail()
{
    // There is no cancel here: the composer and the member's text stay for another try.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, kFailedMessage, this);
}
