/*
 * Reads one peer's chat history from the message store a page at a time. The constructor fixes the
 * message count and both end messages once. fetchPage reaches any page by stepping edge message by
 * edge message from the nearest known page: page 1 from the newest message, the last page from the
 * oldest, or the page on show. load installs a page and moves pageIndex only when the read
 * succeeds. store() falls back to the message manager's open store when none was given.
 */
#include "messaging/history/ChattingHistroyModel.h"

#include "messaging/QXMessageManager.h"

#include <QDebug>
#include <algorithm>
#include <cstdlib>

ChattingHistroyModel::ChattingHistroyModel(qint64 userId, QXMessageStore* store, QObject* parent)
    : UserCacheRequestModel(parent)
    , m_userId(userId)
    , m_store(store)
{
    // Taken once: the pages stay as they were when the screen opened.
    if (QXMessageStore* messages = this->store()) {
        m_count = messages->historyCount(m_userId);
        const auto newest = messages->history(m_userId, 1);
        const auto oldest = messages->historyPageNewer(m_userId, 1);
        // Both ends must be read; otherwise the count is zeroed and the history offers no pages.
        if (!newest.empty() && oldest && !oldest->empty()) {
            m_newest = newest.front();
            m_oldest = oldest->front();
        } else {
            m_count = 0;
        }
    }
    // This is ceiling division: 51 messages give 2 + 1 = 3 pages, 50 give exactly 2, and 0 give 0.
    m_totalPageNumber = unsigned(m_count / kPageSize + (m_count % kPageSize != 0 ? 1 : 0));
}

ChattingHistroyModel::~ChattingHistroyModel() = default;

QXMessageStore* ChattingHistroyModel::store() const
{
    if (m_store)
        return m_store;
    QXMessageManager* manager = QXMessageManager::existingMessageManager();
    // Null when there is no manager or its store is not open; every fetch then returns nullopt,
    // which load treats as a failed read.
    return manager && manager->store().isOpen() ? &manager->store() : nullptr;
}

void ChattingHistroyModel::setPageIndex(unsigned pageIndex)
{
    // With 0 pages the upper bound is still 1, so std::clamp keeps low <= high and the request
    // becomes 1; with 3 pages, 7 gives 3 and 0 gives 1.
    m_requested = std::clamp(pageIndex, 1u, std::max(m_totalPageNumber, 1u));
}

int ChattingHistroyModel::sizeOfPage(unsigned page) const
{
    if (page < 1 || page > m_totalPageNumber)
        return 0;
    // Only the last page can be short: with 51 messages, page 3 holds 51 - 25 * 2 = 1.
    return page < m_totalPageNumber ? kPageSize : m_count - kPageSize * int(page - 1);
}

ChattingHistroyModel::Page ChattingHistroyModel::firstPage() const
{
    QXMessageStore* messages = store();
    if (!messages)
        return std::nullopt;
    // No newest message means there is no history, so this returns an empty page rather than a
    // failure.
    if (!m_newest)
        return std::vector<QXMessageEntity> {};
    return messages->historyPageOlder(
        m_userId, kPageSize, QXMessageStore::Key::including(*m_newest));
}

ChattingHistroyModel::Page ChattingHistroyModel::lastPage() const
{
    QXMessageStore* messages = store();
    if (!messages)
        return std::nullopt;
    if (!m_oldest)
        return std::vector<QXMessageEntity> {};
    // From just below the oldest message, so one stored later with an older date stays off.
    const QXMessageStore::Key belowOldest { m_oldest->createDateMsecs(), m_oldest->rowId() - 1 };
    // The last page asks for only its remainder, for example 1 message out of 51, counted newer
    // from the oldest end.
    return messages->historyPageNewer(m_userId, sizeOfPage(m_totalPageNumber), belowOldest);
}

ChattingHistroyModel::Page ChattingHistroyModel::fetchPage(unsigned target) const
{
    QXMessageStore* messages = store();
    if (!messages)
        return std::nullopt;
    // An empty history or an out-of-range target gives an empty page rather than nullopt, so load
    // succeeds and shows nothing.
    if (m_count == 0 || target < 1 || target > m_totalPageNumber)
        return std::vector<QXMessageEntity> {};
    const bool onShow = m_listExists && !m_messages.empty();
    // The two ends are left out here because firstPage and lastPage already read them from fixed
    // keys.
    if (onShow && target == m_pageIndex && target != 1 && target != m_totalPageNumber) {
        // The same page again, read afresh from its own first message.
        return messages->historyPageOlder(
            m_userId, kPageSize, QXMessageStore::Key::including(m_messages.front()));
    }
    if (target == 1)
        return firstPage();
    if (target == m_totalPageNumber)
        return lastPage();

    // From the nearest page whose messages are known, one neighbour at a time.
    const auto distance = [target](unsigned from) { return std::abs(int(target) - int(from)); };
    // The walk starts from whichever known page is closest. Example: 10 pages, page 6 on show,
    // target 8. The distances are 7 from page 1, 2 from page 10 and 2 from page 6. Page 10 wins
    // because the on-show check needs a strictly smaller distance.
    unsigned at = 1;
    if (distance(m_totalPageNumber) < distance(at))
        at = m_totalPageNumber;
    if (onShow && distance(m_pageIndex) < distance(at))
        at = m_pageIndex;
    // The page on show is reused from memory, while the two ends are read afresh.
    Page page = at == m_pageIndex && onShow ? Page(m_messages) : at == 1 ? firstPage() : lastPage();
    // Each step reads one page beyond the current page's edge message; a nullopt from the store
    // ends the loop and is returned as a failure.
    while (page && at != target) {
        if (page->empty())
            return page; // the conversation was deleted under us
        if (at < target) {
            // Higher page numbers are older, so stepping up reads the messages older than the
            // page's last message.
            page = messages->historyPageOlder(
                m_userId, kPageSize, QXMessageStore::Key::of(page->back()));
            ++at;
        } else {
            page = messages->historyPageNewer(
                m_userId, kPageSize, QXMessageStore::Key::of(page->front()));
            --at;
        }
    }
    return page;
}

void ChattingHistroyModel::load(int cachePolicy, bool more)
{
    Q_UNUSED(cachePolicy);
    Q_UNUSED(more);
    if (isLoading())
        return;
    // The model is marked as loading before the read, so showPage drops repeat requests until this
    // load ends.
    didStartLoad(false);
    Page page = fetchPage(m_requested);
    if (!page) {
        // The page on show stays, and so does the way to its neighbours.
        qWarning() << "chat history: page" << m_requested << "could not be read";
        // Resetting the request makes requestedPageIndex match pageIndex again.
        m_requested = m_pageIndex;
        didFailLoadWithError(ModelError { 0, 0, QStringLiteral("history page not read") });
        return;
    }
    // The list, the loaded flag and the page index change together, and only after a read
    // succeeds, so a failure leaves all three as they were.
    m_messages = std::move(*page);
    m_listExists = true;
    m_pageIndex = m_requested;

    // The rows find the peer in the cache; a failed fetch still ends the load.
    finishLoadAfterRefreshing(m_userId);
}
