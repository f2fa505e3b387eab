#pragma once

#include "content/rows/QXNotifyTableViewItem.h"
#include "messaging/conversations/AtMeListModel.h"
#include "shell/base/QXListDataSource.h"

// The rows of the @me list: a row per notice that has one, then "更多" while the server
// has more; a list without any notice shows the empty-list row instead.
class AtMeListDataSource final : public QXListDataSource
{
    Q_OBJECT

public:
    /// "还没有关于你的信息，快去跟咕友互动起来！"
    static constexpr int kEmptyListType = 16;

    explicit AtMeListDataSource(QObject* parent = nullptr);
    ~AtMeListDataSource() override;

    [[nodiscard]] AtMeListModel* atMeModel() const { return m_model; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

private:
    AtMeListModel* m_model;
};
