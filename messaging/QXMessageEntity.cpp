/*
 * Keeps dates in UTC and orders messages for conversation previews.
 */
#include "messaging/QXMessageEntity.h"

void QXMessageEntity::setCreateDate(const QDateTime& createDate)
{
    // An invalid date stays invalid, and createDateMsecs() reads it as 0.
    m_createDate = createDate.isValid() ? createDate.toUTC() : QDateTime();
}

int QXMessageEntity::compare(const QXMessageEntity& other) const
{
    if (m_read != other.m_read)
        return m_read ? 1 : -1;
    const qint64 mine = createDateMsecs();
    const qint64 theirs = other.createDateMsecs();
    if (mine == theirs)
        return 0;
    // Newer comes first: 2000 ms against 1000 ms gives -1.
    return mine > theirs ? -1 : 1;
}
