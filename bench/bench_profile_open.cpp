// Opening a profile against the demo server, to its first drawn frame: the route
// opened, the profile and the first wall page fetched over loopback, the rows built and
// the window drawn. Starts duv-demoserver on a free port with a fresh world (seeding
// takes a few seconds before the first run) and signs the demo member in through the
// API; each iteration opens one profile, draws the window once its rows are up and
// closes the profile again.
#include "bench/support/DemoServerSession.h"
#include "bench/support/WidgetBenchMain.h"
#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "people/profile/InstallProfile.h"
#include "people/profile/ProfileViewController.h"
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

// The demo server with a signed-in demo member, and a window whose navigator opens
// profiles on a navigation stack.
class ProfileScene
{
public:
    ProfileScene()
    {
        AppPaths::setDataDirectory(m_dir.filePath(QStringLiteral("app")));
        if (!m_session.start(QStringLiteral(DUV_DEMOSERVER), m_dir.path()))
            return;
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        AppMap::map()->loadMap();
        installProfile();
        // The coach mark would cover the own profile.
        AppAccount::account().setTourShown(QStringLiteral("tourProfile"));
        m_window.makeKeyAndVisible();
        AppMap::map()->navigator()->setWindow(&m_window);
        // A plain first screen the profiles are pushed over.
        AppMap::map()->registerScreen(QStringLiteral("QXSettingViewController"),
            [](qint64) { return std::make_unique<Screen>(); });
        Screen* first = AppMap::map()->openUrl(QStringLiteral("qx://main/setting"), false);
        m_stack = first ? first->navigationStack() : nullptr;
        m_ready = m_stack != nullptr;
    }

    ~ProfileScene()
    {
        AppMap::map()->navigator()->closeAllScreens();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMap::resetForTests();
        AppAccount::resetForTests();
    }

    [[nodiscard]] bool ready() const { return m_ready; }

    // Opens the profile of `userId`, waits for its rows and draws the window; false
    // when the profile did not load.
    bool openAndDraw(qint64 userId)
    {
        auto* screen = qobject_cast<ProfileViewController*>(
            AppMap::map()->openUrl(QStringLiteral("qx://user/%1").arg(userId), false));
        if (!screen)
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!(screen->model() && screen->model()->isLoaded() && !screen->model()->isLoading()
            && screen->viewState() == TableScreen::ViewState::Showing)) {
            if (waited.hasExpired(kLoadTimeoutMs))
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        m_frame = m_window.grabImage();
        return true;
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

void openProfile(benchmark::State& state, qint64 userId)
{
    Animator::setTimeScale(0);
    ProfileScene scene;
    if (!scene.ready()) {
        state.SkipWithError("the demo server did not start or refused the sign-in");
        return;
    }
    // Once untimed: the first load pays for fonts, styles and the server's caches.
    if (!scene.openAndDraw(userId)) {
        state.SkipWithError("the profile did not load");
        return;
    }
    scene.close();
    for (auto _ : state) {
        if (!scene.openAndDraw(userId)) {
            state.SkipWithError("the profile did not load");
            return;
        }
        state.PauseTiming();
        scene.close();
        state.ResumeTiming();
    }
}

// The demo member's own profile (the account is the model's user).
void BM_ProfileOpenToFirstFrameOwn(benchmark::State& state)
{
    openProfile(state, 1001);
}
BENCHMARK(BM_ProfileOpenToFirstFrameOwn)->Unit(benchmark::kMillisecond)->UseRealTime();

// A friend's profile: another user's reply and wall.
void BM_ProfileOpenToFirstFrameFriend(benchmark::State& state)
{
    openProfile(state, 1002);
}
BENCHMARK(BM_ProfileOpenToFirstFrameFriend)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
