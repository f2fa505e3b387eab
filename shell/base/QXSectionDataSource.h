#pragma once

#include "platform/framework/table/SectionDataSource.h"

// The base of the app's sectioned sources: the shell's control and caption items get
// their cells. The empty view is the framework's (none).
class QXSectionDataSource : public SectionDataSource
{
    Q_OBJECT

public:
    explicit QXSectionDataSource(QObject* parent = nullptr);
    explicit QXSectionDataSource(const QList<TableSection>& sections, QObject* parent = nullptr);
    ~QXSectionDataSource() override;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
};
