#pragma once

#include "messaging/QXMessageEntity.h"
#include "platform/framework/table/RequestModel.h"

#include <QList>
#include <memory>

using QXMessageEntityPtr = std::shared_ptr<QXMessageEntity>;

// The member's conversations as the store has them: the latest message of each peer,
// those whose latest message is unread first, then newer before older. Every load is
// a full one (the arguments are ignored); it ends once the user cache holds the peers
// and the users whose friend request waits, so that the rows find them there, and
// also when fetching them failed. A load asked for while one waits for the cache runs
// again right after it, so no change is missed.
class MessageModel final : public RequestModel
{
    Q_OBJECT

public:
    explicit MessageModel(QObject* parent = nullptr);
    ~MessageModel() override;

    /// The latest message of each conversation; empty before the first load.
    [[nodiscard]] const QList<QXMessageEntityPtr>& messagePreviewList() const { return m_list; }
    /// Takes the conversation out of the list (its row was deleted).
    void removeConversation(qint64 userId);

    void load(int cachePolicy, bool more) override;
    void cancel() override;
    /// Nothing: what is shown comes from the store each time.
    void invalidate(bool erase) override { Q_UNUSED(erase) }
    [[nodiscard]] bool isLoadingMore() const override { return false; }
    [[nodiscard]] bool isOutdated() const override { return false; }
    /// No conversations.
    [[nodiscard]] bool isEmpty() const { return m_list.isEmpty(); }

private:
    void finish();

    QList<QXMessageEntityPtr> m_list;
    bool m_loadAgain = false;
    // Cache completions of a load that was cancelled or replaced are dropped.
    int m_generation = 0;
};
