/*
 * Tests UrlHandover, which passes a URL from a later start of the program to a running instance
 * over a local socket in a temporary dir. whileServing runs the sending side on a worker thread
 * while this thread's event loop serves the listener, so one process can play both instances.
 * sendRaw writes raw bytes as a peer and returns the one-line answer. The cases cover delivery, no
 * listener, stale and live socket files, line validation, and waiting for an instance that is
 * still starting.
 */
#include "platform/net/UrlHandover.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// The sending start is another process in use; here another thread, so this one's
// event loop can serve the listening side meanwhile.
template <typename Result> Result whileServing(std::function<Result()> client)
{
    Result result {};
    // The flag is atomic because the worker writes it and the timer on this thread reads it.
    std::atomic<bool> finished = false;
    std::thread thread([&] {
        result = client();
        finished = true;
    });
    QEventLoop loop;
    QTimer poll;
    // The worker only sets the flag; this 5 ms poll on the test thread quits the loop. That way
    // the loop and timer are used only from the thread that owns them.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    // result is written before finished is set, and it is read only after join.
    thread.join();
    return result;
}

// What a peer that writes `bytes` on its own gets back (empty: nothing).
QByteArray sendRaw(const QString& path, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    // "not connected" stays distinct from the empty result that means no answer.
    if (!socket.waitForConnected(1000))
        return "not connected";
    socket.write(bytes);
    socket.waitForBytesWritten(1000);
    // Waits up to 1.5 s for each read and returns empty if no whole line comes, which is the
    // expected outcome for input with no line end.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(1500))
            return {};
    }
    // trimmed drops the line end so answers compare as "ok" or "refused".
    return socket.readLine().trimmed();
}

class UrlHandoverTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // The socket sits in this test's own temporary dir, so tests never share a path.
    QString socketPath() const { return m_dir.filePath(QStringLiteral("duv.socket")); }

    QTemporaryDir m_dir;
};

TEST_F(UrlHandoverTest, ARunningInstanceTakesTheUrlOfALaterStart)
{
    UrlHandover running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &UrlHandover::urlReceived);
    const QUrl url(QStringLiteral("qx://user/42?from=%E5%A4%96"));
    const QString path = socketPath();
    // handOver returns true once the running instance accepts. processEvents is called before the
    // spy is counted.
    EXPECT_TRUE(whileServing<bool>([&] { return UrlHandover::handOver(path, url); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.at(0).at(0).toUrl(), url);
}

TEST_F(UrlHandoverTest, WithoutARunningInstanceTheStartGoesOnByItself)
{
    // With no listener, handOver returns false, and again after a listener has been destroyed. A
    // new listener must still succeed on that path, and a 120-character file name added to the
    // temporary path must make listen fail.
    EXPECT_FALSE(UrlHandover::handOver(socketPath(), QUrl(QStringLiteral("qx://main"))));
    {
        UrlHandover ended(socketPath());
        ASSERT_TRUE(ended.listen());
    }
    EXPECT_FALSE(UrlHandover::handOver(socketPath(), QUrl(QStringLiteral("qx://main"))))
        << "an instance that has ended takes nothing";

    UrlHandover next(socketPath());
    EXPECT_TRUE(next.listen()) << "a socket file left behind is replaced";
    UrlHandover tooLong(m_dir.filePath(QString(120, u'x')));
    EXPECT_FALSE(tooLong.listen()) << "a path too long for a socket";
}

TEST_F(UrlHandoverTest, ALiveInstancesSocketIsNeverTakenOver)
{
    // A second listener on a live instance's path must fail, and destroying it must leave the
    // first one reachable.
    auto running = std::make_unique<UrlHandover>(socketPath());
    ASSERT_TRUE(running->listen());
    QSignalSpy received(running.get(), &UrlHandover::urlReceived);
    {
        UrlHandover second(socketPath());
        EXPECT_FALSE(second.listen()) << "a live instance answers there";
    }
    const QUrl url(QStringLiteral("qx://user/me/friends/list"));
    const QString path = socketPath();
    EXPECT_TRUE(whileServing<bool>([&] { return UrlHandover::handOver(path, url); }))
        << "the second one going left the first one's socket in place";
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 1);
}

TEST_F(UrlHandoverTest, OnlyOneWholeAbsoluteUrlLineIsTaken)
{
    UrlHandover running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &UrlHandover::urlReceived);
    const QString path = socketPath();
    // The prefix is 14 bytes, so padding with kMaxBytes - 14 'a's makes the line exactly kMaxBytes
    // long; the assert checks this.
    const QByteArray longest = "qx://user/1?q=" + QByteArray(UrlHandover::kMaxBytes - 14, 'a');
    ASSERT_EQ(longest.size(), UrlHandover::kMaxBytes);
    // Each row gives raw bytes and the expected answer: "ok" means taken, "refused" means
    // rejected, and empty means no answer because no line end arrived.
    const struct
    {
        const char* what;
        QByteArray bytes;
        QByteArray answer;
    } cases[] = {
        { "relative", "user/42\n", "refused" },
        { "empty line", "\n", "refused" },
        { "not a URL", "qx://user/4 2 %zz\n", "refused" },
        { "longest allowed", longest + '\n', "ok" },
        { "one byte too long", longest + "a\n", "refused" },
        { "no end of line, too long", QByteArray(UrlHandover::kMaxBytes + 10, 'a'), "" },
        { "no end of line ever", "qx://main", "" },
    };
    int taken = 0;
    for (const auto& c : cases) {
        const QByteArray answer = whileServing<QByteArray>([&] { return sendRaw(path, c.bytes); });
        EXPECT_EQ(answer, c.answer) << c.what;
        // The bool adds 0 or 1, so taken counts the rows that must raise urlReceived.
        taken += c.answer == "ok";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), taken);
    // One byte past the limit must be refused by the sender too.
    EXPECT_FALSE(UrlHandover::handOver(path, QUrl(QString::fromLatin1(longest + "a"))))
        << "the sender refuses what the receiver would";
}

} // namespace

// The later start begins trying before the running instance listens. handOverToStartingInstance
// must keep trying within its 30 s patience until the listener appears and takes the URL.
TEST_F(UrlHandoverTest, AStartingInstanceIsWaitedForUntilItListens)
{
    const QUrl url(QStringLiteral("qx://main/setting"));
    const QString path = socketPath();
    std::atomic<bool> trying = false;
    std::atomic<bool> taken = false;
    // The later start begins while the running one does not listen yet.
    std::thread later([&] {
        trying = true;
        taken = UrlHandover::handOverToStartingInstance(path, url, 30'000);
    });
    // Spins until the worker is running, so listen happens after the attempt has begun.
    while (!trying)
        std::this_thread::yield();
    UrlHandover running(path);
    QSignalSpy received(&running, &UrlHandover::urlReceived);
    ASSERT_TRUE(running.listen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 30'000));
    later.join();
    EXPECT_TRUE(taken);
    EXPECT_EQ(received.at(0).at(0).toUrl(), url);

    // Answered and not taken: no waiting for a better answer.
    QElapsedTimer refusedIn;
    refusedIn.start();
    // A relative URL is answered with a refusal, and the call must return false well before its
    // patience runs out.
    EXPECT_FALSE(whileServing<bool>([&] {
        return UrlHandover::handOverToStartingInstance(path, QUrl(QStringLiteral("main")), 30'000);
    }));
    EXPECT_LT(refusedIn.elapsed(), 15'000);

    // Nobody ever listens: it gives up once its patience is spent.
    EXPECT_FALSE(UrlHandover::handOverToStartingInstance(
        m_dir.filePath(QStringLiteral("nobody.socket")), url, 100));
}
