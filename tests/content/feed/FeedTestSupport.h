/*
 * Fixture for feed-list screen tests over the fake server. SetUp installs the style sheet and
 * shell list, sets a location and serves 60 notices. It also sets a row maker and a URL opener,
 * loads the route table with the feed and a profile route, and gives the navigator a visible
 * window. TearDown closes the screens, drops the window, flushes deferred deletes and clears the
 * static row maker, URL opener and banner maker. Tests change stream, failing, noRowTypes,
 * repeatOnLaterPages or singleAsObject, which the route reads at every request, and then call
 * openList and loadMore. They read back what the server was asked through feedRequests and
 * pagesAsked.
 */
#pragma once

// The feed screens over a fake server that keeps a stream of notices, answers pages of
// any size anchored by "createTime", can repeat a notice on the next page and fails
// the pages it is told to fail. Rows are made by a small stand-in template; the
// profile and photo routes open stand-ins that remember what they were opened with.

#include "content/feed/FeedListDataSource.h"
#include "content/feed/FeedListViewController.h"
#include "content/feed/InstallFeed.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXLocation.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableView.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Window.h"
#include "shell/list/InstallShellList.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/ServerTestFixture.h"
#include "tests/platform/kit/TouchTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTest>

namespace feedtest {

// Upper bound for waitUntilIdle: a model still loading after 5 seconds makes the wait return
// false.
constexpr int kWaitMs = 5000;
// Id of the first notice in the stream; serve(60) gives ids 5001 to 5060 in stream order.
constexpr qint64 kFirstId = 5001;
// Sent as every page's createTime. notice(id) dates each notice at kAnchor - id * 1000, so a
// higher id is older and the stream runs newest first.
constexpr qint64 kAnchor = 1700000000123;

// Screen returned by the profile route. Its id is the value the route was opened with, so a test
// can check which user a tapped row led to.
class RouteStandIn final : public Screen
{
public:
    explicit RouteStandIn(qint64 id)
        : id(id)
    { }
    const qint64 id;
};

// A notice of the stream: its id, type and the sender's id.
inline QJsonObject notice(qint64 id, int type = 4)
{
    // The sender cycles through seven ids, 3000 to 3006. Notice 5001 gives 5001 % 7 = 3, so sender
    // 3003 with nickname 用户3003, and its medium id is 105001.
    const qint64 sender = 3000 + id % 7;
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("type"), type },
        { QStringLiteral("createTime"), kAnchor - id * 1000 },
        { QStringLiteral("sender"),
            QJsonObject { { QStringLiteral("id"), sender },
                { QStringLiteral("nickname"), QStringLiteral("用户%1").arg(sender) } } },
        { QStringLiteral("medium"),
            QJsonObject { { QStringLiteral("id"), id + 100000 },
                { QStringLiteral("mediumType"), 1 },
                { QStringLiteral("body"), QStringLiteral("第%1条").arg(id) } } } };
}

class FeedScreenTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // Time scale 0 holds for the whole test; TearDown sets 1 again.
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        installShellList();
        // Stored as the shared manager's latest location before any feed screen opens.
        here(39.9139, 116.4109);
        // Sixty notices, so any page size under 60 needs more than one page; with pageSize 20 the
        // stream fills exactly three.
        serve(60);
        // A row per notice: the sender's name; the row opens the sender's profile.
        FeedListDataSource::setRowMaker([this](const QXNotifyPtr& notify) {
            if (noRowTypes.contains(notify->type()))
                return QXNotifyTableViewItemPtr();
            return QXNotifyTableViewItem::itemWithObject(notify,
                StyledText::fromPlainText(notify->sender()->nickname()),
                QStringLiteral("qx://user/%1").arg(notify->sender()->id()));
        });

        AppMap::map()->loadMap();
        // As the app does: a linked row opens its URL through the route table.
        TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });
        installFeed();
        // Each open of the profile route makes a new RouteStandIn and appends a guarded pointer to
        // it to profiles.
        AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) { return standIn(id, profiles); });
        window = std::make_unique<Window>();
        // The navigator is given the window before openList opens any screen.
        AppMap::map()->navigator()->setWindow(window.get());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // Screens close while the window still exists. The DeferredDelete flush then runs
        // deletions posted during the close, before the hooks and the server go.
        AppMap::map()->navigator()->closeAllScreens();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The row maker captures the fixture, so it must not reach the next test; a banner maker
        // set by a test is cleared here too.
        FeedListDataSource::setRowMaker({});
        TableViewDelegate::setUrlOpener({});
        FeedListViewController::setBannerMaker({});
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    static void here(double latitude, double longitude)
    {
        auto location = std::make_shared<QXLocation>();
        location->setLatitude(latitude);
        location->setLongitude(longitude);
        QXLocationManager::sharedLocationManager().setLatestLocation(location);
    }

    // A stream of `count` notices, newest first, at GET activitiesV3_1.cn.json.
    void serve(int count)
    {
        stream.clear();
        for (int i = 0; i < count; ++i)
            stream.append(notice(kFirstId + i));
        // The lambda reads failing and stream at each request. A page number in failing is
        // answered once with error 500, code 1001, and then removed, so asking for that page again
        // serves it.
        server.route(
            "GET", QStringLiteral("activitiesV3_1.cn.json"), [this](const FakeServerRequest& r) {
                const int page = r.queryValue(QStringLiteral("pageNumber")).toInt();
                if (failing.contains(page)) {
                    failing.remove(page);
                    return FakeServerReply::error(500, 1001);
                }
                return FakeServerReply::json(pageBody(r));
            });
    }

    // Items start at index (page - 1) * size, moved back by repeatOnLaterPages after page 1. With
    // size 20 and repeatOnLaterPages 1, page 2 starts at index 19, so notice 5020 ends page 1 and
    // also opens page 2. @count is the whole stream's length.
    QByteArray pageBody(const FakeServerRequest& request) const
    {
        const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = request.queryValue(QStringLiteral("pageSize")).toInt();
        QJsonArray items;
        // A notice of the page before may come again at the top of a later page.
        const int first = (page - 1) * size - (page > 1 ? repeatOnLaterPages : 0);
        // Stops at the stream's end, so the last page can be short, and a page past the end has no
        // items and no activity key.
        for (int i = first; i < first + size && i < stream.size(); ++i)
            items.append(stream.at(i));
        QJsonObject body { { QStringLiteral("@count"), stream.size() },
            { QStringLiteral("createTime"), kAnchor } };
        // A one-item page goes as a bare object unless singleAsObject is false; more items go as
        // an array.
        if (items.size() == 1 && singleAsObject)
            body.insert(QStringLiteral("activity"), items.first());
        else if (!items.isEmpty())
            body.insert(QStringLiteral("activity"), items);
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }

    // Requests to the feed path, in the order the server recorded them.
    QList<FakeServerRequest> feedRequests() const
    {
        QList<FakeServerRequest> list;
        for (const FakeServerRequest& request : server.requests()) {
            if (request.path.endsWith(QStringLiteral("activitiesV3_1.cn.json")))
                list.append(request);
        }
        return list;
    }

    // Page numbers as sent, e.g. {"1", "2"} after the first page and one load more.
    QStringList pagesAsked() const
    {
        QStringList pages;
        for (const FakeServerRequest& request : feedRequests())
            pages << request.queryValue(QStringLiteral("pageNumber"));
        return pages;
    }

    // Fails the expectation and returns null when the URL does not give a FeedListViewController.
    // Otherwise it settles events, waits until the model stops loading, and settles again so the
    // table shows the first page.
    FeedListViewController* openList(int type = 0)
    {
        auto* list = qobject_cast<FeedListViewController*>(
            AppMap::map()->openUrl(QStringLiteral("qx://main/feeds/%1").arg(type), false));
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        settle();
        EXPECT_TRUE(waitUntilIdle(list->model()));
        settle();
        return list;
    }

    static int rows(FeedListViewController* list)
    {
        return list->tableView()->numberOfRowsInSection(0);
    }

    static TableItemPtr rowAt(FeedListViewController* list, int row)
    {
        return list->dataSource()->objectForRowAtIndexPath({ 0, row });
    }

    // True only when the last row is a TableMoreButtonItem reading "更多"; an empty table gives
    // false.
    static bool endsWithMore(FeedListViewController* list)
    {
        const int count = rows(list);
        const auto more = count
            ? std::dynamic_pointer_cast<TableMoreButtonItem>(rowAt(list, count - 1))
            : nullptr;
        return more && more->text() == QStringLiteral("更多");
    }

    // Taps the last row, which is the more row only when endsWithMore holds; then waits for that
    // page and settles.
    void loadMore(FeedListViewController* list)
    {
        tapRow(list->tableView(), rows(list) - 1);
        EXPECT_TRUE(waitUntilIdle(list->model()));
        settle();
    }

    // A null model keeps the condition false, so the wait runs the full kWaitMs and returns false.
    static bool waitUntilIdle(RequestModel* model)
    {
        return QTest::qWaitFor([model] { return model && !model->isLoading(); }, kWaitMs);
    }

    // Three rounds, so events posted while handling one round also run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static void tapRow(TableView* table, int row)
    {
        // Scrolls without animation first so the row is on screen. The row rect is in content
        // coordinates, and subtracting the content offset gives the point in the table.
        table->scrollToRowAtIndexPath({ 0, row }, TableView::ScrollPosition::None, false);
        touch::tap(
            table, table->rectForRowAtIndexPath({ 0, row }).center() - table->contentOffset());
        settle();
    }

    std::unique_ptr<Window> window;
    // QPointer entries turn null when their screen is deleted.
    QList<QPointer<RouteStandIn>> profiles;
    QList<QJsonObject> stream;
    // Page numbers the route fails, once each.
    QSet<int> failing;
    QSet<int> noRowTypes;
    // How many notices from the end of the previous page open each later page.
    int repeatOnLaterPages = 0;
    // When false, a one-item page is sent as a one-element array.
    bool singleAsObject = true;

private:
    static std::unique_ptr<Screen> standIn(qint64 id, QList<QPointer<RouteStandIn>>& list)
    {
        auto screen = std::make_unique<RouteStandIn>(id);
        // Records the screen before ownership passes to the caller.
        list.append(screen.get());
        return screen;
    }
};

} // namespace feedtest
