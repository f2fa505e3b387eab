/*
 * Runs a comment deletion in three steps. `askToDelete` remembers the id and puts up a
 * confirmation alert. A confirmation reaches `deleteConfirmed`, which marks the id as sending,
 * tells the screen and sends the request. The handler's finish or failure callback clears the mark
 * and passes the outcome to the matching step. The set `m_sending` is shared by these steps and
 * lets several deletions be in flight while keeping out duplicates.
 */
#include "content/actions/CommentDeletion.h"

#include "shell/alert/QXAlertViewManager.h"

#include <QWidget>

CommentDeletion::CommentDeletion(QWidget* screen, QString question, Steps steps)
    : QObject(screen)
    , m_screen(screen)
    , m_question(std::move(question))
    , m_steps(std::move(steps))
{ }

CommentDeletion::~CommentDeletion() = default;

void CommentDeletion::askToDelete(qint64 commentId)
{
    // A second ask before the first alert is answered overwrites this id, so any confirmation
    // deletes the latest id asked about.
    m_commentId = commentId;
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // The alert may answer after this object is gone; the guarded pointer turns the callback into
    // a no-op then.
    const QPointer<CommentDeletion> self(this);
    alerts->createAlertViewWithTitleDeleteButton(
        QStringLiteral("确认"), m_question, QStringLiteral("删除"), QStringLiteral("取消"),
        [self](bool deleting) {
            if (self && deleting)
                self->deleteConfirmed();
        },
        m_screen.data());
    alerts->show();
}

void CommentDeletion::deleteConfirmed()
{
    // Copied so that the rest of the method keeps this id even if a later ask replaces
    // `m_commentId`.
    const qint64 commentId = m_commentId;
    // Its answer tells how it went, for this confirmation too.
    if (m_sending.contains(commentId))
        return;
    m_sending.insert(commentId);
    // Created on the first confirmed deletion and reused for all later ones.
    if (!m_handler)
        m_handler = new QXCommentRequestHandler(this, this);
    // Told first: the answer may not come before the screen knows it waits for one.
    if (m_steps.sent)
        m_steps.sent(commentId);
    m_handler->removeComment(commentId);
}

void CommentDeletion::requestHandlerDidFinishCommentRequest(
    QXCommentRequestHandler*, qint64 commentId)
{
    m_sending.remove(commentId);
    if (m_steps.finished)
        m_steps.finished(commentId);
}

void CommentDeletion::requestHandlerDidFailCommentRequest(
    QXCommentRequestHandler* handler, const QXError& error)
{
    // The failure callback carries no id, so it is read back from the handler.
    const qint64 commentId = handler->commentId();
    m_sending.remove(commentId);
    if (m_steps.failed)
        m_steps.failed(commentId, error);
}
