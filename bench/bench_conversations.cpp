// The conversation list with 500 conversations (three messages each, every fifth with
// unread ones) whose peers are all in the user cache: opening the list until its
// first frame is drawn, and one scroll frame (a new offset, rows recycled and refilled
// from the store's counts, the window drawn), offscreen.
#include "bench/support/WidgetBenchMain.h"
#include "core/app/AppAccount.h"
#include "core/cache/QXUserCacheManager.h"
#include "core/navigation/AppMap.h"
#include "messaging/QXMessageManager.h"
#include "messaging/conversations/InstallConversations.h"
#include "messaging/conversations/MessageViewController.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "platform/store/AppPaths.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kConversations = 500;
constexpr qint64 kFirstPeer = 5000;
constexpr int kStep = 7; // points per frame, a brisk finger
// How long openAndDraw waits for the list before giving up.
constexpr int kLoadTimeoutMs = 10000;

// Builds a store of 500 conversations and a cached user for each peer, then a window with an empty
// navigation stack. openAndDraw pushes a list onto it and close pops back to the root.
class ConversationScene
{
public:
    ConversationScene()
    {
        AppPaths::setDataDirectory(m_dir.filePath(QStringLiteral("app")));
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        AppMap::map()->loadMap();
        installConversations();
        // Account 1001 matches the store file name opened below.
        AppAccount::account().setType(QXAccountTypeOwn);
        AppAccount::account().setId(1001);
        m_manager = QXMessageManager::sharedMessageManager();
        // Records whether the store opened; benchmarks check ready() and skip if not.
        m_ready = m_manager->initCoreDataAt(m_dir.filePath(QStringLiteral("1001.sqlite")));
        fill();
        // The window is shown and handed to the navigator before its root stack is set.
        m_window.makeKeyAndVisible();
        AppMap::map()->navigator()->setWindow(&m_window);
        m_stack = new NavigationStack(std::make_unique<Screen>());
        m_window.setRootScreen(m_stack);
    }

    ~ConversationScene()
    {
        // Pops the list, cleans up the manager and flushes deferred deletes before the shared
        // singletons are reset.
        m_stack->popToRoot(false);
        QXMessageManager::cleanup();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXUserCacheManager::resetForTests();
        AppMap::resetForTests();
        AppAccount::resetForTests();
    }

    [[nodiscard]] bool ready() const { return m_ready; }

    // Pushes a new list, waits for its rows and draws the window.
    MessageViewController* openAndDraw()
    {
        auto* screen = new MessageViewController;
        m_stack->push(std::unique_ptr<Screen>(screen), false);
        QElapsedTimer waited;
        waited.start();
        // Ready means a model exists, has loaded, is not loading, and the view shows rows. Polls
        // in 5 ms slices; returns null after 10 seconds.
        while (!(screen->model() && screen->model()->isLoaded() && !screen->model()->isLoading()
            && screen->viewState() == TableScreen::ViewState::Showing)) {
            if (waited.hasExpired(kLoadTimeoutMs))
                return nullptr;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Grabbing the window counts as the first frame, inside the timed part.
        m_frame = m_window.grabImage();
        return screen;
    }

    void close()
    {
        // Pops without animation, then runs events and deferred deletes, so the next open starts
        // from a bare root.
        m_stack->popToRoot(false);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void drawFrame() { m_frame = m_window.grabImage(); }

private:
    void fill()
    {
        QList<QXUserPtr> users;
        QXMessageStore& store = m_manager->store();
        (void)store.beginTransaction();
        // All 1,500 inserts run in one transaction.
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
        for (int i = 0; i < kConversations; ++i) {
            // Peers run from 5000 to 5499, each a cached user with a nickname.
            const qint64 peer = kFirstPeer + i;
            auto user = std::make_shared<QXUser>();
            user->setId(peer);
            user->setNickname(QStringLiteral("咕友%1").arg(i));
            users.append(user);
            for (int m = 0; m < 3; ++m) {
                QXMessageEntity message;
                message.setMessageId(QStringLiteral("b%1-%2").arg(i).arg(m));
                message.setUserId(peer);
                message.setContent(QStringLiteral("周末一起去爬山吗？第%1条").arg(m));
                // Conversations are ten minutes apart and their messages one minute apart, so i =
                // 2, m = 1 is 1,260 seconds after the start.
                message.setCreateDate(start.addSecs(qint64(i) * 600 + m * 60));
                message.setIsOutbound(m == 1);
                // The middle message is outbound and read. In each fifth conversation (i divisible
                // by 5) the other two stay unread, so 100 conversations have two unread each.
                message.setHasBeenRead(m == 1 || i % 5 != 0);
                (void)store.insert(message);
            }
        }
        (void)store.commitTransaction();
        // The user cache is filled after the commit with all 500 peers.
        QXUserCacheManager::sharedUserCacheManager().setCacheByUserArray(users);
    }

    QTemporaryDir m_dir;
    Window m_window;
    NavigationStack* m_stack = nullptr;
    QXMessageManager* m_manager = nullptr;
    QImage m_frame;
    bool m_ready = false;
};

void BM_ConversationListOpenToFirstFrame(benchmark::State& state)
{
    Animator::setTimeScale(0);
    ConversationScene scene;
    // An untimed first open and close warm the scene before measuring.
    if (!scene.ready() || !scene.openAndDraw()) {
        state.SkipWithError("the store did not open or the list did not load");
        return;
    }
    scene.close();
    for (auto _ : state) {
        if (!scene.openAndDraw()) {
            state.SkipWithError("the list did not load");
            return;
        }
        // Closing is excluded from timing.
        state.PauseTiming();
        scene.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConversationListOpenToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_ConversationListScrollFrameDrawn(benchmark::State& state)
{
    Animator::setTimeScale(0);
    ConversationScene scene;
    MessageViewController* screen = scene.ready() ? scene.openAndDraw() : nullptr;
    if (!screen) {
        state.SkipWithError("the list did not load");
        return;
    }
    TableView* table = screen->tableView();
    qreal y = 0;
    for (auto _ : state) {
        // The offset advances 7 points per frame and wraps to 0 once past the table's maximum, so
        // the scroll never stalls at the end.
        y += kStep;
        if (y > table->maximumContentOffsetY())
            y = 0;
        table->setContentOffset(QPointF(0, y));
        // Rows released by the scroll are deleted within the timed frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scene.drawFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConversationListScrollFrameDrawn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
