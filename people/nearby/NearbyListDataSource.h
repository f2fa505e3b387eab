#pragma once

#include "shell/base/QXListDataSource.h"

class NearbyListModel;

// The rows of the nearby list: every loaded user in order, then "更多" while the
// server has more.
class NearbyListDataSource final : public QXListDataSource
{
    Q_OBJECT

public:
    explicit NearbyListDataSource(int type, QObject* parent = nullptr);
    ~NearbyListDataSource() override;

    [[nodiscard]] NearbyListModel* nearbyModel() const;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

    [[nodiscard]] QString titleForError(const ModelError& error) const override;
    [[nodiscard]] QString subtitleForError(const ModelError& error) const override;
};
