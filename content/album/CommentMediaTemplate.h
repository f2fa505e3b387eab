#pragma once

#include "content/album/QXCommentMediaTableViewItem.h"
#include "shell/list/QXRowTemplate.h"

// The rows of a user's commented photos or feelings: file 0 for the member's own
// comments (whose medium it was, the comment, [the picture], the medium's text), file 1
// for another user's (who commented, whose medium, ...). The photo and feeling families
// differ in their files, the picture and the medium's route.
//
//   <base>0: {creatorId} {creatorNickname} {commentBody} [{imageUrl}] {entityBody}
//   <base>1: {senderNickname} {creatorId} {creatorNickname} {commentBody} [{imageUrl}] {entityBody}
class CommentMediaTemplate : public QXRowTemplate
{
public:
    /// The row of `object`; null without one. The text falls back to the comment alone
    /// when the medium's creator is unknown or a file did not load; the row links to the
    /// medium only when there is one.
    [[nodiscard]] QXCommentMediaTableViewItemPtr itemForObject(
        const QXCommentMediaPtr& object) const;

    [[nodiscard]] bool withImage() const { return m_withImage; }

protected:
    enum class Kind { Photo, Feeling };

    CommentMediaTemplate(const QString& base, Kind kind);

private:
    [[nodiscard]] static QList<File> filesOf(const QString& base, bool withImage);

    Kind m_kind;
    bool m_withImage;
};
