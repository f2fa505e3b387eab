#pragma once

#include "shell/base/QXSectionDataSource.h"

// The sync settings' one section: its micro-blog rows get QXSynchroCell.
class QXSynchroDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    using QXSectionDataSource::QXSectionDataSource;
    ~QXSynchroDataSource() override;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
};
