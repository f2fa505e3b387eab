#pragma once

#include "shell/base/QXSectionDataSource.h"

class QXSquareModel;

// The square's rows: one section without header, the tiles two to a row in the order
// the server gave them (an odd last tile alone). No load-more row, no empty row.
class QXSquareDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static constexpr int kTilesPerRow = 2;

    explicit QXSquareDataSource(QObject* parent = nullptr);
    ~QXSquareDataSource() override;

    [[nodiscard]] QXSquareModel* squareModel() const;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
};
