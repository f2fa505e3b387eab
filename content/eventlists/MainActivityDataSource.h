#pragma once

#include "shell/base/QXSectionDataSource.h"

class MainActivityModel;

// The rows of the events main page: "发起活动" alone in the first section, then one
// summary row per kind once they have arrived.
class MainActivityDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static inline const QString kOrganiseRow = QStringLiteral("发起活动");

    explicit MainActivityDataSource(QObject* parent = nullptr);
    ~MainActivityDataSource() override;

    [[nodiscard]] MainActivityModel* mainActivityModel() const { return m_model; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

private:
    MainActivityModel* m_model;
};
