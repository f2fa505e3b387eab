#include "content/detail/MediaDetailCommentList.h"

#include "core/model/QXJson.h"

#include <QJsonObject>
#include <algorithm>
#include <limits>

MediaDetailCommentList::MediaDetailCommentList()
    : m_entries([](const QJsonObject& object) { return QXComment::objectWithDictionary(object); },
          [](const QXCommentPtr& comment) { return comment->id(); })
{ }

void MediaDetailCommentList::clear()
{
    // The deletions made here stay remembered: the server has dropped those comments.
    m_entries.clear();
    m_position = {};
    m_started = false;
    m_furthestPage = 0;
    m_pageSeenOn.clear();
    m_goneElsewhere = 0;
    m_postedUnnumbered.clear();
}

qint64 MediaDetailCommentList::total() const
{
    return std::max<qint64>(
        0, m_count + m_postedUncounted.size() + m_postedGone - m_entries.countedOut());
}

bool MediaDetailCommentList::hasMore() const
{
    // Before any page came (it failed) there may be comments.
    // Comments deleted elsewhere may still be held: they do not count as read.
    const qint64 held = std::max<qint64>(0, size() + m_entries.leftOut() - m_goneElsewhere);
    return !m_counted || !m_position.isComplete(held, total());
}

void MediaDetailCommentList::pageAsked(unsigned page)
{
    m_position.asked(page);
    m_askedPage = page;
    m_pageOnItsWay = true;
    m_postedWhenAsked = m_postedUncounted;
}

bool MediaDetailCommentList::pageArrived(const QJsonValue& reply)
{
    if (!reply.isObject())
        return false;
    const QJsonObject object = reply.toObject();
    const QList<QJsonObject> page = QXJson::listItems(object, u"comment");
    // The count is shown as an int, and sums over it must not overflow.
    const qint64 count
        = std::clamp<qint64>(QXJson::count(object), 0, std::numeric_limits<int>::max());
    if (m_started) {
        // A count below the one this page should have means comments were deleted
        // elsewhere, maybe among those read, before the page was made: the pages after
        // them moved up, so the page counts as not read and the next one starts early
        // enough to take what moved into the part read.
        const qint64 expected = m_count + m_postedWhenAsked.size() + m_postedGone
            - m_entries.countedOut();
        // The server may have made it after deletions sent from here were done.
        const qint64 gone = std::min<qint64>(
            expected - count - m_entries.removalsWaiting(), size());
        if (gone > 0) {
            m_position.raced();
            m_goneElsewhere += gone;
            m_pageSeenOn.clear();
        }
        for (qint64 i = 0; i < gone; ++i)
            m_position.removed();
    }
    const bool readAgain = m_started && m_askedPage <= m_furthestPage;
    const QList<QXCommentPtr> seen = m_entries.addPage(page,
        readAgain ? QXPagedEntries<QXCommentPtr>::Arrival::InPlace
                  : QXPagedEntries<QXCommentPtr>::Arrival::AtTheEnd,
        readAgain ? firstSeenAfter(m_askedPage) : -1);
    for (const QXCommentPtr& comment : seen)
        m_pageSeenOn.insert(comment->id(), m_askedPage);
    m_furthestPage = m_started ? std::max(m_furthestPage, m_askedPage) : m_askedPage;
    m_position.arrived(m_started, page.size());
    m_started = true;
    m_pageOnItsWay = false;
    m_count = count;
    m_counted = true;
    // The page was made after the comments posted before it was asked: its count and
    // its numbering hold them, and it tells for each deleted here whether it still counts it.
    m_postedUncounted -= m_postedWhenAsked;
    m_postedWhenAsked.clear();
    m_postedUnnumbered.clear();
    m_postedGone = 0;
    return true;
}

bool MediaDetailCommentList::commentWasAdded(const QXCommentPtr& comment)
{
    if (!comment || !m_entries.putFirst(comment))
        return false;
    m_postedUncounted.insert(comment->id());
    if (!m_pageOnItsWay)
        m_postedUnnumbered.insert(comment->id());
    return true;
}

void MediaDetailCommentList::removalSent(qint64 commentId)
{
    if (m_entries.removalSent(commentId) && m_pageOnItsWay)
        m_position.raced();
}

void MediaDetailCommentList::removalRefused(qint64 commentId)
{
    m_entries.removalAnswered(commentId, false);
}

qsizetype MediaDetailCommentList::commentWasRemoved(qint64 commentId)
{
    const qsizetype index = commentId > 0 ? m_entries.indexOfId(commentId) : -1;
    if (index < 0) {
        m_entries.removalAnswered(commentId, true);
        return -1;
    }
    const QXCommentPtr comment = m_entries.entries().at(index);
    // Sent already when the screen said so; a no-op then.
    m_entries.removalSent(commentId);
    m_entries.takeOut(comment);
    m_entries.removalAnswered(commentId, true);
    if (m_postedUncounted.remove(commentId)) {
        m_postedWhenAsked.remove(commentId);
        ++m_postedGone;
    }
    // The comments after it moved up one place, unless the pages read never numbered it;
    // the page on its way may have been made before the deletion or after it.
    if (!m_postedUnnumbered.remove(commentId)) {
        if (m_pageOnItsWay)
            m_position.raced();
        m_position.removed();
        m_pageSeenOn.clear();
    }
    return index;
}

qsizetype MediaDetailCommentList::firstSeenAfter(unsigned page) const
{
    const QList<QXCommentPtr>& held = m_entries.entries();
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (m_pageSeenOn.value(held.at(i)->id(), 0) > page)
            return i;
    }
    return -1;
}
