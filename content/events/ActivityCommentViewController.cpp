/*
 * Specialises the operation composer for event comments and replies. The type sets the pane kind,
 * post type and title at construction. sendText goes through the activity handler with the photo,
 * or through the comment handler. The handler callbacks store any returned comment and report
 * through finished.
 */
#include "content/events/ActivityCommentViewController.h"

#include "content/events/QXActivityDelegate.h"
#include "publishing/compose/QXPhotoItem.h"
#include "shell/alert/QXAlertViewManager.h"

ActivityCommentViewController::ActivityCommentViewController(
    qint64 itemId, int type, QWidget* parent)
    : ActivityOperationComposeController(itemId, type == Reply ? Comment : Medium,
        type == Reply ? QXPostTypeComment : QXPostTypePhotoComment, parent)
{
    setTitle(type == Reply ? QStringLiteral("回复") : QStringLiteral("评论"));
}

std::unique_ptr<ActivityCommentViewController> ActivityCommentViewController::initWithActivityId(
    qint64 activityId)
{
    return std::make_unique<ActivityCommentViewController>(activityId, OnEvent);
}

std::unique_ptr<ActivityCommentViewController> ActivityCommentViewController::initWithCommentId(
    qint64 commentId)
{
    return std::make_unique<ActivityCommentViewController>(commentId, Reply);
}

void ActivityCommentViewController::sendText(const QString& text)
{
    // Cleared first so that didSend never passes on the comment from an earlier send.
    m_comment = {};
    if (isAboutEvent())
        activityHandler()->comment(itemId(), text, objectForPane<QXPhotoItem>(QXPostPanePhoto));
    else
        commentHandler()->reply(itemId(), text);
}

void ActivityCommentViewController::didFinishCommentUpdating(const QJsonObject& comment)
{
    m_comment = comment;
    finished(true);
}

void ActivityCommentViewController::didFailCommentUpdating(const QXError&)
{
    finished(false);
}

void ActivityCommentViewController::didSend()
{
    // A reply comes back without the comment: the screen has only to reload.
    if (QXActivityOperationDelegate* screen = listener())
        screen->didFinishCommentUpdating(m_comment);
    // The sending indicator is dismissed before the composer cancels itself, after the listener
    // has been told.
    QXAlertViewManager::sharedAlertViewManager()->dismiss(this);
    cancel();
}

void ActivityCommentViewController::didFail()
{
    // Only the message differs by kind; the composer is not cancelled, so the typed text stays.
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, isAboutEvent() ? kCommentFailedMessage : kReplyFailedMessage, this);
}
