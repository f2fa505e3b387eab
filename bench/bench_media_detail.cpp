// A medium with 1,000 comments on the loopback server, read as its detail screen reads
// them: the medium, then its comments 25 a page to the last one, the rows rebuilt from
// the model after every page (the comment rows made by their template). Then scrolling
// the table that shows all of them: the time of one frame (a new offset: rows recycled,
// refilled and placed), with and without drawing the table into an image.
#include "bench/support/WidgetBenchMain.h"
#include "content/detail/MediaDetailDataSource.h"
#include "content/detail/MediaDetailModel.h"
#include "core/app/AppAccount.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/framework/table/TableView.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"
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

constexpr qint64 kMedium = 77;
constexpr int kComments = 1000;
constexpr int kTimeoutMs = 10000;
constexpr int kStep = 7; // points per frame, a brisk finger

QJsonObject user(qint64 id)
{
    return { { "id", id }, { "nickname", QStringLiteral("咕友%1").arg(id) },
        { "gender", int(id % 2) } };
}

QJsonObject comment(int i)
{
    const QString words = i % 3 == 1
        ? QStringLiteral("照片拍得真好，光线和构图都很舒服，下次一起去。").repeated(2)
        : QStringLiteral("好看 %1").arg(i);
    QJsonObject made { { "id", i + 1 }, { "bodyV3_1", words }, { "creator", user(2000 + i % 40) },
        { "fromClient", i % 7 }, { "createTime", 1700000000000LL - i * 60000LL } };
    if (i % 5 == 0) {
        made.insert("replyUser", user(3000 + i % 30));
        made.insert("replyBody", QStringLiteral("谢谢大家"));
    }
    return made;
}

// The loopback server with the medium and its pages, made once.
class CommentServer
{
public:
    CommentServer()
    {
        const QJsonObject medium { { "id", kMedium }, { "mediumType", 1 },
            { "description", QStringLiteral("周末的湖边") },
            { "urlV3_1", QStringLiteral("/media/photo-77.jpg") }, { "creator", user(1500) } };
        m_server.route("GET", QStringLiteral("media/%1.cn.json").arg(kMedium),
            FakeServerReply::json(QJsonDocument(medium).toJson(QJsonDocument::Compact)));
        const int size = MediaDetailModel::kPageSize;
        for (int page = 0; page * size < kComments; ++page) {
            QJsonArray items;
            for (int i = page * size; i < kComments && i < (page + 1) * size; ++i)
                items.append(comment(kComments - 1 - i));
            m_pages << QJsonDocument(QJsonObject { { "@count", kComments }, { "comment", items } })
                           .toJson(QJsonDocument::Compact);
        }
        m_server.route("GET", QStringLiteral("media/%1/comments.cn.json").arg(kMedium),
            [this](const FakeServerRequest& request) {
                const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
                if (page < 1 || page > m_pages.size())
                    return FakeServerReply::json(R"({"@count":1000,"comment":[]})");
                return FakeServerReply::json(m_pages.at(page - 1));
            });
        m_ready = m_server.listen();
        const QString base = m_server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
    }

    ~CommentServer() { QXBaseRequestHandler::setBaseUrlProvider({}); }

    [[nodiscard]] bool ready() const { return m_ready; }

private:
    FakeServer m_server;
    QList<QByteArray> m_pages;
    bool m_ready = false;
};

// Waits for the model's load; false on a time-out or a failure.
bool settle(MediaDetailModel* model)
{
    QElapsedTimer waited;
    waited.start();
    while (model->isLoading()) {
        if (waited.hasExpired(kTimeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return !model->hasError();
}

// A detail's data source loaded as the screen loads it; the rows rebuilt after each step.
struct Detail
{
    std::unique_ptr<MediaDetailDataSource> source
        = std::make_unique<MediaDetailDataSource>(kMedium);

    [[nodiscard]] MediaDetailModel* model() const { return source->mediaModel(); }

    bool open()
    {
        model()->load(RequestModel::kCachePolicyNetwork, false);
        const bool ok = settle(model());
        source->tableViewDidLoadModel(nullptr);
        return ok;
    }

    bool nextPage()
    {
        model()->load(RequestModel::kCachePolicyNetwork, true);
        const bool ok = settle(model());
        source->tableViewDidLoadModel(nullptr);
        return ok;
    }

    bool toTheEnd()
    {
        if (!open())
            return false;
        while (model()->hasMore()) {
            if (!nextPage())
                return false;
        }
        return int(model()->comments().size()) == kComments;
    }
};

void BM_MediaDetailCommentsToTheEnd(benchmark::State& state)
{
    CommentServer server;
    if (!server.ready()) {
        state.SkipWithError("no loopback server");
        return;
    }
    Detail warm;
    warm.toTheEnd();
    for (auto _ : state) {
        Detail detail;
        if (!detail.toTheEnd()) {
            state.SkipWithError("the comments did not load");
            return;
        }
    }
    state.counters["pages"]
        = (kComments + MediaDetailModel::kPageSize - 1) / MediaDetailModel::kPageSize;
}
BENCHMARK(BM_MediaDetailCommentsToTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// One tap on "更多": the next page fetched, merged and every row rebuilt. Pages come in
// order from the second to the last, then the list starts over (untimed).
void BM_MediaDetailCommentPage(benchmark::State& state)
{
    CommentServer server;
    if (!server.ready()) {
        state.SkipWithError("no loopback server");
        return;
    }
    auto detail = std::make_unique<Detail>();
    detail->open();
    for (auto _ : state) {
        if (!detail->model()->hasMore()) {
            state.PauseTiming();
            detail = std::make_unique<Detail>();
            detail->open();
            state.ResumeTiming();
        }
        if (!detail->nextPage()) {
            state.SkipWithError("a page did not load");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MediaDetailCommentPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table of a detail with all its comments, scrolled a frame at a time.
struct ScrollingDetail
{
    Detail detail;
    TableViewVarHeightDelegate delegate { nullptr };
    TableView table;
    qreal y = 0;
    bool ready = false;

    ScrollingDetail()
    {
        ready = detail.toTheEnd();
        table.resize(320, 372);
        table.setDelegate(&delegate);
        table.setDataSource(detail.source.get());
        table.reloadData();
    }

    void nextFrame()
    {
        y += kStep;
        if (y > table.maximumContentOffsetY())
            y = 0;
        table.setContentOffset(QPointF(0, y));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void scroll(benchmark::State& state, bool drawn)
{
    CommentServer server;
    ScrollingDetail scrolling;
    if (!server.ready() || !scrolling.ready) {
        state.SkipWithError("the comments did not load");
        return;
    }
    QImage frame(320, 372, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        scrolling.nextFrame();
        if (drawn) {
            QPainter painter(&frame);
            scrolling.table.render(&painter);
        }
    }
    state.counters["rows"] = scrolling.table.numberOfRowsInSection(1);
    state.SetItemsProcessed(state.iterations());
}

void BM_MediaDetailScrollFrame(benchmark::State& state)
{
    scroll(state, false);
}
BENCHMARK(BM_MediaDetailScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_MediaDetailScrollFrameDrawn(benchmark::State& state)
{
    scroll(state, true);
}
BENCHMARK(BM_MediaDetailScrollFrameDrawn)->Unit(benchmark::kMicrosecond);

void setUp()
{
    AppAccount::account().setType(QXAccountTypeOwn);
    AppAccount::account().setId(1);
    AppAccount::account().setBackendToken(QStringLiteral("bench"));
    QXDefaultStyleSheet::install();
    installShellList();
}

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setUp);
}
