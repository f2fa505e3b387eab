#pragma once

#include "shell/base/QXListDataSource.h"

class ApplicationListModel;

// The product server's applications in one flat list, "更多" under them while the
// server announces more.
class ApplicationListDataSource final : public QXListDataSource
{
    Q_OBJECT

public:
    explicit ApplicationListDataSource(QObject* parent = nullptr);
    ~ApplicationListDataSource() override;

    [[nodiscard]] ApplicationListModel* applicationModel() const { return m_model; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

private:
    ApplicationListModel* m_model;
};
