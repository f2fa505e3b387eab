// The events pages over 200 events on the loopback server. The main page: from the tap
// (the screen made and pushed) to its rows drawn, its one reply carrying all 200 events
// split over the three kinds. The friends' list of the same 200 events: its first page
// from tap to drawn rows, then all eight pages read and the table scrolled a frame at a
// time (rows recycled, refilled and placed), with and without drawing.
#include "bench/support/WidgetBenchMain.h"
#include "content/eventlists/ActivitiesListModel.h"
#include "content/eventlists/ActivitiesListViewController.h"
#include "content/eventlists/MainActivityViewController.h"
#include "core/app/AppAccount.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/Window.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tools/fakeserver/FakeServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The member id setUp signs in as; it is also part of the main page's route path, so the two must
// match or the main page request hits no route.
constexpr qint64 kMe = 1001;
// Total events served; split by i % 3, the main page gets 67 own, 67 friends' and 66 nearby
// events, and every list page reports this number as its @count.
constexpr int kEvents = 200;
// Upper bound for one page load in waitForRows; a slower load makes the benchmark skip rather than
// hang.
constexpr int kTimeoutMs = 10000;
constexpr int kStep = 7; // points per frame, a brisk finger
// Fixed base for every timestamp in epoch milliseconds, so each run sends the same bytes.
constexpr qint64 kStart = 1780286400000; // 2026-06-01 12:00 Beijing
constexpr qint64 kHourMs = 3600000;

// Builds event i deterministically: the same i always gives the same JSON. Only i % 3 == 1 gets
// the long description, and those are exactly the main page's friends' kind. Start times step back
// 7 hours per index (event 10 starts 70 hours before kStart), and creators cycle over 40 ids, so
// creators repeat.
QJsonObject event(int i)
{
    const QString words = i % 3 == 1
        ? QStringLiteral("周六一起去景山看日落，带上相机和零食，六点在东门集合。")
        : QStringLiteral("读书会第%1期").arg(i);
    return { { "id", 7000 + i }, { "description", words },
        { "startTime", kStart - qint64(i) * 7 * kHourMs }, { "endTime", kStart + kHourMs },
        { "createTime", kStart - 48 * kHourMs }, { "fromClient", i % 7 },
        { "distance", 0.3 + i * 0.17 }, { "commentsSize", i % 5 },
        { "location", QJsonObject { { "city", QStringLiteral("北京市") } } },
        { "creator",
            QJsonObject { { "id", 2000 + i % 40 }, { "nickname", QStringLiteral("咕友%1").arg(i) },
                { "gender", i % 2 } } } };
}

// Serialises once up front, so a request's reply is ready bytes and no JSON encoding lands in the
// timed part.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The loopback server with the main page and the list's pages, made once per run.
class EventServer
{
public:
    // Routes are registered before listen(), and the base URL is taken only after listen() has
    // picked the address.
    EventServer()
    {
        // Index i % 3 picks the kind: 0 own, 1 friends', 2 nearby.
        QJsonArray kinds[3];
        for (int i = 0; i < kEvents; ++i)
            kinds[i % 3].append(event(i));
        m_server.route("GET", QStringLiteral("compound/eventMainPage/%1/events.cn.json").arg(kMe),
            FakeServerReply::json(compact({ { "selfEvents", QJsonObject { { "event", kinds[0] } } },
                { "friendsEvents", QJsonObject { { "event", kinds[1] } } },
                { "nearbyEvents", QJsonObject { { "event", kinds[2] } } } })));
        const int size = ActivitiesListModel::kPageSize;
        // Makes ceil(kEvents / size) pages, the last holding the remainder; the inner bound stops
        // at kEvents so no page runs past event 199.
        for (int page = 0; page * size < kEvents; ++page) {
            QJsonArray items;
            for (int i = page * size; i < kEvents && i < (page + 1) * size; ++i)
                items.append(event(i));
            m_pages << compact({ { "@count", kEvents }, { "event", items } });
        }
        // pageNumber is 1-based; a missing or unparsable value gives 0, and any out-of-range page
        // gets a count with no events.
        m_server.route("GET", QStringLiteral("events.cn.json"), [this](const FakeServerRequest& r) {
            const int page = r.queryValue(QStringLiteral("pageNumber")).toInt();
            if (page < 1 || page > m_pages.size())
                return FakeServerReply::json(R"({"@count":200})");
            return FakeServerReply::json(m_pages.at(page - 1));
        });
        // A failed listen is only recorded; callers check ready() and skip the benchmark.
        m_ready = m_server.listen();
        const QString base = m_server.baseUrl();
        // The URL is captured by value, so the provider keeps no reference into this object.
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
    }

    // Clears the provider so no request made after this server is gone is sent to its address.
    ~EventServer() { QXBaseRequestHandler::setBaseUrlProvider({}); }

    [[nodiscard]] bool ready() const { return m_ready; }

private:
    FakeServer m_server;
    QList<QByteArray> m_pages;
    bool m_ready = false;
};

// Pumps the event loop until the model has finished loading and the screen shows its rows. Each
// pass waits at most about 5 ms, so the timeout is checked often. The result is false on timeout
// or on a model error.
bool waitForRows(TableScreen* screen)
{
    QElapsedTimer waited;
    waited.start();
    while (!(screen->model() && screen->model()->isLoaded() && !screen->model()->isLoading()
        && screen->viewState() == TableScreen::ViewState::Showing)) {
        if (waited.hasExpired(kTimeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return !screen->model()->hasError();
}

// A shown phone window with a stack the pages are pushed on.
class Scene
{
public:
    Scene()
    {
        // A plain root screen under the pushed pages, so close() can pop back to it.
        m_stack = new NavigationStack(std::make_unique<Screen>());
        m_window.setRootScreen(m_stack);
        m_window.makeKeyAndVisible();
    }

    // Pushes `screen`, waits for its rows and draws the window.
    bool openAndDraw(std::unique_ptr<TableScreen> made)
    {
        // Keeps a plain pointer before ownership moves into the stack.
        TableScreen* screen = made.get();
        m_stack->push(std::move(made), false);
        if (!waitForRows(screen))
            return false;
        // Grabbing the window forces a paint, so drawing is part of the measured time; a null
        // image counts as failure.
        m_frame = m_window.grabImage();
        return !m_frame.isNull();
    }

    void close()
    {
        m_stack->popToRoot(false);
        QCoreApplication::processEvents();
        // processEvents does not run deleteLater deletions, so the popped screen is freed here,
        // before the next push.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    Window m_window;
    NavigationStack* m_stack = nullptr;
    QImage m_frame;
};

// A fresh server and scene live for the whole benchmark. Each timed iteration covers push, load
// and draw only; closing is left out of the timing.
template <class Make> void openToDrawn(benchmark::State& state, Make make)
{
    EventServer server;
    if (!server.ready()) {
        state.SkipWithError("no loopback server");
        return;
    }
    Scene scene;
    // Once untimed: the first open pays for fonts, styles and templates.
    if (!scene.openAndDraw(make())) {
        state.SkipWithError("the page did not load");
        return;
    }
    scene.close();
    // make() builds a new screen each time, so its construction is timed too.
    for (auto _ : state) {
        if (!scene.openAndDraw(make())) {
            state.SkipWithError("the page did not load");
            return;
        }
        state.PauseTiming();
        scene.close();
        state.ResumeTiming();
    }
}

void BM_EventsMainPageTapToDrawnRows(benchmark::State& state)
{
    openToDrawn(state, [] { return std::make_unique<MainActivityViewController>(); });
}
BENCHMARK(BM_EventsMainPageTapToDrawnRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EventListTapToDrawnRows(benchmark::State& state)
{
    openToDrawn(state, [] {
        return ActivitiesListViewController::initWithActivityType(QXActivityListTypes::kFriends);
    });
}
BENCHMARK(BM_EventListTapToDrawnRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The friends' list with all 200 events read, scrolled a frame at a time.
void scroll(benchmark::State& state, bool drawn)
{
    EventServer server;
    Scene scene;
    std::unique_ptr<ActivitiesListViewController> made
        = ActivitiesListViewController::initWithActivityType(QXActivityListTypes::kFriends);
    ActivitiesListViewController* list = made.get();
    // The scene is built before the server check, but nothing is pushed unless the server listens.
    if (!server.ready() || !scene.openAndDraw(std::move(made))) {
        state.SkipWithError("the list did not load");
        return;
    }
    RequestModel* model = list->model();
    // Loads until the model reports no more pages, waiting for each page to arrive.
    while (model->hasMore()) {
        model->load(RequestModel::kCachePolicyNetwork, true);
        if (!waitForRows(list)) {
            state.SkipWithError("a page did not load");
            return;
        }
    }
    TableView* table = list->tableView();
    // One image, reused every frame and not cleared, so only rendering is timed, not allocation.
    QImage frame(table->size(), QImage::Format_ARGB32_Premultiplied);
    qreal y = 0;
    for (auto _ : state) {
        // The offset wraps at the bottom: with a maximum of 100, frames go 7, 14, …, 98, then 105
        // > 100 resets to 0, so the benchmark never runs off the end.
        y += kStep;
        if (y > table->maximumContentOffsetY())
            y = 0;
        table->setContentOffset(QPointF(0, y));
        // Frees the parts of recycled rows, as the event loop would between frames.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (drawn) {
            // The painter is scoped to the iteration, so painting ends each frame.
            QPainter painter(&frame);
            table->render(&painter);
        }
    }
    // Reported after the loop as a check that all pages arrived, which is 200 when the pages cover
    // kEvents.
    state.counters["events"]
        = double(qobject_cast<ActivitiesListModel*>(model)->activitiesList().size());
    state.counters["sections"] = table->numberOfSections();
    state.SetItemsProcessed(state.iterations());
}

void BM_EventListScrollFrame(benchmark::State& state)
{
    scroll(state, false);
}
BENCHMARK(BM_EventListScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_EventListScrollFrameDrawn(benchmark::State& state)
{
    scroll(state, true);
}
BENCHMARK(BM_EventListScrollFrameDrawn)->Unit(benchmark::kMicrosecond);

void setUp()
{
    // A time scale of 0 makes pushes and pops finish at once, so no animation time is measured.
    Animator::setTimeScale(0);
    AppAccount::account().setType(QXAccountTypeOwn);
    // Must equal kMe, which the main page route uses.
    AppAccount::account().setId(kMe);
    AppAccount::account().setBackendToken(QStringLiteral("bench"));
    QXDefaultStyleSheet::install();
    installShellList();
}

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setUp);
}
