#include "core/splash/InstallSplash.h"

#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "core/splash/SplashCoverArt.h"
#include "core/splash/SplashHook.h"
#include "platform/device/Reachability.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Window.h"
#include "platform/store/AppPaths.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <memory>

namespace {

// QXNetworkType: 0 none, 1 Wi-Fi, 3 mobile data. What counts is the way to the API
// server: one on this machine needs no network.
int networkType()
{
    const QString apiHost = QUrl(AppContext::context().sdkServer()).host();
    switch (Reachability::shared().statusToReach(apiHost)) {
    case Reachability::Status::NotReachable:
        return 0;
    case Reachability::Status::ViaMobile:
        return 3;
    case Reachability::Status::ViaWiFi:
        break;
    }
    return 1;
}

} // namespace

void installSplash()
{
    // The cover's picture is made on a worker (read from what the last start kept, or
    // drawn) while the rest of the app is set up.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        SplashCoverArt::prepare(Window::contentRect().size(), screen->devicePixelRatio(),
            AppPaths::cachesPath() + QStringLiteral("/start-cover.pixels"));
    CoreHooks::setSplash(std::make_unique<SplashHook>());
    AppContext::context().setNetworkTypeProvider(&networkType);
    AppContext::context().setNetworkTypeSettler(
        [] { Reachability::shared().attachSystemBackend(); });
}
