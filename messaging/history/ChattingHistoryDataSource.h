#pragma once

#include "messaging/QXMessageEntity.h"
#include "messaging/chat/ChattingDateItem.h"
#include "messaging/chat/ChattingMessageItem.h"
#include "platform/framework/table/SectionDataSource.h"

class ChattingHistroyModel;

// One page of history as one untitled section: a day row above each day's messages,
// the newest day first, as the page runs. An empty page has no section. The rows are
// the chat's own message and day rows.
class ChattingHistoryDataSource final : public SectionDataSource
{
    Q_OBJECT

public:
    explicit ChattingHistoryDataSource(qint64 userId, QObject* parent = nullptr);
    ~ChattingHistoryDataSource() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] ChattingHistroyModel* historyModel();

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

    // The rows of a page: day rows (local days) and messages, in page order.
    [[nodiscard]] static QList<TableItemPtr> rowsForPage(const std::vector<QXMessageEntity>& page);

private:
    qint64 m_userId = 0;
};
