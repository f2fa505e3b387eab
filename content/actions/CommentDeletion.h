#pragma once

#include "core/server/QXCommentRequestHandler.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QWidget;

// A detail screen's deletion of a comment: asks the member with the screen's question,
// sends the deletion and tells the screen when it is sent and how it ended. Several
// comments may be on their way at once; a comment already on its way is not sent again.
// A child of its screen; its request handler is its own.
class CommentDeletion final : public QObject, public QXCommentRequestDelegate
{
    Q_OBJECT

public:
    struct Steps
    {
        std::function<void(qint64 commentId)> sent;
        std::function<void(qint64 commentId)> finished;
        std::function<void(qint64 commentId, const QXError& error)> failed;
    };

    CommentDeletion(QWidget* screen, QString question, Steps steps);
    ~CommentDeletion() override;

    /// Asks about `commentId`; a confirmation deletes the comment asked about last.
    void askToDelete(qint64 commentId);
    [[nodiscard]] qint64 commentId() const { return m_commentId; }

    // QXCommentRequestDelegate
    void requestHandlerDidFinishCommentRequest(
        QXCommentRequestHandler* handler, qint64 commentId) override;
    void requestHandlerDidFailCommentRequest(
        QXCommentRequestHandler* handler, const QXError& error) override;

private:
    void deleteConfirmed();

    QPointer<QWidget> m_screen;
    QString m_question;
    Steps m_steps;
    QXCommentRequestHandler* m_handler = nullptr;
    qint64 m_commentId = 0;
    QSet<qint64> m_sending;
};
