#pragma once

#include "core/model/QXComment.h"

#include <QJsonValue>
#include <QList>
#include <QSet>

// The comments of one medium as read page by page, each comment once, in the server's
// order (newest first). Pages are counted by position in the server's list, so the list
// keeps how far it has read in that order (`readEnd`) and moves that mark when the
// server's list shifts under it:
//
// - a comment deleted here moves the mark by one, so the next page starts
//   early enough to take the comment that moved up into the part already read;
// - a comment added here needs nothing: it goes to the top, the next page repeats one
//   comment, and a comment already held is never added twice;
// - a count lower than expected means comments were deleted elsewhere, maybe in the part
//   already read: the pages from where the gap can begin are read again before reading
//   on (needsCatchUp()).
//
// A short page ends the list whatever the count still says.
class MediaDetailCommentList final
{
public:
    static constexpr int kPageSize = 25;

    /// Forgets every comment and the position read; the count stays until the next page.
    void clear();

    [[nodiscard]] const QList<QXCommentPtr>& comments() const { return m_comments; }
    [[nodiscard]] qsizetype size() const { return m_comments.size(); }
    /// The number of comments the medium has: the last page's count, moved by the comments
    /// added or deleted here since.
    [[nodiscard]] qint64 total() const { return m_total; }
    /// How many comments of the server's list, from its top, have been read.
    [[nodiscard]] qint64 readEnd() const { return m_readEnd; }
    /// Comments not read yet remain on the server (or no page has come yet).
    [[nodiscard]] bool hasMore() const;
    /// The page to ask for next: the one holding the first position not read.
    [[nodiscard]] int nextPage() const { return int(m_readEnd / kPageSize) + 1; }
    /// Pages before the last one read must be read again (comments were deleted elsewhere).
    [[nodiscard]] bool needsCatchUp() const { return m_aheadEnd > 0; }

    /// Takes in page `page` of a reply with `count` comments in all; returns how many of
    /// its comments were new.
    int addPage(int page, qint64 count, const QList<QXCommentPtr>& pageComments);
    /// Takes in page `page` of a comment list reply {"@count", "comment"}; false, with
    /// nothing taken, when the reply is not such an object.
    [[nodiscard]] bool addPageReply(int page, const QJsonValue& reply);

    /// A comment posted here goes to the top.
    void commentWasAdded(const QXCommentPtr& comment);
    /// A comment deleted here; returns where it was, or -1 when not held.
    qsizetype commentWasRemoved(qint64 commentId);

private:
    [[nodiscard]] qsizetype indexOf(qint64 commentId) const;
    int merge(const QList<QXCommentPtr>& pageComments);

    QList<QXCommentPtr> m_comments;
    QSet<qint64> m_held;
    qint64 m_total = 0;
    qint64 m_readEnd = 0;
    // Positions already read beyond a gap being read again.
    qint64 m_aheadStart = 0;
    qint64 m_aheadEnd = 0;
    bool m_counted = false;
    bool m_ended = false;
};
