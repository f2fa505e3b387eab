// The first page of the feed against the demo server, from the tap that opens a feed
// list to its drawn rows: the page fetched over loopback, the notices read, their rows
// filled from the templates and laid out, and the window drawn. Starts duv-demoserver on
// a free port with a fresh world (seeding takes a few seconds before the first run) and
// signs the demo member in through the API; each iteration pushes a new list of one
// scope, draws the window once its rows are up and pops it again.
#include "bench/support/DemoServerSession.h"
#include "bench/support/WidgetBenchMain.h"
#include "content/feed/FeedListViewController.h"
#include "content/feed/InstallFeed.h"
#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "platform/store/AppPaths.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Where the build put duv-demoserver; empty when it built none.
#ifndef DUV_DEMOSERVER
#define DUV_DEMOSERVER ""
#endif

namespace {

constexpr int kLoadTimeoutMs = 10000;

// The demo server with a signed-in demo member, and a window whose navigator pushes
// feed lists on a navigation stack.
class FeedScene
{
public:
    FeedScene()
    {
        AppPaths::setDataDirectory(m_dir.filePath(QStringLiteral("app")));
        if (!m_session.start(QStringLiteral(DUV_DEMOSERVER), m_dir.path()))
            return;
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        AppMap::map()->loadMap();
        installFeed();
        m_window.makeKeyAndVisible();
        AppMap::map()->navigator()->setWindow(&m_window);
        // A plain first screen the lists are pushed over.
        AppMap::map()->registerScreen(QStringLiteral("QXSettingViewController"),
            [](qint64) { return std::make_unique<Screen>(); });
        Screen* first = AppMap::map()->openUrl(QStringLiteral("qx://main/setting"), false);
        m_stack = first ? first->navigationStack() : nullptr;
        m_ready = m_stack != nullptr;
    }

    ~FeedScene()
    {
        AppMap::map()->navigator()->closeAllScreens();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMap::resetForTests();
        AppAccount::resetForTests();
    }

    [[nodiscard]] bool ready() const { return m_ready; }

    // Pushes a new list of feed `scope` (a tap that opens it), waits for its first page
    // and draws the window; false when the page did not load.
    bool openAndDraw(int scope)
    {
        std::unique_ptr<Screen> made = AppMap::map()->createScreen(
            QStringLiteral("FeedListViewController"), QStringLiteral("initWithType:"), scope);
        auto* screen = qobject_cast<FeedListViewController*>(made.get());
        if (!screen)
            return false;
        m_stack->push(std::move(made), false);
        QElapsedTimer waited;
        waited.start();
        while (!(screen->model() && screen->model()->isLoaded() && !screen->model()->isLoading()
            && screen->viewState() == TableScreen::ViewState::Showing)) {
            if (waited.hasExpired(kLoadTimeoutMs))
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        m_frame = m_window.grabImage();
        m_rows = screen->tableView()->numberOfRowsInSection(0);
        return true;
    }

    [[nodiscard]] int rows() const { return m_rows; }

    void close()
    {
        m_stack->popToRoot(false);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QTemporaryDir m_dir;
    DemoServerSession m_session;
    Window m_window;
    NavigationStack* m_stack = nullptr;
    QImage m_frame;
    int m_rows = 0;
    bool m_ready = false;
};

void openFeed(benchmark::State& state, int scope)
{
    Animator::setTimeScale(0);
    FeedScene scene;
    if (!scene.ready()) {
        state.SkipWithError("the demo server did not start or refused the sign-in");
        return;
    }
    // Once untimed: the first load pays for fonts, styles, templates and the server's caches.
    if (!scene.openAndDraw(scope)) {
        state.SkipWithError("the feed did not load");
        return;
    }
    scene.close();
    for (auto _ : state) {
        if (!scene.openAndDraw(scope)) {
            state.SkipWithError("the feed did not load");
            return;
        }
        state.PauseTiming();
        state.counters["rows"] = scene.rows();
        scene.close();
        state.ResumeTiming();
    }
}

// Everyone's notices: a full page of 25 of every kind.
void BM_FeedFirstPageToDrawnRowsLatest(benchmark::State& state)
{
    openFeed(state, 0);
}
BENCHMARK(BM_FeedFirstPageToDrawnRowsLatest)->Unit(benchmark::kMillisecond)->UseRealTime();

// Friends' notices.
void BM_FeedFirstPageToDrawnRowsFriends(benchmark::State& state)
{
    openFeed(state, 2);
}
BENCHMARK(BM_FeedFirstPageToDrawnRowsFriends)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
