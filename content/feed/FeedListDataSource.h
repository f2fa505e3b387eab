#pragma once

#include "content/feed/FeedListModel.h"
#include "content/rows/QXNotifyTableViewItem.h"
#include "shell/base/QXListDataSource.h"

#include <functional>

class FeedListViewController;

// The rows of one feed scope: a row per notice that has a feed row, then "更多" while
// the server may have more. A feed with no notice at all shows the feed's empty-list
// row instead.
class FeedListDataSource final : public QXListDataSource
{
    Q_OBJECT

public:
    /// The empty-list row of the feed.
    static constexpr int kEmptyListType = 15;

    /// Turns a notice into its row; null for a notice without a feed row.
    using RowMaker = std::function<QXNotifyTableViewItemPtr(const QXNotifyPtr&)>;

    FeedListDataSource(
        QXFeedScope type, FeedListViewController* controller, QObject* parent = nullptr);
    ~FeedListDataSource() override;

    /// Replaces how every feed list makes its rows (tests); an empty maker restores the
    /// feed's own rows.
    static void setRowMaker(RowMaker maker);
    /// The row of `notify` as the feed shows it.
    [[nodiscard]] static QXNotifyTableViewItemPtr rowForNotify(const QXNotifyPtr& notify);

    [[nodiscard]] FeedListModel* feedModel() const { return m_model; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

private:
    FeedListModel* m_model;
};
