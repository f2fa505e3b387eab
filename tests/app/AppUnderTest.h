#pragma once

// The whole app in this process, as duv starts it, against a seeded demo world served on
// loopback: every subsystem installed, a saved start (the demo member's or a guest's),
// the delegate's launch and its first screen.

#include "app/InstallSubsystems.h"
#include "core/app/AppDelegate.h"
#include "core/app/LaunchOptions.h"
#include "core/navigation/AppMap.h"
#include "core/splash/QXRootViewController.h"
#include "messaging/QXMessageManager.h"
#include "platform/framework/UrlPattern.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Animator.h"
#include "platform/kit/ChoiceOverlay.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriverWatch.h"
#include "platform/kit/Window.h"
#include "shell/alert/QXAlertViewManager.h"
#include "tests/core/AppStateTestFixture.h"
#include "tools/demoserver/DemoApi.h"
#include "tools/demoserver/DemoHttpServer.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <memory>

namespace apptest {

enum class Start { Member, Guest };

// "Class" or "Class initWithX:" of the registered screen factories (what the driver's
// `push` makes) that no route of the table or of the run-time list names.
inline QStringList classesWithoutRoute()
{
    QSet<QString> routed;
    for (const QList<AppMap::RouteEntry>* list :
        { &AppMap::routeTable(), &AppMap::runtimeRoutes() }) {
        for (const AppMap::RouteEntry& e : *list) {
            const std::optional<UrlPattern> pattern = UrlPattern::parse(e.pattern);
            const QString initialiser = e.initialiser.isEmpty() && pattern
                ? pattern->parameterName()
                : QString(e.initialiser);
            routed.insert(initialiser.isEmpty() ? QString(e.className)
                                                : QString(e.className) + u' ' + initialiser);
        }
    }
    QStringList out;
    for (const QString& entry : AppMap::map()->registeredScreens()) {
        if (!routed.contains(entry))
            out << entry;
    }
    return out;
}

class AppUnderTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        ASSERT_TRUE(m_serverDir.isValid());
        Animator::setTimeScale(0);
        DemoConfig config;
        config.dataDir = m_serverDir.path();
        m_api = std::make_unique<DemoApi>(config);
        ASSERT_TRUE(m_api->open(true, { .images = false, .hashIterations = 1000 }))
            << m_api->errorText().toStdString();
        m_http = std::make_unique<DemoHttpServer>(*m_api);
        const quint16 port = m_http->listenLoopback(0);
        ASSERT_NE(port, 0);
        m_apiUrl = QStringLiteral("http://127.0.0.1:%1/api/").arg(port);
    }

    void TearDown() override
    {
        quit();
        m_http.reset();
        m_api.reset();
        Animator::setTimeScale(1);
        AppStateTestFixture::TearDown();
    }

    // Installs every subsystem as duv's main() does.
    void install()
    {
        LaunchOptions options;
        options.dataDirectory = m_dir.path();
        options.apiBaseUrl = m_apiUrl;
        options.location = LaunchOptions::Position { 39.9087, 116.3975 };
        LaunchOptions::setCurrent(options);
        installSubsystems();
    }

    // Installs the app and launches it with a saved start.
    void launch(Start start)
    {
        install();
        // Help pages seen; a member's saved sign-in with the feed's coach mark seen.
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(
            QString(QXRootViewController::kFirstStartUpKey), AppContext::context().clientVersion());
        if (start == Start::Member)
            saveMemberSignIn();
        m_delegate = std::make_unique<AppDelegate>();
        ASSERT_TRUE(m_delegate->applicationDidFinishLaunching());
        const QString first
            = start == Start::Member ? QStringLiteral("qx://main") : QStringLiteral("qx://welcome");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return AppMap::map()->navigator()->currentUrl().startsWith(first) && !isLoading();
            },
            15000))
            << "the first screen never came: "
            << AppMap::map()->navigator()->currentUrl().toStdString();
        if (start == Start::Member) {
            ASSERT_FALSE(AppAccount::account().isAnonymous());
        }
        settle();
    }

    // The demo member's saved sign-in, with the feed's coach mark seen.
    static void saveMemberSignIn()
    {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("type"), 1);
        defaults.setValue(QStringLiteral("accessId"), QStringLiteral("demo@duv.local"));
        defaults.setValue(QStringLiteral("accessToken"), QStringLiteral("secret1"));
        defaults.setValue(QStringLiteral("1001tourMenuButton"), true);
    }

    // Every screen closed and the window gone, as duv leaves.
    void quit()
    {
        if (!m_delegate)
            return;
        AppMap::map()->navigator()->closeAllScreens();
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        settle();
        QXMessageManager::cleanup();
        m_delegate.reset();
        settle();
    }

    [[nodiscard]] Window* window() const { return m_delegate ? m_delegate->window() : nullptr; }

    // A loading indicator is up somewhere in the window.
    [[nodiscard]] bool isLoading() const
    {
        Window* w = window();
        if (!w)
            return false;
        for (QWidget* widget : w->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(w))
                continue;
            auto* indicator = qobject_cast<ActivityIndicator*>(widget);
            if ((indicator && indicator->isAnimating())
                || widget->property(ScreenDriverWatch::kLoadingProperty).toBool())
                return true;
        }
        return false;
    }

    // Until the loading indicators are down (the demo world answers at once; a slow
    // screen is closed while it loads, which must not leak either).
    void waitLoaded(int ms = 3000)
    {
        (void)QTest::qWaitFor([&] { return !isLoading(); }, ms);
        settle();
    }

    // Posted work done and what was handed to deleteLater() gone.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::unique_ptr<AppDelegate> m_delegate;
    QString m_apiUrl;

private:
    QTemporaryDir m_serverDir;
    std::unique_ptr<DemoApi> m_api;
    std::unique_ptr<DemoHttpServer> m_http;
};

} // namespace apptest
