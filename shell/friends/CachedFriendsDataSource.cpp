/*
 * Fills the friend picker from the user cache. The constructor installs a CachedFriendsModel. When
 * a model load is reported, the rows are rebuilt from the static friendIds() list. Rows holding a
 * user are drawn by CachedFriendsListCell, and other rows fall back to the base choice.
 */
#include "shell/friends/CachedFriendsDataSource.h"

#include "core/cache/QXUserCacheManager.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/friends/CachedFriendsModel.h"

CachedFriendsDataSource::CachedFriendsDataSource(QObject* parent)
    : ListDataSource(parent)
{
    setModel(new CachedFriendsModel());
}

CachedFriendsDataSource::~CachedFriendsDataSource() = default;

TableCellClass CachedFriendsDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // Only items wrapping a QXUser get the friend cell.
    if (TableObjectItem<QXUser>::objectOf(object))
        return TableCellClass::of<CachedFriendsListCell>();
    return ListDataSource::cellClassForObject(tableView, object);
}

void CachedFriendsDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    const QXUserCacheManager& cache = QXUserCacheManager::sharedUserCacheManager();
    QList<TableItemPtr> rows;
    // Ids the cache does not hold add no row; an empty id list gives an empty table.
    for (const qint64 id : CachedFriendsModel::friendIds()) {
        if (QXUserPtr user = cache.getUserFromCache(id))
            rows.append(TableObjectItem<QXUser>::itemWithObject(user));
    }
    // Replaces all rows at once rather than appending.
    setItems(rows);
}
