// The notification count, asked at every screen appearance and every received message:
// unread chats from the member's store (10,000 messages, 1,000 of them unread, from 50
// peers) + friend requests + @me notices, handed to the bar.
#include "bench/support/WidgetBenchMain.h"
#include "core/app/AppAccount.h"
#include "messaging/QXMessageManager.h"
#include "messaging/notify/QXNotificationCenter.h"
#include "platform/store/AppPaths.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Seeds the account and the chat store, then tears them down again. The shared managers and data
// directory it sets are process-wide, so each benchmark builds its own member.
class BusyMember
{
public:
    BusyMember()
    {
        AppPaths::setDataDirectory(m_dir.path());
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1001);
        // Three unapproved friend ids, which add 3 to the expected count.
        account.setFriendsUnapprovedId({ 2001, 2002, 2003 });
        QXMessageManager* chat = QXMessageManager::sharedMessageManager();
        m_ready = chat->initCoreDataAt(m_dir.filePath(QStringLiteral("1001.sqlite")));
        QXMessageStore& store = chat->store();
        m_ready = m_ready && store.beginTransaction();
        // `m_ready` is part of the loop condition, so the first failed insert stops seeding and
        // the member reports not ready.
        for (int i = 0; m_ready && i < 10'000; ++i) {
            QXMessageEntity m;
            m.setMessageId(QStringLiteral("msg-%1").arg(i));
            // The senders are peers 3000 to 3049.
            m.setUserId(3000 + i % 50);
            m.setContent(QStringLiteral("第%1条消息").arg(i));
            m.setCreateDate(QDateTime::fromSecsSinceEpoch(1'600'000'000 + i, Qt::UTC));
            m.setIsOutbound(i % 2 == 0);
            // Every fifth message (i % 5 == 1) is unread: 2,000 in all. These indices alternate
            // odd and even, so with outbound set on even i, exactly 1,000 unread messages are
            // inbound.
            m.setHasBeenRead(i % 5 != 1);
            m.setHasBeenDelivered(true);
            m_ready = store.insert(m) == QXMessageStore::InsertResult::Stored;
        }
        m_ready = m_ready && store.commitTransaction();
    }

    ~BusyMember()
    {
        // The shared managers and the data-directory override are reset while `m_dir` still
        // exists. Members are destroyed after this body runs.
        QXNotificationCenter::cleanup();
        QXMessageManager::cleanup();
        AppPaths::resetForTests();
    }

    [[nodiscard]] bool ready() const { return m_ready; }

private:
    QTemporaryDir m_dir;
    bool m_ready = false;
};

void BM_CheckNotificationCount(benchmark::State& state)
{
    BusyMember member;
    if (!member.ready()) {
        state.SkipWithError("no store");
        return;
    }
    QXNotificationCenter* center = QXNotificationCenter::sharedNotificationCenter();
    int count = 0;
    // `count` keeps only the last iteration's value and is checked once, after timing.
    for (auto _ : state)
        benchmark::DoNotOptimize(count = center->checkNotificationCount());
    // The expected 1,003 matches the 1,000 unread inbound messages plus the three friend requests.
    if (count != 1'003)
        state.SkipWithError("wrong count");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckNotificationCount)->Unit(benchmark::kMicrosecond);

// The whole refresh without a screen in front: count, icon badge, tab badges.
void BM_RefreshNotificationBar(benchmark::State& state)
{
    BusyMember member;
    if (!member.ready()) {
        state.SkipWithError("no store");
        return;
    }
    QXNotificationCenter* center = QXNotificationCenter::sharedNotificationCenter();
    for (auto _ : state)
        center->refreshNotificationBar();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshNotificationBar)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
