#pragma once

#include "shell/base/QXSectionDataSource.h"

class ParticipatorListModel;

// The rows of the participants list: everyone loaded in one section without a title,
// then "更多" while the server has more. Nobody at all shows no rows.
class ParticipatorListDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    explicit ParticipatorListDataSource(qint64 activityId, QObject* parent = nullptr);
    ~ParticipatorListDataSource() override;

    [[nodiscard]] ParticipatorListModel* participatorModel() const;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;
};
