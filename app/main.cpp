#include "app/AppDriving.h"
#include "app/InstallSubsystems.h"
#include "app/UrlHandoverSetup.h"
#include "core/app/AppDelegate.h"
#include "core/app/LaunchOptions.h"
#include "core/navigation/AppMap.h"
#include "platform/device/Motion.h"
#include "platform/device/MotionKeyChord.h"
#include "platform/framework/Navigator.h"
#include "platform/kit/AppLifecycle.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/IdleMemoryTrim.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/StartupHeap.h"
#include "platform/kit/Timer.h"
#include "platform/kit/Window.h"
#include "platform/net/UrlHandover.h"
#include "platform/store/AppPaths.h"
#include "platform/store/KeychainSecretBackend.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTranslator>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// A start that shows no screen by then (a question, the help pages) is over all the
// same, for what waits for the end of the start.
constexpr int kStartIsOverAtTheLatestMs = 1000;

// About what the guest's welcome wall and the member's main screen touch of new heap.
constexpr std::size_t kStartupHeapBytes = std::size_t(6) << 20;

void printError(const QString& text)
{
    std::fprintf(stderr, "duv: %s\n", qPrintable(text));
}

void installChineseTexts(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}

// --screenshot: render the window after the delay, then quit unless a script runs.
void scheduleScreenshot(const LaunchOptions& options, AppDelegate& delegate, bool quitAfter)
{
    const QString file = options.screenshotFile;
    Timer::singleShot(options.screenshotDelayMs, &delegate, [&delegate, file, quitAfter] {
        const bool saved = delegate.window() && delegate.window()->grabPng(file);
        if (!saved)
            printError(QStringLiteral("cannot write the screenshot %1").arg(file));
        if (quitAfter)
            QApplication::exit(saved ? 0 : 1);
    });
}

// Calls `then` once, when the navigator has opened its first screen.
void onFirstScreen(QObject* context, std::function<void(const QString& url)> then)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(AppMap::map()->navigator(), &Navigator::urlOpened, context,
        [connection, then = std::move(then)](const QString& url, Screen* screen) {
            if (!screen)
                return;
            QObject::disconnect(*connection);
            then(url);
        });
}

// Calls `then` once, when the start is over: the first screen is open, or a second
// has passed.
void afterStart(QObject* context, std::function<void()> then)
{
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    const auto once = [pending] {
        if (auto run = std::exchange(*pending, nullptr))
            run();
    };
    onFirstScreen(context, [once](const QString&) { once(); });
    Timer::singleShot(kStartIsOverAtTheLatestMs, context, once);
}

// --exit-after-first-screen: once the navigator has opened a screen, print the time
// since main() began and the wall clock (for tools/coldstart), then quit.
void exitAfterFirstScreen(QElapsedTimer sinceMain, QObject* context)
{
    onFirstScreen(context, [sinceMain](const QString& url) {
        const auto epochUs = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch())
                                 .count();
        std::printf("first-screen %s main_ms=%.1f epoch_us=%lld\n", qPrintable(url),
            double(sinceMain.nsecsElapsed()) / 1e6, static_cast<long long>(epochUs));
        std::fflush(stdout);
        QApplication::exit(0);
    });
}

// --motion: the recording a shake plays; the key chord shakes the phone.
bool installMotion(const LaunchOptions& options, QApplication& app)
{
    if (!options.motionFile.isEmpty()) {
        QString error;
        const auto samples = Motion::readSamples(options.motionFile, &error);
        if (!samples) {
            printError(QStringLiteral("--motion: %1").arg(error));
            return false;
        }
        Motion::shared().setRecording(*samples);
    }
    new MotionKeyChord(nullptr, &app);
    return true;
}

bool hasFlag(int argc, char** argv, std::initializer_list<const char*> names)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* name : names) {
            if (QByteArray(argv[i]) == name)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (hasFlag(argc, argv, { "--help", "-h" })) {
        // No window system needed to print the options.
        QCoreApplication core(argc, argv);
        std::printf("%s", qPrintable(LaunchOptions::usage()));
        return 0;
    }
    // Before Qt starts any thread: see StartupHeap.
    StartupHeap::warm(kStartupHeapBytes);
    Fonts::loadConfigurationEarly();
    // The route list needs the screens registered, not a display.
    if (hasFlag(argc, argv, { "--list-routes" }) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pooled work (a picture drawn, the chat's TLS set-up) ends while the application's
    // GUI half still stands, on every way out of main: the GUI goes before the pool is
    // waited for.
    const auto poolDone = qScopeGuard([] { QThreadPool::globalInstance()->waitForDone(); });
    QApplication::setApplicationName(QStringLiteral("duv"));
    QApplication::setApplicationVersion(QStringLiteral("3.1.2"));

    QString error;
    const std::optional<LaunchOptions> options
        = LaunchOptions::parse(app.arguments().mid(1), &error);
    if (!options) {
        printError(error);
        std::fprintf(stderr, "%s", qPrintable(LaunchOptions::usage()));
        return 2;
    }
    LaunchOptions::setCurrent(*options);
    if (!options->dataDirectory.isEmpty())
        AppPaths::setDataDirectory(options->dataDirectory);
    // One instance per data folder. A start that finds one running hands it the URL
    // (as a phone hands a link to the running app) or says why not, and ends without
    // touching the folder.
    if (!options->listRoutes && !UrlHandoverSetup::claimDataFolder()) {
        const QString inUse = QStringLiteral("the data folder %1 is in use by another start of duv")
                                  .arg(AppPaths::dataDirectory());
        if (options->openUrl.isEmpty()) {
            printError(inUse);
            return 1;
        }
        if (UrlHandoverSetup::handToRunningInstance(QUrl(options->openUrl)))
            return 0;
        printError(inUse + QStringLiteral(", which did not take the link"));
        return 1;
    }
    Fonts::installDefaultsUnchecked();
    installChineseTexts(app);
    if (!installMotion(*options, app))
        return 2;
    installSubsystems();
    UserDefaults::setWriteFailureHandler([] {
        // Told once the window is up, whenever the first write fails.
        Timer::singleShot(0, QApplication::instance(), [] {
            QXAlertViewManager::sharedAlertViewManager()->showAlertView(
                QStringLiteral("设置无法保存，请检查存储空间！"));
        });
    });
    // Every subsystem has registered its screens by now: a route left without one is
    // named in the log, and stops a debug build.
    [[maybe_unused]] const bool screensComplete = AppMap::map()->checkScreensRegistered();
    Q_ASSERT_X(screensComplete, "duv", "a route's screen class is not registered");
    if (options->listRoutes) {
        AppDriving::printRoutes();
        return 0;
    }

    AppDelegate delegate;
    // The start's heap tuning ends with the first screen.
    onFirstScreen(&delegate, [](const QString&) { StartupHeap::settle(); });
    if (options->exitAfterFirstScreen)
        exitAfterFirstScreen(sinceMain, &delegate);
    delegate.attach(AppLifecycle::shared());
    AppLifecycle::shared().attach(&app);
    // Later starts wait for the socket (a start is over in a fraction of a second):
    // binding it is not worth holding this one up for.
    UrlHandover* handover = UrlHandoverSetup::install(&app);
    afterStart(handover, [handover] { UrlHandoverSetup::listen(handover); });
    // The first screen has read the installed fonts by then.
    afterStart(&delegate, [] { Fonts::logMissingFamilies(); });
    // Start-up and each screen change leave memory behind the idle app no longer needs
    // (freed heap, pages of fonts read, caches of screens gone): give it back once the
    // screens have been still a while.
    IdleMemoryTrim::enable(1500);
    const bool driving = !options->driveFile.isEmpty();
    ScreenDriver* driver = nullptr;
    // Everything from the account's loading on reads saved secrets.
    const auto launch = [&]() -> bool {
        delegate.applicationDidFinishLaunching();
        // --open comes from the person starting the app, not from another program.
        if (!options->openUrl.isEmpty())
            AppMap::map()->openAfterFirstScreen(options->openUrl,
                [](const QString& why) { printError(QStringLiteral("--open: %1").arg(why)); });
        if (!options->screenshotFile.isEmpty())
            scheduleScreenshot(*options, delegate, !driving);
        if (driving) {
            AppDriving::installCommands();
            driver = AppDriving::startScript(options->driveFile, delegate.window(), &delegate);
            if (!driver) {
                printError(QStringLiteral("cannot read the script %1").arg(options->driveFile));
                return false;
            }
        }
        return true;
    };
    // The desktop's secret service keeps the secrets where one runs; DUV_SECRET_STORE=file
    // keeps them in the data folder's owner-only file (tests, throwaway data folders).
    if (qEnvironmentVariable("DUV_SECRET_STORE") != QLatin1String("file"))
        SecretStore::setBackend(std::make_unique<KeychainSecretBackend>());
    bool launchFailed = false;
    SecretStore::standard().start([&] {
        if (!launch()) {
            launchFailed = true;
            QApplication::exit(2);
        }
    });
    if (launchFailed)
        return 2;
    const int status = app.exec();
    // Screens the navigator holds go now, while the platform still stands: left to the
    // application's own teardown, their widgets would be hidden after it is gone.
    AppMap::map()->navigator()->closeAllScreens();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The app quit on its own before the script was through: the journey did not pass.
    if (driver && driver->isScriptRunning()) {
        const QString notRun = driver->abandonScript();
        if (!notRun.isEmpty()) {
            printError(QStringLiteral("drive: %1").arg(notRun));
            return 1;
        }
    }
    return status;
}
