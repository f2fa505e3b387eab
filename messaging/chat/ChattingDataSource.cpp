/*
 * Serves the chat screen's table as two sections: a header with one ChattingHeadItem, and the
 * conversation. The conversation holds date rows, message rows, one delivered marker and an
 * optional typing row at the end. tableViewDidLoadModel builds both sections from the model's
 * message list. insertMessagesByDate merges newly arrived messages into the shown rows and
 * rebuilds the conversation section. updateDataSourceWithDeliveredMessageId moves the delivered
 * marker. Both edit sections() in place and return row indices for the caller.
 */
#include "messaging/chat/ChattingDataSource.h"

#include "core/model/QXUtilities.h"
#include "messaging/QXMessageStore.h"
#include "messaging/chat/ChattingCell.h"
#include "messaging/chat/ChattingComposingCell.h"
#include "messaging/chat/ChattingComposingItem.h"
#include "messaging/chat/ChattingDateCell.h"
#include "messaging/chat/ChattingDateItem.h"
#include "messaging/chat/ChattingDeliveredCell.h"
#include "messaging/chat/ChattingDeliveredItem.h"
#include "messaging/chat/ChattingHeadCell.h"
#include "messaging/chat/ChattingHeadItem.h"
#include "messaging/chat/ChattingMessageItem.h"
#include "messaging/chat/ChattingModel.h"

#include <QSet>
#include <algorithm>
#include <iterator>

namespace {

// The conversation's rows for `messages` (oldest first): a day row before the first
// message of each day, the messages, the marker after the last delivered one sent.
QList<TableItemPtr> conversationRows(const ChattingModel::Messages& messages)
{
    QList<TableItemPtr> rows;
    if (messages.empty())
        return rows;
    // The first message gets a day row; each later one gets one when its "yyyy-MM-dd" string
    // differs from the previous message's.
    rows.append(std::make_shared<ChattingDateItem>(messages.front()->createDate()));
    QString lastDay = ChattingDataSource::dayOf(messages.front()->createDate());
    // The row of the last sent, delivered message; the single marker goes right after it.
    qsizetype lastDelivered = -1;
    for (const auto& message : messages) {
        const QString day = ChattingDataSource::dayOf(message->createDate());
        if (day != lastDay) {
            lastDay = day;
            rows.append(std::make_shared<ChattingDateItem>(message->createDate()));
        }
        rows.append(std::make_shared<ChattingMessageItem>(message));
        if (message->isOutbound() && message->hasBeenDelivered())
            lastDelivered = rows.size() - 1;
    }
    // Inserted after the loop so the indices recorded during it stay valid.
    if (lastDelivered >= 0)
        rows.insert(lastDelivered + 1, std::make_shared<ChattingDeliveredItem>());
    return rows;
}

} // namespace

ChattingDataSource::ChattingDataSource(qint64 userId, QXMessageManager* manager, QObject* parent)
    : QXSectionDataSource(parent)
    , m_userId(userId)
{
    m_model = new ChattingModel(userId, manager);
    setModel(m_model);
}

ChattingDataSource::~ChattingDataSource() = default;

QString ChattingDataSource::dayOf(const QDateTime& date)
{
    return QXUtilities::formaterDateString(date, QStringLiteral("yyyy-MM-dd"));
}

TableCellClass ChattingDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    TableItem* item = object.get();
    if (dynamic_cast<ChattingMessageItem*>(item))
        return TableCellClass::of<ChattingCell>();
    if (dynamic_cast<ChattingDateItem*>(item))
        return TableCellClass::of<ChattingDateCell>();
    if (dynamic_cast<ChattingDeliveredItem*>(item))
        return TableCellClass::of<ChattingDeliveredCell>();
    if (dynamic_cast<ChattingComposingItem*>(item))
        return TableCellClass::of<ChattingComposingCell>();
    if (dynamic_cast<ChattingHeadItem*>(item))
        return TableCellClass::of<ChattingHeadCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void ChattingDataSource::tableViewDidLoadModel(TableView*)
{
    QList<TableSection> built;
    const auto& list = m_model->messageList();
    // A null list counts as 0, and then only the header section is built.
    const qsizetype count = list ? qsizetype(list->size()) : 0;
    built.append(
        TableSection { QString(), { std::make_shared<ChattingHeadItem>(m_userId, count) } });
    if (count > 0)
        built.append(TableSection { QString(), conversationRows(*list) });
    setSections(built);
}

std::optional<int> ChattingDataSource::insertMessagesByDate(
    const std::vector<QXMessageEntity>& messages)
{
    // Without a conversation section (no messages when loaded), nothing is merged.
    if (sections().size() < 2)
        return std::nullopt;
    // A reference, so the rebuild below replaces the data source's own rows.
    QList<TableItemPtr>& rows = sections()[kConversationSection].items;
    ChattingModel::Messages shown;
    TableItemPtr typing;
    QSet<qint64> shownRows;
    ChattingModel::Messages unstored; // shown from memory while the store took nothing
    for (const TableItemPtr& row : std::as_const(rows)) {
        if (auto message = ChattingMessageItem::objectOf(row)) {
            // A positive rowId marks a stored message, which can be matched by id below.
            if (message->rowId() > 0)
                shownRows.insert(message->rowId());
            else
                unstored.push_back(message);
            shown.push_back(std::move(message));
        } else if (dynamic_cast<ChattingComposingItem*>(row.get())) {
            typing = row;
        }
    }
    // By date, each after every message shown of the same time (the store's order for
    // what came later); one pass, however many came.
    const auto earlier
        = [](const std::shared_ptr<QXMessageEntity>& a, const std::shared_ptr<QXMessageEntity>& b) {
              return a->createDate() < b->createDate();
          };
    ChattingModel::Messages arrived;
    arrived.reserve(messages.size());
    for (const QXMessageEntity& message : messages) {
        // Messages already shown by rowId are dropped.
        if (message.rowId() > 0 && shownRows.contains(message.rowId()))
            continue;
        // Stored now: the row that showed it from memory becomes the stored one.
        const auto copy = std::find_if(unstored.begin(), unstored.end(),
            [&message](const auto& row) { return QXMessageStore::isRedelivery(message, *row); });
        if (copy != unstored.end()) {
            // The incoming copy may not carry the read flag the shown row already had.
            const bool read = (*copy)->hasBeenRead();
            **copy = message;
            if (read)
                (*copy)->setHasBeenRead(true);
            continue;
        }
        arrived.push_back(std::make_shared<QXMessageEntity>(message));
    }
    // stable_sort keeps the order given for messages with equal dates.
    std::stable_sort(arrived.begin(), arrived.end(), earlier);
    ChattingModel::Messages merged;
    merged.reserve(shown.size() + arrived.size());
    // std::merge takes from the shown range first on ties, so a shown message stays ahead of
    // arrivals with the same time.
    std::merge(shown.begin(), shown.end(), arrived.begin(), arrived.end(),
        std::back_inserter(merged), earlier);
    // The whole section is rebuilt, so day rows and the marker are recomputed; the typing row is
    // put back last.
    rows = conversationRows(merged);
    if (typing)
        rows.append(typing);

    // The oldest one put before a message shown already (delivered late), if any.
    if (arrived.empty() || shown.empty() || !earlier(arrived.front(), shown.back()))
        return std::nullopt;
    // The index counts date rows and the marker in the rebuilt section.
    for (int i = 0; i < int(rows.size()); ++i) {
        if (ChattingMessageItem::objectOf(rows.at(i)) == arrived.front())
            return i;
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> ChattingDataSource::updateDataSourceWithDeliveredMessageId(
    const QString& messageId)
{
    if (sections().size() < 2)
        return std::nullopt;
    QList<TableItemPtr>& rows = sections()[kConversationSection].items;

    // a: just after the confirmed message; b: where the marker stands now.
    int a = 0;
    int b = 0;
    // Searching from the end finds the latest matching message and marker and stops once both are
    // known.
    for (int i = int(rows.size()) - 1; i >= 0 && !(a > 0 && b > 0); --i) {
        const TableItemPtr& row = rows.at(i);
        if (const auto message = ChattingMessageItem::objectOf(row)) {
            if (a == 0 && message->isOutbound() && message->messageId() == messageId)
                a = i + 1;
        } else if (b == 0 && dynamic_cast<ChattingDeliveredItem*>(row.get())) {
            b = i;
        }
    }
    int c = b;
    // If the marker already stands at or after that spot, or the message was not found, nothing
    // moves and both results are 0.
    if (a <= b) {
        a = 0;
        c = 0;
    }
    if (a > 0) {
        // The old marker lies before a, so inserting at a leaves its index c unchanged for the
        // removal.
        rows.insert(a, std::make_shared<ChattingDeliveredItem>());
        if (c > 0)
            rows.removeAt(c);
        // After the removal the confirmed message sits at a - 2. For example, in [date, m1,
        // marker, m2], confirming m2 gives a = 4 and c = 2, which yields [date, m1, m2, marker],
        // with m2 at 2.
        if (const auto message = ChattingMessageItem::objectOf(rows.at(c > 0 ? a - 2 : a - 1)))
            message->setHasBeenDelivered(true);
    }
    // The old marker's index and the insert index, counted before the removal; both are 0 when
    // nothing moved.
    return std::pair { c, a };
}
