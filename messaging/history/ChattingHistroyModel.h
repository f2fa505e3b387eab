#pragma once

#include "core/cache/UserCacheRequestModel.h"
#include "messaging/QXMessageEntity.h"
#include "messaging/QXMessageStore.h"

#include <QPointer>
#include <optional>
#include <vector>

// One page of the read messages exchanged with a peer, 25 a page, page 1 the newest.
//
// The count and the newest message are taken once, at creation: messages stored later
// stay off these pages. Pages are found by the store's key, from the page on show
// (its first or last message), from the newest or from the oldest end, so a page
// holds the same messages however it was reached and no message is skipped or shown
// twice between neighbours.
//
// setPageIndex() names the page the next load shows; pageIndex() is the page the list
// holds. A load that fails keeps the list and the page it had (the request is
// dropped), so the page after a failure is still the neighbour of the one on show.
class ChattingHistroyModel final : public UserCacheRequestModel
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 25;

    // Reads the signed-in member's store (the chat manager's) unless one is given.
    explicit ChattingHistroyModel(
        qint64 userId, QXMessageStore* store = nullptr, QObject* parent = nullptr);
    ~ChattingHistroyModel() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] const std::vector<QXMessageEntity>& messageList() const { return m_messages; }
    [[nodiscard]] unsigned pageIndex() const { return m_pageIndex; }
    // Clamped to 1 and the total (1 when there is nothing).
    void setPageIndex(unsigned pageIndex);
    [[nodiscard]] unsigned requestedPageIndex() const { return m_requested; }
    [[nodiscard]] unsigned totalPageNumber() const { return m_totalPageNumber; }
    void setTotalPageNumber(unsigned total) { m_totalPageNumber = total; }
    [[nodiscard]] int messageCount() const { return m_count; }

    [[nodiscard]] bool isLoaded() const override { return m_listExists; }
    [[nodiscard]] bool isLoadingMore() const override { return false; }
    [[nodiscard]] bool isOutdated() const override { return false; }
    [[nodiscard]] bool isEmpty() const { return m_messages.empty(); }

    // Loads the requested page; both arguments are ignored.
    void load(int cachePolicy, bool more) override;
    void invalidate(bool erase) override { }

private:
    using Page = std::optional<std::vector<QXMessageEntity>>;

    [[nodiscard]] QXMessageStore* store() const;
    [[nodiscard]] Page fetchPage(unsigned target) const;
    [[nodiscard]] Page firstPage() const;
    [[nodiscard]] Page lastPage() const;
    [[nodiscard]] int sizeOfPage(unsigned page) const;

    qint64 m_userId = 0;
    QPointer<QXMessageStore> m_store;
    int m_count = 0;
    // The two ends of the history at creation.
    std::optional<QXMessageEntity> m_newest;
    std::optional<QXMessageEntity> m_oldest;
    std::vector<QXMessageEntity> m_messages;
    bool m_listExists = false;
    unsigned m_pageIndex = 1;
    unsigned m_requested = 1;
    unsigned m_totalPageNumber = 0;
};
