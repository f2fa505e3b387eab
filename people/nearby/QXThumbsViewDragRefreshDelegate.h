#pragma once

#include "platform/framework/table/TableViewDragRefreshDelegate.h"

#include <QPointer>

// The nearby grid's table delegate: pull-to-refresh, rows as high as their cells say,
// and a clear 4-point header above the one section that gives the first row of tiles
// the same gap as the gaps between rows.
class QXThumbsViewDragRefreshDelegate final : public TableViewDragRefreshDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kHeaderHeight = 4;

    explicit QXThumbsViewDragRefreshDelegate(TableScreen* controller);
    ~QXThumbsViewDragRefreshDelegate() override;

    [[nodiscard]] QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    [[nodiscard]] qreal heightForHeaderInSection(TableView* tableView, int section) override;

private:
    QPointer<QWidget> m_header;
};
