#include "app/AppDriving.h"

#include "app/DriveMeeting.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/AskedUrls.h"
#include "platform/device/Motion.h"
#include "platform/framework/UrlPattern.h"
#include "platform/kit/Clock.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/ScreenDriverSettle.h"
#include "platform/net/Request.h"
#include "platform/net/RequestsInFlight.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPollMs = 50;

QString requestsInFlight();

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

// Done once the playback of a shake has been delivered to the listeners.
constexpr int kAskedWaitMs = 5000;

void waitUntilAsked(QPointer<ScreenDriver> driver, QString url, QElapsedTimer started, int ms,
    ScreenDriver::Done done)
{
    if (!driver)
        return;
    if (AskedUrls::all().contains(url)) {
        done(DriverResult::success());
        return;
    }
    if (started.elapsed() > ms) {
        done(DriverResult::failure(QStringLiteral("%1 was never asked for (last: %2)")
                                       .arg(url,
                                           AskedUrls::all().isEmpty() ? QStringLiteral("none")
                                                                      : AskedUrls::all().last())));
        return;
    }
    QTimer::singleShot(kPollMs, driver, [=] { waitUntilAsked(driver, url, started, ms, done); });
}

// A request of `method` to a URL path ending in `path` that has gone out and waits for
// its answer.
bool isAwaiting(const QByteArray& method, const QString& path)
{
    const QList<Request*> requests = RequestsInFlight::all();
    return std::any_of(requests.cbegin(), requests.cend(), [&](const Request* r) {
        return r->state() == Request::State::Running && r->methodName() == method
            && r->url().path().endsWith(path);
    });
}

void waitUntilAwaiting(QPointer<ScreenDriver> driver, QByteArray method, QString path,
    QElapsedTimer started, int ms, ScreenDriver::Done done)
{
    if (!driver)
        return;
    if (isAwaiting(method, path)) {
        done(DriverResult::success());
        return;
    }
    if (started.elapsed() > ms) {
        done(DriverResult::failure(
            QStringLiteral("no %1 %2 waits for its answer (in flight: %3)")
                .arg(QString::fromLatin1(method), path,
                    requestsInFlight().isEmpty() ? QStringLiteral("none") : requestsInFlight())));
        return;
    }
    QTimer::singleShot(
        kPollMs, driver, [=] { waitUntilAwaiting(driver, method, path, started, ms, done); });
}

void waitUntilStill(QPointer<ScreenDriver> driver, ScreenDriver::Done done)
{
    if (!driver)
        return;
    if (!Motion::shared().isPlaying()) {
        done(DriverResult::success());
        return;
    }
    QTimer::singleShot(Motion::kIntervalMs, driver, [=] { waitUntilStill(driver, done); });
}

// The app's HTTP requests not answered yet, for a script's "settled": the first few by
// method and path (no query: it carries the session).
QString requestsInFlight()
{
    constexpr int kNamed = 3;
    const QList<Request*> requests = RequestsInFlight::all();
    QStringList named;
    for (const Request* r : requests.mid(0, kNamed))
        named.append(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(r->methodName()), r->url().path()));
    if (requests.size() > kNamed)
        named.append(QStringLiteral("and %1 more").arg(requests.size() - kNamed));
    return named.join(QStringLiteral(", "));
}

// The device's clock moved on: what a script's "later" sets.
class LaterClock final : public Clock
{
public:
    qint64 currentMs() const override { return QDateTime::currentMSecsSinceEpoch() + m_aheadMs; }
    void moveOn(qint64 ms) { m_aheadMs += ms; }

private:
    qint64 m_aheadMs = 0;
};

LaterClock& laterClock()
{
    static LaterClock clock;
    return clock;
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
    ScreenDriverSettle::registerProbe(QStringLiteral("requests in flight"), requestsInFlight);
    DriveMeeting::installCommands();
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
    // Screens without a route of their own (settings pages, composers) by class name,
    // pushed on the navigation stack in front: "push CLASS" or "push CLASS initWithX: N".
    ScreenDriver::registerCommand(QStringLiteral("push"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            NavigationStack* stack = AppMap::map()->navigator()->currentStack();
            const QStringList words = line.rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool numberRead = words.size() == 3;
            const qint64 argument = numberRead ? words.at(2).toLongLong(&numberRead) : 0;
            std::unique_ptr<Screen> made;
            if (words.size() == 1)
                made = AppMap::map()->createScreen(words.at(0));
            else if (numberRead)
                made = AppMap::map()->createScreen(words.at(0), words.at(1), argument);
            if (!made || !stack) {
                done(DriverResult::failure(
                    QStringLiteral("usage: push CLASS [initWithX: NUMBER] (a registered screen"
                                   " class, over a navigation stack)")));
                return;
            }
            const QPointer<Screen> screen(made.get());
            stack->push(std::move(made), true);
            QElapsedTimer started;
            started.start();
            waitUntilAppeared(&driver, screen, line.rest, started, std::move(done));
        });
    // Shakes the phone: the recording of --motion (else a built-in shake), or the
    // samples of FILE.
    ScreenDriver::registerCommand(QStringLiteral("shake"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            Motion& motion = Motion::shared();
            if (line.rest.isEmpty()) {
                motion.shake();
            } else {
                QString error;
                const auto samples = Motion::readSamples(line.rest, &error);
                if (!samples || samples->isEmpty()) {
                    done(DriverResult::failure(
                        QStringLiteral("shake: %1")
                            .arg(samples ? QStringLiteral("no samples") : error)));
                    return;
                }
                motion.play(*samples);
            }
            waitUntilStill(&driver, std::move(done));
        });
    // "asked URL [MS]": waits until the app was asked to open URL (a tap on a link or a
    // row), whether a screen answered or not.
    ScreenDriver::registerCommand(QStringLiteral("asked"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            QStringList words = line.rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool timed = words.size() == 2;
            const int ms = timed ? words.at(1).toInt(&timed) : 0;
            if (words.isEmpty() || words.size() > 2 || (words.size() == 2 && !timed)) {
                done(DriverResult::failure(QStringLiteral("usage: asked URL [MS]")));
                return;
            }
            QElapsedTimer started;
            started.start();
            waitUntilAsked(
                &driver, words.at(0), started, timed ? ms : kAskedWaitMs, std::move(done));
        });
    // "awaiting METHOD PATH [MS]": waits until a request METHOD to a URL path ending in
    // PATH has gone out and waits for its answer (e.g. to quit while it does).
    ScreenDriver::registerCommand(QStringLiteral("awaiting"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            const QStringList words = line.rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool timed = words.size() == 3;
            const int ms = timed ? words.at(2).toInt(&timed) : 0;
            if (words.size() < 2 || words.size() > 3 || (words.size() == 3 && !timed)) {
                done(DriverResult::failure(QStringLiteral("usage: awaiting METHOD PATH [MS]")));
                return;
            }
            QElapsedTimer started;
            started.start();
            waitUntilAwaiting(&driver, words.at(0).toLatin1(), words.at(1), started,
                timed ? ms : kAskedWaitMs, std::move(done));
        });
    // "absent TEXT": nothing on the window shows TEXT now (e.g. a closed banner's button).
    ScreenDriver::registerCommand(QStringLiteral("absent"),
        [](ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            if (line.rest.isEmpty()) {
                done(DriverResult::failure(QStringLiteral("usage: absent TEXT")));
                return;
            }
            done(driver.find(line.rest) ? DriverResult::failure(
                     QStringLiteral("\"%1\" shows (%2)").arg(line.rest, driver.describeWindow()))
                                        : DriverResult::success());
        });
    // Hours pass: the clock the app reads moves on by HOURS at once (waits already
    // running keep their own time). For what the app decides by the time of day or by
    // a stored time, e.g. a closed banner's return: "later 25".
    ScreenDriver::registerCommand(QStringLiteral("later"),
        [](ScreenDriver&, const ScreenDriver::CommandLine& line, ScreenDriver::Done done) {
            bool ok = false;
            const double hours = line.rest.toDouble(&ok);
            if (!ok || hours < 0) {
                done(DriverResult::failure(QStringLiteral("usage: later HOURS")));
                return;
            }
            laterClock().moveOn(qint64(hours * 3600 * 1000));
            Clock::setForTests(&laterClock());
            done(DriverResult::success());
        });
    // The return key of the focused field.
    ScreenDriver::registerCommand(QStringLiteral("return"),
        [](ScreenDriver&, const ScreenDriver::CommandLine&, ScreenDriver::Done done) {
            QWidget* target = QApplication::focusWidget();
            if (!target) {
                done(DriverResult::failure(QStringLiteral("no field has the focus")));
                return;
            }
            Keyboard::pressKey(target, Qt::Key_Return);
            done(DriverResult::success());
        });
}

ScreenDriver* AppDriving::startScript(const QString& path, QWidget* window, QObject* parent)
{
    auto* driver = new ScreenDriver(window, parent);
    // A journey fails on what a user would see as broken, not only on its own steps.
    driver->setStrict(true);
    const bool started = driver->runScriptFile(
        path, [](bool ok, int lineNumber, const QString& line, const QString& message) {
            // Line 0: what failed came after the last line, and the message says so.
            if (!ok && lineNumber > 0) {
                std::fprintf(stderr, "duv: drive: line %d: %s: %s\n", lineNumber, qPrintable(line),
                    qPrintable(message));
            } else if (!ok) {
                std::fprintf(stderr, "duv: drive: %s\n", qPrintable(message));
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
