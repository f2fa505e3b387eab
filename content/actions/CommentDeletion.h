#pragma once

#include "core/server/QXCommentRequestHandler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// A detail screen's deletion of a comment: asks the member with the screen's question,
// sends the deletion and tells the screen how it ended. Given a busy message, it deletes
// one comment at a time: another asked for meanwhile is refused with that message. A
// child of its screen; its request handler is its own.
class CommentDeletion final : public QObject, public QXCommentRequestDelegate
{
    Q_OBJECT

public:
    struct Steps
    {
        /// Just before the deletion leaves; false stops it.
        std::function<bool(qint64 commentId)> sending;
        std::function<void(qint64 commentId)> finished;
        std::function<void(const QXError& error)> failed;
    };

    CommentDeletion(QWidget* screen, QString question, Steps steps);
    ~CommentDeletion() override;

    /// Refuses a second deletion with `message` while one travels.
    void setBusyMessage(const QString& message) { m_busyMessage = message; }

    /// Asks about `commentId`; a confirmation deletes the comment asked about last.
    void askToDelete(qint64 commentId);
    [[nodiscard]] qint64 commentId() const { return m_commentId; }

    // QXCommentRequestDelegate
    void requestHandlerDidFinishCommentRequest(
        QXCommentRequestHandler* handler, qint64 commentId) override;
    void requestHandlerDidFailCommentRequest(
        QXCommentRequestHandler* handler, const QXError& error) override;

private:
    /// True (and says so) while a deletion travels and only one may.
    bool refusedWhileBusy();
    void deleteConfirmed();

    QPointer<QWidget> m_screen;
    QString m_question;
    Steps m_steps;
    QString m_busyMessage;
    QXCommentRequestHandler* m_handler = nullptr;
    qint64 m_commentId = 0;
    qint64 m_deletingId = 0;
};
