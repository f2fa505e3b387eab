/*
 * Provides the shared fixture for the event list tests. SetUp fixes the member id, the time zone
 * and the location, and registers the event detail, composer and profile screens so that opening
 * one records a line in opened. It also routes the three events.cn.json paths to
 * ServedEvents::page. ServedEvents slices its events by the requested page number and size and
 * reports an @count; tests change its fields to make pages fail, shrink or report another count.
 * settle, runLine and keepScreenshot let tests wait for queued work, driver commands and
 * screenshots.
 */
#pragma once

// A member whose id is past 32 bits on a fake server that serves pages of events, in
// Beijing time at a fixed position, in a window with a navigation stack. The event,
// composer and phone-authentication screens are stand-ins that remember what opened
// them.

#include "content/eventlists/InstallEventLists.h"
#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXLocation.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/IcuDateFormat.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/list/InstallShellList.h"
#include "tests/content/square/ContentScreenFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <optional>

namespace eventliststest {

// Past 32 bits, so a truncated id shows.
constexpr qint64 kMe = (qint64(1) << 32) + 1001;
// Also past 32 bits, so the other member's path checks the whole id as well.
constexpr qint64 kOther = (qint64(1) << 33) + 7;
// Requests print the position with six decimals, as 39.904200 and 116.407400, which is what the
// nearby and home filters are checked against.
constexpr double kLat = 39.9042;
constexpr double kLon = 116.4074;
// 2026-06-01 12:00 in Beijing.
constexpr qint64 kJune1Noon = 1780286400000;
// The product is 86,400,000, below 2^31, so computing it in int does not overflow before it
// widens.
constexpr qint64 kDayMs = 24 * 3600 * 1000;

inline QJsonObject eventJson(qint64 id, qint64 startMs, const QString& body, double km = 0)
{
    // Each event ends one hour after it starts and was created a day before. The creator id is
    // 5000 + id % 100, so events 1 and 101 share creator 5001.
    QJsonObject event { { "id", id }, { "description", body }, { "startTime", startMs },
        { "endTime", startMs + 3600000 }, { "createTime", startMs - kDayMs }, { "fromClient", 4 },
        { "location", QJsonObject { { "city", QStringLiteral("北京市") } } },
        { "creator",
            QJsonObject { { "id", 5000 + id % 100 }, { "nickname", QStringLiteral("组织者") },
                { "gender", 1 } } } };
    // The default km of 0 leaves the distance key out, which the rows read as having no distance.
    if (km > 0)
        event.insert("distance", km);
    return event;
}

// Events served page by page ("pageNumber", "pageSize"), one event given bare.
struct ServedEvents
{
    // Kept in served order: index 0 is the first event of page 1.
    QList<QJsonObject> events;
    // Every page number asked, failing ones included, in the order asked.
    QList<int> pagesAsked;
    QSet<int> failing; // pages that fail once
    std::optional<QJsonValue> count; // the "@count" sent; the number of events when unset
    int ownPageSize = 0; // the server's own page size whatever is asked (0: as asked)

    // Page p of size s covers events [(p-1)*s, p*s). For example, page 2 of 25 with 40 events
    // gives indices 25 to 39, and a page past the end gives no items. The slice is computed in
    // qsizetype so the product does not overflow int.
    FakeServerReply page(const FakeServerRequest& request)
    {
        const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = ownPageSize > 0
            ? ownPageSize
            : request.queryValue(QStringLiteral("pageSize")).toInt();
        pagesAsked << page;
        // QSet::remove is true only if the page was still listed, so each listed page fails once
        // and answers normally when asked again.
        if (failing.remove(page))
            return FakeServerReply::error(500, 1001);
        QJsonArray items;
        for (qsizetype i = qsizetype(page - 1) * size;
             i < qsizetype(page) * size && i < events.size(); ++i)
            items.append(events.at(i));
        // @count is the current number of events unless a test set count. It is computed at answer
        // time, so prepending an event raises it for later pages.
        QJsonObject body { { "@count", count.value_or(QJsonValue(events.size())) } };
        // One item is sent as a bare object, several as an array, and none leaves out the event
        // key.
        if (items.size() == 1)
            body.insert("event", items.first());
        else if (!items.isEmpty())
            body.insert("event", items);
        return FakeServerReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
};

class EventListsTest : public contenttest::ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        AppAccount::account().setId(kMe);
        IcuDateFormat::setDefaultTimeZone("Asia/Shanghai");
        installShellList();
        installShellAlerts();
        auto location = std::make_shared<QXLocation>();
        location->setLatitude(kLat);
        location->setLongitude(kLon);
        QXLocationManager::sharedLocationManager().setLatestLocation(location);
        // Row taps that open a URL go through AppMap, so the screens registered below are reached
        // by taps too.
        TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });
        installEventLists();
        AppMap* map = AppMap::map();
        // The detail and profile factories only record "event <id>" or "user <id>" and return
        // null, so no screen is pushed. The composer factory returns a titled screen so tests can
        // see it on top.
        map->registerScreen(QStringLiteral("ActivityDetailViewController"),
            QStringLiteral("initWithActivityId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                opened << QStringLiteral("event %1").arg(id);
                return nullptr;
            });
        map->registerScreen(
            QStringLiteral("ActivityComposeController"), [this](qint64) -> std::unique_ptr<Screen> {
                opened << QStringLiteral("composer");
                auto composer = std::make_unique<Screen>();
                composer->setTitle(QStringLiteral("发起活动"));
                return composer;
            });
        map->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                opened << QStringLiteral("user %1").arg(id);
                return nullptr;
            });
        // All three list paths share one handler, so every list kind reads the same served events
        // and page log.
        for (const QString& path : { QStringLiteral("users/%1/events.cn.json").arg(kMe),
                 QStringLiteral("users/%1/events.cn.json").arg(kOther),
                 QStringLiteral("events.cn.json") }) {
            server.route("GET", path,
                [this](const FakeServerRequest& request) { return served.page(request); });
        }
    }

    void TearDown() override
    {
        // Screens are closed first, then the static settings SetUp changed (URL opener, location
        // and default time zone) go back to their defaults, so nothing carries into the next test.
        AppMap::map()->navigator()->closeAllScreens();
        TableViewDelegate::setUrlOpener({});
        QXLocationManager::resetForTests();
        IcuDateFormat::setDefaultTimeZone({});
        ContentScreenFixture::TearDown();
    }

    static void settle()
    {
        // processEvents does not deliver DeferredDelete events, so they are sent explicitly. Ten
        // rounds give work queued by earlier work time to run.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    DriverResult runLine(const QString& line)
    {
        std::optional<DriverResult> result;
        driver->run(line, [&](const DriverResult& r) { result = r; });
        // Waits up to eight seconds for the driver's callback. On timeout the expectation fails
        // and a "no answer" failure is returned, so the caller's ok check fails too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 8000)) << qPrintable(line);
        return result.value_or(DriverResult::failure(QStringLiteral("no answer")));
    }

    /// Saves the window for a person to look at when DUV_SCREENSHOT_DIR is set.
    void keepScreenshot(const QString& name)
    {
        // Settling first makes the grab show the latest layout. Without DUV_SCREENSHOT_DIR nothing
        // is written and nothing is checked.
        settle();
        const QString dir = qEnvironmentVariable("DUV_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(window->grabPng(QDir(dir).filePath(name)));
        }
    }

    // A fresh copy for each test. Tests change it before or after opening a screen to shape the
    // next answer.
    ServedEvents served;
};

} // namespace eventliststest
