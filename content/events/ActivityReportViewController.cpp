/*
 * Reports an event or a comment. The composer opens with a preset text and sends it through the
 * event handler or the comment handler, chosen by the item kind. The outcome is told in an alert.
 * The server's answer arrives through the report callbacks declared in the header.
 */
#include "content/events/ActivityReportViewController.h"

#include "content/events/QXActivityDelegate.h"
#include "shell/alert/QXAlertViewManager.h"

ActivityReportViewController::ActivityReportViewController(qint64 itemId, int type, QWidget* parent)
    : ActivityOperationComposeController(
        itemId, type == OnComment ? Comment : Medium, QXPostTypeReport, parent)
{
    setTitle(QStringLiteral("举报"));
    setTextTrim(TextTrim::Blanks);
}

std::unique_ptr<ActivityReportViewController> ActivityReportViewController::initWithActivityId(
    qint64 activityId)
{
    return std::make_unique<ActivityReportViewController>(activityId, OnEvent);
}

std::unique_ptr<ActivityReportViewController> ActivityReportViewController::initWithCommentId(
    qint64 commentId)
{
    return std::make_unique<ActivityReportViewController>(commentId, OnComment);
}

void ActivityReportViewController::viewDidLoad()
{
    ActivityOperationComposeController::viewDidLoad();
    // The preset text is put in on every load, and the member may edit it before sending.
    setText(kPresetText);
}

void ActivityReportViewController::sendText(const QString& text)
{
    // isAboutEvent holds for the Medium kind that the constructor picks for OnEvent; a comment
    // report goes to the comment handler with the comment's id.
    if (isAboutEvent())
        activityHandler()->report(itemId(), text);
    else
        commentHandler()->report(itemId(), text);
}

void ActivityReportViewController::didSend()
{
    // The note stays up after the composer has gone, until the member has read it.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kSentTitle, kSentMessage, this);
    // Success closes the composer. didFail does not call cancel, so after a refusal the composer
    // stays open with the text in it.
    cancel();
}

void ActivityReportViewController::didFail()
{
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, kFailedMessage, this);
}
