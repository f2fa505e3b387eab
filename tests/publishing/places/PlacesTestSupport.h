/*
 * SetUp builds everything on top of the server fixture: the style sheets, the alerts, the location
 * provider, a navigation stack in a visible window and a driver on that window. TearDown takes it
 * down in reverse order. The helpers answer place searches from fixture files, count and find
 * those searches in the server's log, and run driver script lines synchronously.
 */
#pragma once

#include "core/location/QXLocationManager.h"
#include "platform/device/FixedLocationProvider.h"
#include "platform/kit/Animator.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXPublishStyles.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/ServerTestFixture.h"
#include "tests/support/LaterReply.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>
#include <optional>

// A signed-in member in a shown phone window, the maps place search answered by the
// fake server from the fixture replies, instant animations and a fixed device position.
class PlacesTest : public ServerTestFixture
{
protected:
    static inline const QString kSearchPath = QStringLiteral("/maps/api/place/search/json");
    static constexpr double kLat = 39.9042;
    static constexpr double kLon = 116.4074;

    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // A time scale of 0 makes every animation finish at once. Tests that need motion raise it
        // and restore it themselves.
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        QXPublishStyles::install();
        installShellAlerts();
        // The factory hands each location manager a provider fixed at kLat and kLon, so searches
        // carry a known position.
        QXLocationManager::setProviderFactory([] { return new FixedLocationProvider(kLat, kLon); });
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window = std::make_unique<Window>();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        driver = std::make_unique<ScreenDriver>(window.get());
    }

    void TearDown() override
    {
        // The driver goes before the window it points at. Modal screens are dismissed before the
        // window is destroyed.
        driver.reset();
        if (window)
            ModalPresenter::forWindow(window.get())->dismissAll();
        window.reset();
        // Flushes the deferred deletes left by the dismissals before the global managers are
        // reset.
        settle();
        QXAlertViewManager::resetForTests();
        QXLocationManager::resetForTests();
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    static QByteArray fixture(const char* name)
    {
        QFile file(QStringLiteral(DUV_FIXTURES_DIR "/services/") + QString::fromLatin1(name));
        // A missing or unreadable fixture yields an empty array instead of failing here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void answerPlaces(const char* name, int status = 200)
    {
        // The route replaces the previous one for this path, so a test can change the answer
        // between searches.
        server.route("GET", kSearchPath, FakeServerReply::json(fixture(name), status));
    }

    [[nodiscard]] int placeSearches() const
    {
        int count = 0;
        for (const FakeServerRequest& request : server.requests())
            count += request.path == kSearchPath ? 1 : 0;
        return count;
    }

    static void settle()
    {
        // Ten rounds of event processing with deferred deletes, so that chains of posted events
        // and deleteLater calls run out.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    DriverResult runLine(const QString& line)
    {
        std::optional<DriverResult> result;
        // The callback may come later, so the result is polled for up to 8 seconds. A timeout
        // fails the expectation and returns a "no answer" failure instead of throwing.
        driver->run(line, [&](const DriverResult& r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 8000)) << qPrintable(line);
        return result.value_or(DriverResult::failure(QStringLiteral("no answer")));
    }

    /// The last place search the fake server answered.
    [[nodiscard]] FakeServerRequest lastPlaceSearch() const
    {
        // The log is walked newest first. A default-constructed request, with an empty path, comes
        // back when no search was made.
        for (auto it = server.requests().crbegin(); it != server.requests().crend(); ++it) {
            if (it->path == kSearchPath)
                return *it;
        }
        return {};
    }

    /// Taps the middle of `widget` as a finger would.
    DriverResult tapWidget(const QWidget* widget)
    {
        // The centre is mapped into window coordinates for the driver's tapat command.
        const QPoint centre = widget->mapTo(window.get(), widget->rect().center());
        return runLine(QStringLiteral("tapat %1 %2").arg(centre.x()).arg(centre.y()));
    }

    /// Saves the window for a person to look at when DUV_SCREENSHOT_DIR is set.
    void keepScreenshot(const QString& name)
    {
        settle();
        // Screenshots are written only when the directory variable is set. A failed grab then
        // fails the test.
        const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(window->grabPng(QDir(dir).filePath(name)));
        }
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<ScreenDriver> driver;
    Screen* root = nullptr;
    NavigationStack* stack = nullptr;
};
