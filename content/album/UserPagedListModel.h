#pragma once

#include "shell/list/QXPagedList.h"

#include <QList>
#include <algorithm>

// One user's list read page by page, 25 a page, from a reply {"@count": total, KEY: [...]
// or the one object}. Paging, the end of the list and removals made here: QXPagedList.
template <class T> class UserPagedListModel : public QXPagedList<T>
{
public:
    static constexpr unsigned kPageSize = 25;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] const QList<T>& items() const { return this->entries(); }
    [[nodiscard]] unsigned pageSize() const { return kPageSize; }
    /// The page that arrived last (1 before any).
    [[nodiscard]] unsigned pageNumber() const
    {
        return std::max(1u, QXPagedList<T>::pageNumber());
    }

protected:
    UserPagedListModel(qint64 userId, QString listKey, QObject* parent)
        : QXPagedList<T>(std::move(listKey), parent)
        , m_userId(userId)
    { }

private:
    qint64 m_userId;
};
