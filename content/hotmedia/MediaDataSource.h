#pragma once

#include "content/rows/QXEntityTableViewItem.h"
#include "core/model/QXMedia.h"
#include "shell/base/QXListDataSource.h"

class MediaModel;

// The rows of a hot media list: one entity row per medium, in order, then "更多"
// while the server has more. An empty list has no row of its own: the screen shows
// the empty picture.
class MediaDataSource final : public QXListDataSource
{
    Q_OBJECT

public:
    explicit MediaDataSource(int type, QObject* parent = nullptr);
    ~MediaDataSource() override;

    [[nodiscard]] MediaModel* mediaModel() const;
    /// The row of one medium (no link of its own: the screen opens the medium).
    [[nodiscard]] static QXEntityTableViewItemPtr itemForMedium(const QXMediaPtr& medium);

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
};
