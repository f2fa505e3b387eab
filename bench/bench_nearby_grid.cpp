// The nearby grid with 500 users, scrolled offscreen: the time of one frame (a new
// offset: rows of tiles recycled, refilled and placed), drawn as the screen would show
// it. The users come from a loopback server in one reply, so the grid holds what a
// member who paged through all of them would hold.
#include "bench/support/WidgetBenchMain.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXLocation.h"
#include "core/server/QXBaseRequestHandler.h"
#include "people/nearby/NearByUserSource.h"
#include "people/nearby/QXThumbsDataSource.h"
#include "people/nearby/QXThumbsViewDragRefreshDelegate.h"
#include "platform/framework/table/TableView.h"
#include "tools/fakeserver/FakeServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kUsers = 500;
constexpr int kStep = 7; // points per frame, a brisk finger

// All 500 users come in one reply, so a single load fills the source. Distances rise by 0.05 per
// user, from 0.05 to 25. The gender field follows i % 3 == 2 ? 2 : i % 2, so i = 0 to 5 give 0, 1,
// 2, 1, 0, 2.
QByteArray allUsers()
{
    QJsonArray users;
    for (int i = 0; i < kUsers; ++i) {
        users.append(QJsonObject { { QStringLiteral("id"), 5000 + i },
            { QStringLiteral("nickname"), QStringLiteral("用户%1").arg(i) },
            { QStringLiteral("gender"), i % 3 == 2 ? 2 : i % 2 },
            { QStringLiteral("distance"), 0.05 * (i + 1) } });
    }
    return QJsonDocument(
        QJsonObject { { QStringLiteral("@count"), kUsers }, { QStringLiteral("user"), users } })
        .toJson(QJsonDocument::Compact);
}

struct NearbyGrid
{
    FakeServer server;
    // The user source is handed to `dataSource` on the next line.
    NearByUserSource* source = new NearByUserSource(2);
    QXThumbsDataSource dataSource { source, nullptr };
    QXThumbsViewDragRefreshDelegate delegate { nullptr };
    TableView table;
    qreal y = 0;

    // Order matters here. The server listens before its URL is read, and the URL provider and
    // current location are set before the load is issued. The load is polled in 50 ms slices for
    // up to 10 s, and any count other than 500 is fatal.
    NearbyGrid()
    {
        if (!server.listen())
            qFatal("no port for the bench server");
        server.route("GET", QStringLiteral("users.cn.json"), FakeServerReply::json(allUsers()));
        const QString base = server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        auto here = std::make_shared<QXLocation>();
        here->setLatitude(39.9087);
        here->setLongitude(116.3975);
        QXLocationManager::sharedLocationManager().setLatestLocation(here);

        source->load(RequestModel::kCachePolicyNetwork, false);
        QElapsedTimer waited;
        waited.start();
        while (source->isLoading() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (source->users().size() != kUsers)
            qFatal("the bench server's users did not arrive");

        // The row height is fixed at 79 in a 416-tall view. `dataSource` is told that the model
        // loaded before `reloadData`, so the table reads rows that are already built.
        table.resize(320, 416);
        table.setRowHeight(79);
        table.setDelegate(&delegate);
        table.setDataSource(&dataSource);
        dataSource.tableViewDidLoadModel(&table);
        table.reloadData();
    }

    // Clears the provider so that the lambda holding this server's URL does not outlive the
    // server.
    ~NearbyGrid() { QXBaseRequestHandler::setBaseUrlProvider({}); }

    // Each frame moves 7 points down. Once the offset passes the maximum, it wraps to 0, so a long
    // run keeps cycling through the grid instead of resting at the bottom.
    void nextFrame()
    {
        y += kStep;
        if (y > table.maximumContentOffsetY())
            y = 0;
        table.setContentOffset(QPointF(0, y));
    }
};

// Only the offset change and the row work it triggers are timed.
void BM_NearbyGridScrollFrame(benchmark::State& state)
{
    NearbyGrid grid;
    for (auto _ : state)
        grid.nextFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearbyGridScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_NearbyGridScrollFrameDrawn(benchmark::State& state)
{
    NearbyGrid grid;
    // One image is reused by every frame. A fresh painter each iteration finishes its drawing when
    // it goes out of scope at the end of the loop body.
    QImage frame(320, 416, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        grid.nextFrame();
        QPainter painter(&frame);
        grid.table.render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NearbyGridScrollFrameDrawn)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
