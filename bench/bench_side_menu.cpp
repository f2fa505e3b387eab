// The side menu offscreen: one open and one bounce close of the member's container, with
// animations instant and with real animation frames (each frame drawn), and a look-up of
// every named style of the global sheet, built fresh and from the cache.
#include "bench/support/WidgetBenchMain.h"
#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/StyleSheet.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "platform/store/AppPaths.h"
#include "shell/menu/InstallShellMenu.h"
#include "shell/menu/MenuViewController.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The window with the container of a signed-in member, as after start-up.
class MenuScene
{
public:
    MenuScene()
    {
        AppPaths::setDataDirectory(m_dir.path());
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1001);
        account.setNickname(QStringLiteral("小明"));
        account.setSignature(QStringLiteral("今天也要开心"));
        // The coach mark would cover the menu after the first opening.
        account.setTourShown(QStringLiteral("tourMenu"));
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellMenu();
        AppMap::map()->loadMap();
        registerDestinations();
        m_window.makeKeyAndVisible();
        AppMap::map()->navigator()->setWindow(&m_window);
        m_main = qobject_cast<MenuViewController*>(
            AppMap::map()->openUrl(QString(MenuViewController::kRoute), false));
        settle();
    }

    ~MenuScene()
    {
        AppMap::map()->navigator()->closeAllScreens();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMap::resetForTests();
        AppAccount::resetForTests();
        AppPaths::resetForTests();
    }

    [[nodiscard]] bool ready() const { return m_main; }

    // One open and one bounce close; returns the frames drawn on the way.
    int openAndClose(bool drawFrames)
    {
        int frames = 0;
        m_main->openLeftView(true);
        frames += runSlide(drawFrames);
        m_main->closeLeftViewBouncing([] {});
        frames += runSlide(drawFrames);
        return frames;
    }

private:
    // Plain screens for the menu's destinations (their subsystems are not linked here):
    // a row without a screen gets no stack.
    static void registerDestinations()
    {
        const QList<QPair<QString, QString>> classes {
            { QStringLiteral("ProfileViewController"), QStringLiteral("initWithUserId:") },
            { QStringLiteral("FeedSwitchController"), {} },
            { QStringLiteral("MainActivityViewController"), {} },
            { QStringLiteral("QXSquareViewController"), {} },
            { QStringLiteral("NearBySwitchViewController"), {} },
            { QStringLiteral("FriendsListViewController"), QStringLiteral("initWithMe") },
            { QStringLiteral("MessageSwitchViewController"), {} },
            { QStringLiteral("QXSettingViewController"), {} },
        };
        for (const auto& [className, initialiser] : classes) {
            AppMap::map()->registerScreen(
                className, initialiser, [](qint64) { return std::make_unique<Screen>(); });
        }
    }

    int runSlide(bool drawFrames)
    {
        int frames = 0;
        int drawnAt = m_main->centerOffset();
        while (m_main->isSliding()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // A frame is drawn whenever the animation has moved the centre.
            if (drawFrames && m_main->centerOffset() != drawnAt) {
                drawnAt = m_main->centerOffset();
                m_frame = m_window.grabImage();
                ++frames;
            }
        }
        settle();
        return frames;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
    Window m_window;
    MenuViewController* m_main = nullptr;
    QImage m_frame;
};

void BM_SideMenuOpenCloseInstant(benchmark::State& state)
{
    Animator::setTimeScale(0);
    MenuScene scene;
    if (!scene.ready()) {
        state.SkipWithError("no menu container");
        return;
    }
    for (auto _ : state)
        scene.openAndClose(false);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SideMenuOpenCloseInstant)->Unit(benchmark::kMicrosecond);

// Real durations: the time is mostly the slides' own length; the counter tells how many
// frames were drawn and how long drawing one took.
void BM_SideMenuOpenCloseAnimated(benchmark::State& state)
{
    Animator::setTimeScale(1);
    MenuScene scene;
    if (!scene.ready()) {
        state.SkipWithError("no menu container");
        return;
    }
    qint64 frames = 0;
    for (auto _ : state)
        frames += scene.openAndClose(true);
    state.counters["frames"]
        = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SideMenuOpenCloseAnimated)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// Every named style of the sheet (shell, bars and menu) for the states 0, 1, 2 and 4.
void lookUpEveryStyle(benchmark::State& state, bool cold)
{
    QXDefaultStyleSheet::install();
    installShellMenu();
    StyleSheet& sheet = StyleSheet::globalStyleSheet();
    const QStringList names = sheet.styleNames();
    if (names.isEmpty()) {
        state.SkipWithError("no styles");
        return;
    }
    qint64 looked = 0;
    for (auto _ : state) {
        if (cold)
            sheet.clearCache();
        for (const QString& name : names) {
            for (const int control : { 0, 1, 2, 4 }) {
                benchmark::DoNotOptimize(sheet.styleWithSelector(name, control));
                ++looked;
                if (!StyleSheet::takesState(name))
                    break;
            }
        }
    }
    state.SetItemsProcessed(looked);
    state.counters["styles"] = double(names.size());
    AppMap::resetForTests();
}

void BM_StyleSheetLookupEveryStyleCold(benchmark::State& state)
{
    lookUpEveryStyle(state, true);
}
BENCHMARK(BM_StyleSheetLookupEveryStyleCold)->Unit(benchmark::kMicrosecond);

void BM_StyleSheetLookupEveryStyleCached(benchmark::State& state)
{
    lookUpEveryStyle(state, false);
}
BENCHMARK(BM_StyleSheetLookupEveryStyleCached)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
