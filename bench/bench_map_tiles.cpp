// Tap to tile: a map opened against the demo server, to the frame that shows all its
// tiles. Starts duv-demoserver on a free port with a fresh world and signs the demo
// member in. BM_FootprintsMapTapToTiles opens the member's footprints map through its
// route (the footprints fetched, the map's tiles fetched over loopback, decoded off the
// main thread, drawn) with the app's tile cache and reply cache emptied before each
// open, so every tile crosses the network; the server has drawn them before.
// BM_MapTilesTheServerDraws shows a bare map each time over a part of the district the
// server has not drawn yet: its drawing is in the time too.
#include "bench/support/DemoServerSession.h"
#include "bench/support/WidgetBenchMain.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXBaseRequestHandler.h"
#include "people/friends/FootprintsModel.h"
#include "people/friends/FootprintsViewController.h"
#include "people/friends/InstallFriends.h"
#include "platform/kit/Animator.h"
#include "platform/kit/MapTileCache.h"
#include "platform/kit/MapView.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "platform/net/RequestQueue.h"
#include "platform/services/MapTileLoader.h"
#include "platform/store/AppPaths.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

#ifndef DUV_DEMOSERVER
#define DUV_DEMOSERVER ""
#endif

namespace {

constexpr int kLoadTimeoutMs = 15000;

bool waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.hasExpired(kLoadTimeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void emptyTheAppsCaches()
{
    MapTileCache::shared().clear();
    RequestQueue::shared().replyCache().clear();
}

class MapScene
{
public:
    MapScene()
    {
        AppPaths::setDataDirectory(m_dir.filePath(QStringLiteral("app")));
        if (!m_session.start(QStringLiteral(DUV_DEMOSERVER), m_dir.path()))
            return;
        QString origin = QXBaseRequestHandler::baseUrl();
        origin.chop(QStringLiteral("api/").size());
        MapView::setDefaultTiles(
            origin + QStringLiteral("tiles/{z}/{x}/{y}.png"), &MapTileLoader::shared());
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        AppMap::map()->loadMap();
        installFriends();
        m_window.makeKeyAndVisible();
        AppMap::map()->navigator()->setWindow(&m_window);
        AppMap::map()->registerScreen(QStringLiteral("QXSettingViewController"),
            [](qint64) { return std::make_unique<Screen>(); });
        Screen* first = AppMap::map()->openUrl(QStringLiteral("qx://main/setting"), false);
        m_stack = first ? first->navigationStack() : nullptr;
        m_ready = m_stack != nullptr;
    }

    ~MapScene()
    {
        AppMap::map()->navigator()->closeAllScreens();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MapView::resetForTests();
        AppMap::resetForTests();
    }

    [[nodiscard]] bool ready() const { return m_ready; }
    [[nodiscard]] Window& window() { return m_window; }

    // The footprints map of the demo member, opened as a tap opens it, up to the frame
    // with every tile; false when it did not get there.
    bool openFootprints()
    {
        auto* screen = qobject_cast<FootprintsViewController*>(
            AppMap::map()->openUrl(QStringLiteral("qx://user/1001/footprints/map"), false));
        if (!screen)
            return false;
        const bool shown = waitUntil([screen] {
            return screen->model() && !screen->model()->isLoading()
                && !screen->mapView()->pins().isEmpty() && screen->mapView()->visibleTilesLoaded();
        });
        m_frame = m_window.grabImage();
        return shown;
    }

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
    bool m_ready = false;
};

void BM_FootprintsMapTapToTiles(benchmark::State& state)
{
    Animator::setTimeScale(0);
    MapScene scene;
    if (!scene.ready()) {
        state.SkipWithError("the demo server did not start or refused the sign-in");
        return;
    }
    // Once untimed: fonts, styles, and the server draws the tiles.
    if (!scene.openFootprints()) {
        state.SkipWithError("the map did not get its tiles");
        return;
    }
    scene.close();
    for (auto _ : state) {
        state.PauseTiming();
        emptyTheAppsCaches();
        state.ResumeTiming();
        if (!scene.openFootprints()) {
            state.SkipWithError("the map did not get its tiles");
            return;
        }
        state.PauseTiming();
        scene.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FootprintsMapTapToTiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapTilesTheServerDraws(benchmark::State& state)
{
    MapScene scene;
    if (!scene.ready()) {
        state.SkipWithError("the demo server did not start or refused the sign-in");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        emptyTheAppsCaches();
        // Street level, a fresh stretch of Beijing each time (about 1.5 km apart).
        const MapCoordinate centre { 39.88 + 0.013 * (step % 8), 116.33 + 0.018 * (step / 8 % 8) };
        ++step;
        state.ResumeTiming();
        MapView map(&scene.window());
        map.setGeometry(0, 64, 320, 416);
        map.setRegion({ centre, 0.008, 0.008 });
        map.show();
        // Drawn at once, as the first frame after a tap: that asks for the tiles.
        map.repaint();
        if (!waitUntil([&map] { return map.visibleTilesLoaded(); })) {
            state.SkipWithError("the map did not get its tiles");
            return;
        }
        (void)scene.window().grabImage();
    }
}
BENCHMARK(BM_MapTilesTheServerDraws)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
