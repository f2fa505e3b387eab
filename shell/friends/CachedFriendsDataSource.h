#pragma once

#include "platform/framework/table/ListDataSource.h"

// The rows of the friend picker: one per friend the user cache holds, in the order of
// CachedFriendsModel::friendIds(); friends the cache does not hold are left out.
class CachedFriendsDataSource : public ListDataSource
{
    Q_OBJECT

public:
    explicit CachedFriendsDataSource(QObject* parent = nullptr);
    ~CachedFriendsDataSource() override;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
};
