#include "app/AppDriving.h"

#include "core/navigation/AppMap.h"
#include "platform/framework/UrlPattern.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kPollMs = 50;

void waitUntilAppeared(QPointer<ScreenDriver> driver, QPointer<Screen> screen, QString url,
    QElapsedTimer started, ScreenDriver::Done done)
{
    if (!driver)
        return;
    if (!screen) {
        done(DriverResult::failure(QStringLiteral("the screen of %1 closed before it appeared (%2)")
                                       .arg(url, driver->describeWindow())));
        return;
    }
    if (screen->isAppeared()) {
        done(DriverResult::success());
        return;
    }
    if (started.elapsed() >= ScreenDriver::kDefaultWaitForMs) {
        done(DriverResult::failure(QStringLiteral("the screen of %1 did not appear (%2)")
                                       .arg(url, driver->describeWindow())));
        return;
    }
    QTimer::singleShot(
        kPollMs, driver, [=] { waitUntilAppeared(driver, screen, url, started, done); });
}

const char* kindName(AppMap::Kind kind)
{
    switch (kind) {
    case AppMap::Kind::Shared:
        return "shared";
    case AppMap::Kind::Modal:
        return "modal";
    case AppMap::Kind::Push:
    case AppMap::Kind::PushWithInitialiser:
        return "push";
    }
    return "push";
}

} // namespace

void AppDriving::installCommands()
{
    ScreenDriver::registerCommand(QStringLiteral("open"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            const QString url = line.rest;
            if (url.isEmpty()) {
                done(DriverResult::failure(QStringLiteral("usage: open URL")));
                return;
            }
            QPointer<Screen> screen = AppMap::map()->openUrl(url);
            if (!screen) {
                done(DriverResult::failure(
                    QStringLiteral("%1 opens nothing (%2)").arg(url, driver.describeWindow())));
                return;
            }
            QElapsedTimer started;
            started.start();
            waitUntilAppeared(&driver, screen, url, started, std::move(done));
        });
}

ScreenDriver* AppDriving::startScript(const QString& path, QWidget* window, QObject* parent)
{
    auto* driver = new ScreenDriver(window, parent);
    // A journey fails on what a user would see as broken, not only on its own steps.
    driver->setStrict(true);
    const bool started = driver->runScriptFile(
        path, [](bool ok, int lineNumber, const QString& line, const QString& message) {
            if (!ok) {
                std::fprintf(stderr, "duv: drive: line %d: %s: %s\n", lineNumber, qPrintable(line),
                    qPrintable(message));
            }
            QApplication::exit(ok ? 0 : 1);
        });
    if (!started) {
        delete driver;
        return nullptr;
    }
    return driver;
}

void AppDriving::printRoutes()
{
    const AppMap* map = AppMap::map();
    for (const AppMap::RouteEntry& e : AppMap::routeTable()) {
        if (e.reach == AppMap::Reach::Never || e.className == AppMap::kWebPageClass)
            continue;
        const std::optional<UrlPattern> pattern = UrlPattern::parse(e.pattern);
        if (!pattern)
            continue;
        const QString initialiser
            = e.initialiser.isEmpty() ? pattern->parameterName() : QString(e.initialiser);
        if (!map->hasScreen(e.className, initialiser))
            continue;
        std::printf("%s %s %s\n", qPrintable(QString(e.pattern)), kindName(e.kind),
            qPrintable(QString(e.className)));
    }
    std::fflush(stdout);
}
