#pragma once

#include <QString>
#include <QtGlobal>

// What a comment row asks of the screen that shows the comments (a medium's or an
// event's detail): who may delete, the actions of the row's strip, and which one
// comment of the screen has its strip open.
class QXCommentTableViewItemDelegate
{
public:
    virtual ~QXCommentTableViewItemDelegate() = default;

    /// Whether the medium or event shown is the signed-in member's own: its owner may
    /// delete any comment under it.
    [[nodiscard]] virtual bool isOwnMediaDetail() const = 0;
    virtual void chatUserId(qint64 userId) = 0;
    virtual void addUserId(qint64 userId) = 0;
    virtual void replyCommentId(qint64 commentId) = 0;
    virtual void reportCommentId(qint64 commentId) = 0;
    virtual void deleteCommentId(qint64 commentId) = 0;
    /// The comment whose strip is open; 0 for none.
    [[nodiscard]] virtual qint64 selectedCommentId() const = 0;
    virtual void setSelectedCommentId(qint64 commentId) = 0;
    /// Shows the comment's picture full size with its text; screens without such a view
    /// ignore it.
    virtual void tappedcommentImage(const QString& imagePath, const QString& body)
    {
        Q_UNUSED(imagePath);
        Q_UNUSED(body);
    }
};
