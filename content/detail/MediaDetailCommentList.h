#pragma once

#include "core/model/QXComment.h"
#include "shell/list/QXPagedEntries.h"
#include "shell/list/QXReadPosition.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>

// The comments of one medium or event as read page by page, in the server's order (newest
// first), each once. It reads as the other paged lists do: a page is read whole whatever
// its length, its new comments are appended in its order, and the next page is the one
// after the last read, or the one that now holds the first comment not read when comments
// were deleted here (QXReadPosition). A comment without an id is left out and counted
// once (QXPagedEntries). A page read again (the next one started early) puts the comments
// it finds next to the held ones around them on it, so the list keeps the server's order.
// When a page's worth or more was deleted, a page read again may hold none of those held:
// it lies before the later pages read since the server's list last moved up, so its
// comments go before theirs (at the end when none was read since).
//
// The list ends when the comments held, with those left out, reach the server's count
// less the comments deleted here that the count still holds, or when a later page comes
// back empty.
//
// A count lower than the one a page should have (comments deleted elsewhere) makes the
// next page start early enough to take the comments that moved up past those read; as
// the deleted ones may still be held, the list then ends only when the comments held,
// less that many, reach the count (or a later page is empty).
//
// A deletion sent from here makes the page on its way count as not read; until its answer
// a count lower by the deletions waiting is not taken for comments deleted elsewhere.
//
// A comment posted here goes to the top and counts at once. It moves the server's list
// down by one, so the next page may repeat a comment, which is not added twice. A page
// that was on its way when it was posted may have been made before it: its count is
// taken to leave it out until a page asked after it arrives, so the list reads on.
class MediaDetailCommentList final
{
public:
    static constexpr int kPageSize = 25;

    MediaDetailCommentList();

    /// Starts over from the first page: the comments and how far they were read go; the
    /// count stays until the next page.
    void clear();

    [[nodiscard]] const QList<QXCommentPtr>& comments() const { return m_entries.entries(); }
    [[nodiscard]] qsizetype size() const { return m_entries.entries().size(); }
    /// The number of comments: the last page's count, with the comments posted here that
    /// it may not hold, less those deleted here that it holds.
    [[nodiscard]] qint64 total() const;
    /// Comments not read yet remain on the server (or no page has come yet).
    [[nodiscard]] bool hasMore() const;

    /// The page the next load asks for.
    [[nodiscard]] unsigned nextPage() const { return m_position.pageFor(true); }
    /// A request for `page` was sent.
    void pageAsked(unsigned page);
    /// The page asked for arrived as a comment list reply {"@count", "comment"}; false,
    /// with nothing taken, when the reply is no such object (the page is then not read).
    [[nodiscard]] bool pageArrived(const QJsonValue& reply);
    /// The page asked for failed or was dropped: the next load asks for it again.
    void pageFailed() { m_pageOnItsWay = false; }

    /// A comment posted here goes to the top; false when it has no id or is held already.
    bool commentWasAdded(const QXCommentPtr& comment);
    /// The deletion of a comment is being sent: the page on its way counts as not read,
    /// as the server may make it before the deletion or after it.
    void removalSent(qint64 commentId);
    /// Deletions sent that the server has not answered yet.
    [[nodiscard]] bool isDeletionWaiting() const { return m_entries.removalsWaiting() > 0; }
    /// The server refused a deletion sent: the comment stays as it is.
    void removalRefused(qint64 commentId);
    /// A comment the server deleted for this member; returns where it was, or -1 when not
    /// held (nothing else changes then). Without removalSent() before, a page that arrived
    /// before this call is taken to have been made before the deletion.
    qsizetype commentWasRemoved(qint64 commentId);

private:
    /// Where the first comment held that was seen on a page after `page` is; -1: none.
    [[nodiscard]] qsizetype firstSeenAfter(unsigned page) const;

    QXPagedEntries<QXCommentPtr> m_entries;
    QXReadPosition m_position;
    qint64 m_count = 0; ///< the server's, as the last page said
    bool m_counted = false;
    bool m_started = false; ///< a page arrived since the list started over
    unsigned m_askedPage = 0;
    unsigned m_furthestPage = 0; ///< the furthest page arrived since the list started over
    /// The page each comment was last seen on since the server's list last moved up (the
    /// pages read before number it otherwise).
    QHash<qint64, unsigned> m_pageSeenOn;
    bool m_pageOnItsWay = false;
    /// Posted here, and the last count may not hold them.
    QSet<qint64> m_postedUncounted;
    /// Of those, the ones posted before the page on its way was asked: it counts them.
    QSet<qint64> m_postedWhenAsked;
    /// Posted here while no page was on its way, and no page read since: the pages read
    /// number the server's list without them.
    QSet<qint64> m_postedUnnumbered;
    /// Posted here and deleted since, before the count held them: the entries count them
    /// out of the count until the next page.
    qint64 m_postedGone = 0;
    /// Comments deleted elsewhere since the list started over, as the counts told.
    qint64 m_goneElsewhere = 0;
};
