#pragma once

#include "core/cache/UserCacheRequestModel.h"
#include "messaging/QXMessageEntity.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QXMessageManager;

// One peer's chat as the chat screen shows it: every unread message of the peer,
// wherever its date puts it, and the six newest read ones, oldest first. A load marks
// the unread ones read.
// Every load is a full load from the member's message store; it finishes once the
// user cache has the peer's profile, or has failed to fetch it, so it always ends.
// A load asked for while one waits for the cache rebuilds the list at once, keeping
// what the waiting one listed, and finishes with the same answer.
class ChattingModel final : public UserCacheRequestModel
{
    Q_OBJECT

public:
    static constexpr int kReadMessagesShown = 6; ///< the newest read ones
    using Messages = std::vector<std::shared_ptr<QXMessageEntity>>;

    /// `manager` null: the process-wide chat manager, looked up at each load.
    explicit ChattingModel(
        qint64 userId, QXMessageManager* manager = nullptr, QObject* parent = nullptr);
    ~ChattingModel() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    /// Absent before the first load.
    [[nodiscard]] const std::optional<Messages>& messageList() const { return m_messageList; }
    [[nodiscard]] bool isEmpty() const { return !m_messageList || m_messageList->empty(); }

    void load(int cachePolicy, bool more) override;
    void invalidate(bool erase) override { }

private:
    [[nodiscard]] QXMessageManager* manager() const;
    /// `keepListed`: what the list holds stays in it too.
    void readMessages(bool keepListed);
    /// Adds to `list` what of `listed` it lacks, in the store's order.
    static void keep(Messages& list, const Messages& listed);
    /// By date, then as stored.
    static void sortAsStored(Messages& list);

    qint64 m_userId = 0;
    QPointer<QXMessageManager> m_manager;
    bool m_ownManager = false;
    std::optional<Messages> m_messageList;
    QPointer<QXMessageManager> m_listedFrom; ///< whose store the list was read from
};
