// The chat store: writing a burst of messages and reading a deep history page.
#include "messaging/QXMessageStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The peer of the long conversation; every history benchmark below reads this peer's messages.
constexpr qint64 kPeer = 7;

// Message `i` gets the unique id "msg-i", an outbound flag on every third index, and a time of
// 1,600,000,000 + i/10 seconds. For example, i = 25 gives "msg-25", second 1,600,000,002 and an
// inbound message, since 25 % 3 = 1.
QXMessageEntity makeMessage(int i, qint64 peer = kPeer)
{
    QXMessageEntity m;
    m.setMessageId(QStringLiteral("msg-%1").arg(i));
    m.setUserId(peer);
    m.setContent(QStringLiteral("第%1条消息，今天去哪里吃饭？").arg(i));
    // Ten messages share each second, as a quick exchange would.
    m.setCreateDate(QDateTime::fromSecsSinceEpoch(1'600'000'000 + i / 10, Qt::UTC));
    m.setIsOutbound(i % 3 == 0);
    m.setHasBeenRead(true);
    m.setHasBeenDelivered(true);
    return m;
}

// A store whose file lives in a temporary directory. `dir` is declared before `store`, so the
// store is destroyed first and its file is closed before the directory is removed.
struct FreshStore
{
    QTemporaryDir dir;
    QXMessageStore store;
    FreshStore()
    {
        // If the file cannot be opened, the process aborts instead of skipping, because nothing
        // can be measured without it.
        if (!store.openFile(dir.filePath("1001.sqlite")).ok())
            std::abort();
    }
};

// Only the 10,000 inserts and their begin and commit are timed; making and destroying the store
// are paused.
void BM_Insert10kInOneTransaction(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<FreshStore>();
        state.ResumeTiming();
        if (!fresh->store.beginTransaction())
            std::abort();
        for (int i = 0; i < 10'000; ++i) {
            auto m = makeMessage(i);
            benchmark::DoNotOptimize(fresh->store.insert(m));
        }
        if (!fresh->store.commitTransaction())
            std::abort();
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_Insert10kInOneTransaction)->Unit(benchmark::kMillisecond);

// The same inserts with no transaction begun here, so each insert runs on its own.
void BM_Insert10kOneByOne(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fresh = std::make_unique<FreshStore>();
        state.ResumeTiming();
        for (int i = 0; i < 10'000; ++i) {
            auto m = makeMessage(i);
            benchmark::DoNotOptimize(fresh->store.insert(m));
        }
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_Insert10kOneByOne)->Unit(benchmark::kMillisecond);

// 100,000 messages: 90,000 in one long conversation, the rest over 100 peers.
FreshStore& largeStore()
{
    // The store is built once, on the first call, and is never deleted. Every later benchmark
    // shares it. The first call comes before each timed loop, so seeding is never timed.
    static FreshStore* fresh = [] {
        auto* s = new FreshStore;
        if (!s->store.beginTransaction())
            std::abort();
        for (int i = 0; i < 100'000; ++i) {
            // Index 9 goes to peer 100, index 19 to peer 101, index 999 to peer 199, and index
            // 1009 wraps back to peer 100. That puts 10,000 messages over 100 peers and leaves
            // 90,000 for `kPeer`.
            auto m = makeMessage(i, i % 10 == 9 ? 100 + (i / 10) % 100 : kPeer);
            // Anything but `Stored` aborts, so a benchmark never runs on a half-seeded store.
            if (s->store.insert(m) != QXMessageStore::InsertResult::Stored)
                std::abort();
        }
        if (!s->store.commitTransaction())
            std::abort();
        return s;
    }();
    return *fresh;
}

// The page after the message at `depth` in the newest-first history.
void BM_HistoryPageByKey(benchmark::State& state)
{
    auto& store = largeStore().store;
    // Reads `depth` + 1 messages. The last one is the message at `depth`, and it becomes the key.
    // A depth of 0 uses no key, which reads the newest page.
    const auto all = store.history(kPeer, int(state.range(0)) + 1);
    const auto key = state.range(0) == 0 ? std::optional<QXMessageStore::Key>()
                                         : std::optional(QXMessageStore::Key::of(all.back()));
    for (auto _ : state) {
        auto page = store.historyPage(kPeer, 20, key);
        // `kPeer` holds 90,000 messages, so even the 80,000 argument leaves more than 20 past the
        // key. A short page means a wrong result and aborts.
        if (page.size() != 20)
            std::abort();
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_HistoryPageByKey)->Arg(0)->Arg(1'000)->Arg(80'000)->Unit(benchmark::kMicrosecond);

// The history pager's way back: the oldest page, then a page just newer than the
// message at `depth` from the oldest end.
void BM_HistoryPageNewerByKey(benchmark::State& state)
{
    auto& store = largeStore().store;
    // Reads `depth` + 1 messages with no key. A missing or empty result aborts, and the front of
    // the list supplies the key.
    const auto oldest = store.historyPageNewer(kPeer, int(state.range(0)) + 1);
    if (!oldest || oldest->empty())
        std::abort();
    const auto key = state.range(0) == 0 ? std::optional<QXMessageStore::Key>()
                                         : std::optional(QXMessageStore::Key::of(oldest->front()));
    for (auto _ : state) {
        auto page = store.historyPageNewer(kPeer, 25, key);
        if (!page || page->size() != 25)
            std::abort();
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_HistoryPageNewerByKey)->Arg(0)->Arg(1'000)->Arg(80'000)->Unit(benchmark::kMicrosecond);

void BM_ConversationListPreviews(benchmark::State& state)
{
    auto& store = largeStore().store;
    for (auto _ : state) {
        // Peer ids come back as strings and are parsed with `toLongLong`. With 101 peers seeded,
        // each iteration makes 202 further store calls.
        const QStringList peers = store.conversationUserIds();
        int unread = 0;
        for (const QString& peer : peers) {
            benchmark::DoNotOptimize(store.latestMessage(peer.toLongLong()));
            unread += store.unreadCount(peer.toLongLong());
        }
        benchmark::DoNotOptimize(unread);
    }
}
BENCHMARK(BM_ConversationListPreviews)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
