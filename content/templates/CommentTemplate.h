#pragma once

#include "content/rows/QXCommentTableViewItem.h"
#include "core/model/QXComment.h"
#include "shell/list/QXRowTemplate.h"

// The rows of comments under a medium or an event. Members see names that lead to
// profiles; a guest sees them as text, except on a comment with a picture. The
// picture itself is drawn by the row. Comment rows have no link of their own.
//
//   Comment0 reply, member:      {creatorId} {creatorNickname} {replyUserId}
//                                {replyUserNickname} {body} {replyBody}
//   Comment1 comment, member:    {creatorId} {creatorNickname} {body}
//   Comment2 with a picture:     {creatorId} {creatorNickname} {body}
//   Comment3 reply, guest:       {creatorNickname} {replyUserNickname} {body} {replyBody}
//   Comment4 comment, guest:     {creatorNickname} {body}
class CommentTemplate final : public QXRowTemplate
{
public:
    static inline const QString kBaseName = QStringLiteral("Comment");
    enum File : int {
        kReply = 0,
        kComment = 1,
        kImageComment = 2,
        kGuestReply = 3,
        kGuestComment = 4,
    };

    /// The one instance, loaded on first use.
    [[nodiscard]] static CommentTemplate* sharedTemplate();

    /// The file `comment` reads from for the signed-in account.
    [[nodiscard]] static File fileFor(const QXComment& comment);

    /// The row of `comment`; null without a comment. Without its creator, or when the
    /// file did not load, the row shows the text alone.
    [[nodiscard]] QXCommentTableViewItemPtr itemForObject(const QXCommentPtr& comment) const;

private:
    CommentTemplate();
};
