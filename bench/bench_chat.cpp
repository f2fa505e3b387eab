// The chat screen offscreen, on a member store in a temporary folder:
// - opening a chat whose store holds 10,000 messages of the peer, until its last page
//   is drawn: all read (the chat shows the newest six), and all unread (every one
//   is shown and marked read);
// - a burst of 1,000 messages arriving while the chat is open: the time of each frame
//   (the message stored, its row added, the table scrolled to it and drawn);
// - 3,000 messages heard in one turn of the loop while the chat is open: the frame that
//   shows them (stored, read, rows added, drawn);
// - a message of 260,000 letters without a space: its row measured and drawn the first
//   time, and each frame after;
// - the whole text of a 260,000-character message opened from its row (a word without
//   a space, and Chinese sentences): laid out, pushed and its first screen drawn.
#include "bench/support/WidgetBenchMain.h"
#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/cache/QXUserCacheManager.h"
#include "messaging/QXMessageManager.h"
#include "messaging/chat/ChattingViewController.h"
#include "messaging/chat/MessageTextScreen.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "platform/xmpp/XmppMessage.h"
#include "platform/xmpp/XmppStream.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kPeer = 7;
constexpr int kStored = 10000;
constexpr int kBurst = 1000;

// Sends nothing: the benchmarks only receive.
class QuietChat final : public ChattingChatManager
{
public:
    explicit QuietChat(QXMessageManager* manager)
        : m_manager(manager)
    { }
    QXMessageManager* manager() override { return m_manager; }
    std::optional<QXMessageEntity> sendMessage(const QString&, qint64) override { return {}; }
    void sendChatStateUpdate(QXChatState, qint64) override { }

private:
    QXMessageManager* m_manager;
};

QString storeWith(const QTemporaryDir& dir, bool read)
{
    const QString path
        = dir.filePath(read ? QStringLiteral("read.sqlite") : QStringLiteral("unread.sqlite"));
    if (QFile::exists(path))
        return path;
    QXMessageStore store;
    (void)store.openFile(path);
    (void)store.beginTransaction();
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
    for (int i = 0; i < kStored; ++i) {
        QXMessageEntity message;
        message.setMessageId(QStringLiteral("m%1").arg(i));
        message.setUserId(kPeer);
        message.setContent(i % 5 == 0
                ? QStringLiteral("今天下班以后一起去吃饭吗？我知道一家新开的店，听说味道很好。")
                : QStringLiteral("好的 %1").arg(i));
        message.setIsOutbound(i % 2 == 0);
        message.setHasBeenRead(read || message.isOutbound());
        message.setHasBeenDelivered(true);
        message.setCreateDate(start.addSecs(i * 200));
        (void)store.insert(message);
    }
    (void)store.commitTransaction();
    store.close();
    return path;
}

struct OpenChat
{
    std::unique_ptr<QXMessageManager> manager = std::make_unique<QXMessageManager>();
    Window window;
    NavigationStack* stack = nullptr;
    ChattingViewController* screen = nullptr;

    explicit OpenChat(const QString& storePath)
    {
        (void)manager->initCoreDataAt(storePath);
        stack = new NavigationStack(std::make_unique<Screen>());
        window.setRootScreen(stack);
        window.makeKeyAndVisible();
    }

    void open()
    {
        screen = new ChattingViewController(kPeer, std::make_unique<QuietChat>(manager.get()));
        stack->push(std::unique_ptr<Screen>(screen), false);
        while (screen->model()->isLoading())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void draw()
    {
        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&frame);
        window.render(&painter);
    }
};

void openTenThousand(benchmark::State& state, bool read)
{
    QTemporaryDir dir;
    const QString source = storeWith(dir, read);
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = dir.filePath(QStringLiteral("open.sqlite"));
        QFile::remove(path);
        QFile::copy(source, path);
        auto chat = std::make_unique<OpenChat>(path);
        state.ResumeTiming();
        chat->open();
        chat->draw();
        state.PauseTiming();
        chat.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_ChatOpenTenThousandRead(benchmark::State& state)
{
    openTenThousand(state, true);
}
BENCHMARK(BM_ChatOpenTenThousandRead)->Unit(benchmark::kMillisecond);

void BM_ChatOpenTenThousandUnread(benchmark::State& state)
{
    openTenThousand(state, false);
}
BENCHMARK(BM_ChatOpenTenThousandUnread)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChatBurstFrame(benchmark::State& state)
{
    QTemporaryDir dir;
    OpenChat chat(dir.filePath(QStringLiteral("burst.sqlite")));
    chat.open();
    int i = 0;
    std::vector<double> frames;
    frames.reserve(kBurst);
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        XmppMessage stanza;
        stanza.from = QStringLiteral("7@chat.bench/phone");
        stanza.to = QStringLiteral("1@chat.bench/iPhoneClient");
        stanza.id = QStringLiteral("b%1").arg(i++);
        stanza.type = QStringLiteral("chat");
        stanza.body = QStringLiteral("第%1条消息").arg(i);
        emit chat.manager->xmppStream()->messageReceived(stanza);
        chat.draw();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
    state.counters["max_ms"] = frames.back();
    state.counters["rows"] = double(chat.screen->tableView()->numberOfRowsInSection(1));
}
BENCHMARK(BM_ChatBurstFrame)->Unit(benchmark::kMillisecond)->Iterations(kBurst);

void BM_ChatThreeThousandInOneTurn(benchmark::State& state)
{
    constexpr int kMany = 3000;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto chat = std::make_unique<OpenChat>(dir.filePath(QStringLiteral("many.sqlite")));
        chat->open();
        std::vector<XmppMessage> stanzas(kMany);
        for (int i = 0; i < kMany; ++i) {
            stanzas[i].from = QStringLiteral("7@chat.bench/phone");
            stanzas[i].to = QStringLiteral("1@chat.bench/iPhoneClient");
            stanzas[i].id = QStringLiteral("t%1-%2").arg(round).arg(i);
            stanzas[i].type = QStringLiteral("chat");
            stanzas[i].body = QStringLiteral("第%1条消息").arg(i);
        }
        ++round;
        state.ResumeTiming();
        for (const XmppMessage& stanza : stanzas)
            emit chat->manager->xmppStream()->messageReceived(stanza);
        QCoreApplication::processEvents();
        chat->draw();
        state.PauseTiming();
        state.counters["rows"] = double(chat->screen->tableView()->numberOfRowsInSection(1));
        chat.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatThreeThousandInOneTurn)->Unit(benchmark::kMillisecond)->Iterations(3);

// A word of 260,000 letters: the first frame lays the row out, the later ones draw it.
void BM_ChatLongMessageFrames(benchmark::State& state)
{
    QTemporaryDir dir;
    OpenChat chat(dir.filePath(QStringLiteral("long.sqlite")));
    chat.open();
    XmppMessage stanza;
    stanza.from = QStringLiteral("7@chat.bench/phone");
    stanza.to = QStringLiteral("1@chat.bench/iPhoneClient");
    stanza.id = QStringLiteral("long");
    stanza.type = QStringLiteral("chat");
    stanza.body = QString(260000, QLatin1Char('w'));
    QElapsedTimer timer;
    timer.start();
    emit chat.manager->xmppStream()->messageReceived(stanza);
    QCoreApplication::processEvents();
    chat.draw();
    state.counters["first_ms"] = double(timer.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        chat.screen->tableView()->reloadData();
        chat.draw();
    }
}
BENCHMARK(BM_ChatLongMessageFrames)->Unit(benchmark::kMillisecond);

// The whole text of a 260,000-character message, from the tap to its first frame.
void BM_ChatWholeTextOpen(benchmark::State& state)
{
    const QString text = state.range(0) == 0
        ? QString(260000, QLatin1Char('w'))
        : QString(QStringLiteral("今天下班以后一起去吃饭吗？我知道一家新开的店。\n"))
              .repeated(10000);
    QTemporaryDir dir;
    OpenChat chat(dir.filePath(QStringLiteral("whole.sqlite")));
    chat.open();
    for (auto _ : state) {
        auto* whole = new MessageTextScreen(text.left(260000));
        chat.stack->push(std::unique_ptr<Screen>(whole), false);
        QCoreApplication::processEvents();
        chat.draw();
        state.PauseTiming();
        chat.stack->pop(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatWholeTextOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void setUp()
{
    AppAccount::account().setType(QXAccountTypeOwn);
    AppAccount::account().setId(1);
    AppAccount::account().setFriendsId({ kPeer });
    AppContext::context().updateWithDictionary(QJsonObject { { "client",
        QJsonObject {
            { "xmppHost", "127.0.0.1" }, { "xmppPort", 1 }, { "xmppDomain", "chat.bench" } } } });
    auto peer = std::make_shared<QXUser>();
    peer->setId(kPeer);
    QXUserCacheManager::sharedUserCacheManager().setCacheByUser(peer);
    QXDefaultStyleSheet::install();
    Animator::setTimeScale(0);
}

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setUp);
}
