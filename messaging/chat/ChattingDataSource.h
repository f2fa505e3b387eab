#pragma once

#include "shell/base/QXSectionDataSource.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

class ChattingModel;
class QXMessageEntity;
class QXMessageManager;

// The rows of a chat: section 0 holds the head row; section 1 (the conversation), only
// when messages were loaded, holds a day row before the first message and before
// each message of a later day, the messages oldest first, and one "送达" marker right
// after the last sent message that was delivered. The chat screen then adds, moves
// and removes rows in the conversation as messages, receipts and typing arrive.
class ChattingDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    static constexpr int kConversationSection = 1;

    /// `manager` null: the process-wide chat manager.
    explicit ChattingDataSource(
        qint64 userId, QXMessageManager* manager = nullptr, QObject* parent = nullptr);
    ~ChattingDataSource() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] ChattingModel* chattingModel() const { return m_model; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

    /// Moves the marker after the sent message `messageId` when it stands later than
    /// the marker. Answers (old position, new position) in the conversation: (0, 0)
    /// when nothing moved (an earlier or unknown message); old 0 when there was no
    /// marker. Nothing without a conversation section.
    [[nodiscard]] std::optional<std::pair<int, int>> updateDataSourceWithDeliveredMessageId(
        const QString& messageId);

    /// Puts `messages` among the messages shown where their dates put them, after any
    /// of the same time, and lays the conversation out again as a load does: every
    /// message shown stays, day rows follow the dates, the marker stays after the last
    /// delivered message the member sent, a typing row stays last. A message shown
    /// already (the same stored one, or the copy shown from memory before the store
    /// took it) is not added again. Answers the row of the oldest message put before
    /// one shown already (delivered late); nothing when every one went after them, or
    /// without a conversation section.
    std::optional<int> insertMessagesByDate(const std::vector<QXMessageEntity>& messages);

    /// "yyyy-MM-dd" in the device's time zone: what separates day rows.
    [[nodiscard]] static QString dayOf(const QDateTime& date);

private:
    qint64 m_userId = 0;
    ChattingModel* m_model = nullptr; // owned through setModel()
};
