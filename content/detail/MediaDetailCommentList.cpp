#include "content/detail/MediaDetailCommentList.h"

#include "core/model/QXJson.h"

#include <QJsonObject>
#include <algorithm>

void MediaDetailCommentList::clear()
{
    m_comments.clear();
    m_held.clear();
    m_readEnd = 0;
    m_aheadStart = 0;
    m_aheadEnd = 0;
    m_counted = false;
    m_ended = false;
}

bool MediaDetailCommentList::hasMore() const
{
    // Before any page came (it failed) there may be comments.
    return !m_ended && (!m_counted || m_readEnd < m_total || needsCatchUp());
}

bool MediaDetailCommentList::addPageReply(int page, const QJsonValue& reply)
{
    if (!reply.isObject())
        return false;
    const QJsonObject object = reply.toObject();
    QList<QXCommentPtr> comments;
    for (const QJsonObject& entry : QXJson::listItems(object, u"comment"))
        comments.append(QXComment::objectWithDictionary(entry));
    addPage(page, QXJson::count(object), comments);
    return true;
}

int MediaDetailCommentList::addPage(int page, qint64 count, const QList<QXCommentPtr>& pageComments)
{
    const qint64 start = qint64(std::max(page, 1) - 1) * kPageSize;
    const qint64 end = start + pageComments.size();
    count = std::max<qint64>(count, 0);
    bool gap = false;
    if (m_counted && count < m_total) {
        // Deleted elsewhere: what was read may have moved up by that many places, past
        // the start of this page.
        const qint64 gapStart = std::max<qint64>(0, m_readEnd - (m_total - count));
        if (gapStart < start) {
            // A second gap before the first is filled keeps the first's window: reading
            // more again is harmless, claiming what was not read is not.
            if (m_aheadEnd == 0) {
                m_aheadStart = start;
                m_aheadEnd = end;
            }
            m_readEnd = gapStart;
            gap = true;
        }
    }
    m_total = count;
    m_counted = true;
    const int added = merge(pageComments);
    if (gap)
        return added;
    if (start <= m_readEnd)
        m_readEnd = std::max(m_readEnd, end);
    if (pageComments.size() < kPageSize) {
        // The server's list ends here.
        m_ended = true;
        m_aheadStart = m_aheadEnd = 0;
    } else if (m_aheadEnd > 0 && m_readEnd >= m_aheadStart) {
        m_readEnd = std::max(m_readEnd, m_aheadEnd);
        m_aheadStart = m_aheadEnd = 0;
    }
    return added;
}

int MediaDetailCommentList::merge(const QList<QXCommentPtr>& pageComments)
{
    // New comments go where the page puts them among the ones held: after the held one
    // before them, or before the first held one, or (none held) at the end.
    int added = 0;
    qsizetype anchor = -1;
    QList<QXCommentPtr> pending;
    for (const QXCommentPtr& comment : pageComments) {
        if (!comment)
            continue;
        const qint64 id = comment->id();
        if (id > 0 && m_held.contains(id)) {
            qsizetype at = indexOf(id);
            if (anchor < 0) {
                for (const QXCommentPtr& early : std::as_const(pending))
                    m_comments.insert(at++, early);
                pending.clear();
            }
            anchor = at;
            continue;
        }
        if (id > 0)
            m_held.insert(id);
        ++added;
        if (anchor < 0)
            pending.append(comment);
        else
            m_comments.insert(++anchor, comment);
    }
    m_comments.append(pending);
    return added;
}

qsizetype MediaDetailCommentList::indexOf(qint64 commentId) const
{
    for (qsizetype i = 0; i < m_comments.size(); ++i) {
        if (m_comments.at(i)->id() == commentId)
            return i;
    }
    return -1;
}

void MediaDetailCommentList::commentWasAdded(const QXCommentPtr& comment)
{
    if (!comment || (comment->id() > 0 && m_held.contains(comment->id())))
        return;
    if (comment->id() > 0)
        m_held.insert(comment->id());
    m_comments.prepend(comment);
    ++m_total;
}

qsizetype MediaDetailCommentList::commentWasRemoved(qint64 commentId)
{
    const qsizetype index = commentId > 0 ? indexOf(commentId) : -1;
    if (index < 0)
        return -1;
    m_comments.removeAt(index);
    m_held.remove(commentId);
    m_total = std::max<qint64>(0, m_total - 1);
    // Everything after it moved up one place, into the part already read.
    m_readEnd = std::max<qint64>(0, m_readEnd - 1);
    if (m_aheadEnd > 0) {
        m_aheadStart = std::max<qint64>(0, m_aheadStart - 1);
        m_aheadEnd = std::max<qint64>(m_aheadStart, m_aheadEnd - 1);
    }
    return index;
}
