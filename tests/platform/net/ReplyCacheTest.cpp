/*
 * Tests ReplyCache's memory and disk tiers, both through a RequestQueue talking to a FakeServer
 * and directly. The server route answers feed.cn.json with m_version, so changing it between two
 * fetches shows whether the second answer came from the server or the cache. Each case then looks
 * the URL up in the cache to see whether the reply was stored.
 */
#include "platform/net/ReplyCache.h"

#include "NetTestSupport.h"
#include "platform/net/CachePolicy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

class CacheTest : public NetTest
{
protected:
    void SetUp() override
    {
        // The base SetUp starts the server. The cache's folder is a replies subfolder of the
        // temporary one.
        NetTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        queue.replyCache().setDirectory(cacheDir());
        server.route("*", QStringLiteral("feed.cn.json"),
            [this](const FakeServerRequest&) { return FakeServerReply::json(m_version); });
    }

    [[nodiscard]] QString cacheDir() const { return m_dir.filePath(QStringLiteral("replies")); }

    // Sends one request to feed.cn.json and returns what came back.
    QByteArray fetch(int policy, HttpMethod method = HttpMethod::Get, bool* fromCache = nullptr)
    {
        // A new delegate per call keeps outcomes from mixing. fromCache is written only when asked
        // for.
        RecordingDelegate delegate;
        auto* request = new Request(apiUrl(QStringLiteral("feed.cn.json?session=t1")), &delegate);
        request->setMethod(method);
        request->setCachePolicy(policy);
        run(delegate, request);
        if (fromCache)
            *fromCache = delegate.fromCache;
        return delegate.data;
    }

    QByteArray m_version = "v1";
    QTemporaryDir m_dir;
};

struct PolicyCase
{
    int policy;
    bool answeredFromCache;
    bool stored;
};

// Lets gtest print a case as its policy number in failure messages.
void PrintTo(const PolicyCase& c, std::ostream* os)
{
    *os << c.policy;
}

class CachePolicyTest : public CacheTest, public ::testing::WithParamInterface<PolicyCase>
{
};

TEST_P(CachePolicyTest, StoresAndAnswersAsThePolicySays)
{
    const PolicyCase& c = GetParam();
    // After v1 is served, the server switches to v2. A cache answer gives v1, and only one request
    // reaches the server; otherwise the answer is v2 and there are two requests.
    EXPECT_EQ(fetch(c.policy), QByteArray("v1"));
    m_version = "v2";
    bool fromCache = false;
    const QByteArray second = fetch(c.policy, HttpMethod::Get, &fromCache);
    EXPECT_EQ(second, c.answeredFromCache ? QByteArray("v1") : QByteArray("v2"));
    EXPECT_EQ(fromCache, c.answeredFromCache);
    EXPECT_EQ(server.requestCount(), c.answeredFromCache ? 1 : 2);
    const auto held
        = queue.replyCache().lookup(apiUrl(QStringLiteral("feed.cn.json?session=t1")), true, true);
    EXPECT_EQ(held.has_value(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Policies, CachePolicyTest,
    ::testing::Values(PolicyCase { 0, false, true },
        PolicyCase { CachePolicy::kNetwork, false, true },
        PolicyCase { CachePolicy::kMemoryCacheMayAnswer, true, true },
        PolicyCase { CachePolicy::kDiskCacheMayAnswer, true, true },
        PolicyCase {
            CachePolicy::kMemoryCacheMayAnswer | CachePolicy::kDiskCacheMayAnswer, true, true },
        PolicyCase { CachePolicy::kNoCache, false, false },
        PolicyCase { CachePolicy::kNoCache | CachePolicy::kMemoryCacheMayAnswer, false, false }),
    [](const auto& info) { return "policy" + std::to_string(info.param.policy); });

TEST_F(CacheTest, WritesAreNeverCachedNorAnswered)
{
    for (const HttpMethod method : { HttpMethod::Post, HttpMethod::Put, HttpMethod::Delete }) {
        // The cache and the request log are cleared for each method so every round starts alike.
        queue.replyCache().clear();
        server.clearRequests();
        m_version = "v1";
        EXPECT_EQ(fetch(3, method), QByteArray("v1"));
        EXPECT_FALSE(queue.replyCache().lookup(
            apiUrl(QStringLiteral("feed.cn.json?session=t1")), true, true));
        // A GET reply held for the same URL does not answer a write either.
        fetch(3);
        m_version = "v2";
        EXPECT_EQ(fetch(3, method), QByteArray("v2"));
    }
}

TEST_F(CacheTest, FailuresAreNotStored)
{
    // The route replies with a 404 failure, and nothing is kept for that URL.
    server.route("GET", QStringLiteral("missing.cn.json"), FakeServerReply::error(404, 404));
    RecordingDelegate delegate;
    run(delegate, new Request(apiUrl(QStringLiteral("missing.cn.json")), &delegate));
    EXPECT_FALSE(queue.replyCache().lookup(apiUrl(QStringLiteral("missing.cn.json")), true, true));
}

TEST_F(CacheTest, DiskTierOutlivesTheProcessMemoryTierDoesNot)
{
    fetch(0);
    RequestQueue later; // as after a restart: same folder, empty memory
    later.replyCache().setDirectory(cacheDir());
    const QUrl url = apiUrl(QStringLiteral("feed.cn.json?session=t1"));
    // Only the disk tier holds v1 in the new queue. value_or gives none on a miss, so a miss shows
    // up as a failed comparison.
    EXPECT_FALSE(later.replyCache().lookup(url, true, false));
    EXPECT_EQ(later.replyCache().lookup(url, false, true).value_or("none"), QByteArray("v1"));
}

TEST_F(CacheTest, ClearEmptiesBothTiers)
{
    fetch(0);
    queue.replyCache().clear();
    m_version = "v2";
    // After clear, the server's v2 comes back, and the second clear leaves no files in the folder.
    EXPECT_EQ(fetch(3), QByteArray("v2"));
    queue.replyCache().clear();
    EXPECT_TRUE(QDir(cacheDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(CacheTest, DiskFilesAreOwnerOnlyAndHoldNoUrl)
{
    fetch(0);
    const QStringList files = QDir(cacheDir()).entryList(QDir::Files);
    // One GET leaves exactly one file. Its name does not contain the session value t1, it has no
    // group or other read bits, and it holds the raw body.
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(files.first().contains(QStringLiteral("t1")));
    QFile file(QDir(cacheDir()).filePath(files.first()));
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("v1"));
}

TEST(ReplyCacheUnitTest, MemoryOnlyWithoutFolderAndBoundedBySize)
{
    ReplyCache cache;
    const QUrl a(QStringLiteral("http://127.0.0.1/api/a")),
        b(QStringLiteral("http://127.0.0.1/api/b"));
    // Two 6-byte replies make 12 bytes, over the limit of 10, so storing b evicts a.
    cache.setMemoryLimit(10);
    cache.store(a, "123456");
    cache.store(b, "abcdef"); // pushes a out
    EXPECT_FALSE(cache.lookup(a, true, true));
    EXPECT_EQ(cache.lookup(b, true, false).value_or("none"), QByteArray("abcdef"));
    EXPECT_FALSE(cache.lookup(b, false, true)); // no disk tier
    cache.remove(b);
    EXPECT_FALSE(cache.lookup(b, true, true));
}

TEST(ReplyCacheUnitTest, IdleDropEmptiesTheMemoryTierOnlyWhenTheDiskHoldsACopy)
{
    const QUrl a(QStringLiteral("http://127.0.0.1/api/a"));
    ReplyCache memoryOnly;
    memoryOnly.store(a, "kept");
    // Without a folder, the drop keeps the entry, since memory holds its only copy.
    memoryOnly.dropMemoryTier();
    EXPECT_EQ(memoryOnly.lookup(a, true, false).value_or("none"), QByteArray("kept"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ReplyCache withDisk;
    withDisk.setDirectory(dir.path());
    withDisk.store(a, "copied");
    // With a folder, the memory tier empties while the disk copy still answers.
    withDisk.dropMemoryTier();
    EXPECT_FALSE(withDisk.lookup(a, true, false));
    EXPECT_EQ(withDisk.lookup(a, false, true).value_or("none"), QByteArray("copied"));
}

} // namespace
