/*
 * Turns one loaded page of the chat history model into table rows and picks the chat's message and
 * day cells for them. The model is created in the constructor for the given peer. On each model
 * load, rowsForPage flattens the page into one section, or none when the page is empty.
 */
#include "messaging/history/ChattingHistoryDataSource.h"

#include "messaging/chat/ChattingCell.h"
#include "messaging/chat/ChattingDateCell.h"
#include "messaging/history/ChattingHistroyModel.h"

ChattingHistoryDataSource::ChattingHistoryDataSource(qint64 userId, QObject* parent)
    : SectionDataSource(parent)
    , m_userId(userId)
{
    // historyModel relies on this model type; it returns null if a model of another type is set
    // later.
    setModel(new ChattingHistroyModel(userId));
}

ChattingHistoryDataSource::~ChattingHistoryDataSource() = default;

ChattingHistroyModel* ChattingHistoryDataSource::historyModel()
{
    return qobject_cast<ChattingHistroyModel*>(model());
}

TableCellClass ChattingHistoryDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // Message rows are tested first. Anything neither a message nor a day row falls back to the
    // base class's cell.
    if (ChattingMessageItem::objectOf(object))
        return TableCellClass::of<ChattingCell>();
    if (dynamic_cast<const ChattingDateItem*>(object.get()))
        return TableCellClass::of<ChattingDateCell>();
    return SectionDataSource::cellClassForObject(tableView, object);
}

QList<TableItemPtr> ChattingHistoryDataSource::rowsForPage(const std::vector<QXMessageEntity>& page)
{
    QList<TableItemPtr> rows;
    QDate lastDay;
    for (const QXMessageEntity& message : page) {
        // Days of the member's own clock.
        const QDateTime local = message.createDate().toLocalTime();
        // A day row goes before the first message and wherever a message's local date differs from
        // the previous one's. Example: 23:50 and 00:10 on the next local day give two day rows.
        if (rows.isEmpty() || local.date() != lastDay) {
            lastDay = local.date();
            rows.append(std::make_shared<ChattingDateItem>(local));
        }
        rows.append(
            ChattingMessageItem::itemWithObject(std::make_shared<QXMessageEntity>(message)));
    }
    return rows;
}

void ChattingHistoryDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    ChattingHistroyModel* history = historyModel();
    const QList<TableItemPtr> rows
        = history ? rowsForPage(history->messageList()) : QList<TableItemPtr> {};
    // An empty page yields no section at all, rather than an empty one.
    if (rows.isEmpty())
        setSections({});
    else
        setSections({ TableSection { QString(), rows } });
}
