// Building a profile's sections for a user whose wall holds 200 posts: every row made
// anew (the first build after the wall is read), and a rebuild after another load,
// where the rows already made are kept. The replies come from a loopback fake server
// once, before anything is timed.
#include "bench/support/WidgetBenchMain.h"
#include "core/app/AppAccount.h"
#include "core/server/QXBaseRequestHandler.h"
#include "people/profile/ProfileSectionedDataSource.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tools/fakeserver/FakeServer.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kUserId = 5;
constexpr int kPosts = 200;

// Returns posts (page−1)·size up to min(200, page·size). For example, page 3 with size 80 gives
// posts 160 to 199, which is 40 items, and any page past the end is empty. Every fourth post is
// written by 1001, the signed-in account.
QByteArray wallPage(int page, int size)
{
    QJsonArray items;
    for (int i = (page - 1) * size; i < std::min(kPosts, page * size); ++i) {
        const qint64 writer = i % 4 == 0 ? 1001 : 2000 + i % 17;
        items.append(QJsonObject { { "id", 9000 + i }, { "mediumType", 2 },
            { "description",
                QStringLiteral("第%1条留言：周末一起去爬山吧 http://example.com/%1 <b>&</b>")
                    .arg(i) },
            { "commentsSize", i % 5 }, { "fromClient", i % 8 },
            { "creator",
                QJsonObject { { "id", writer },
                    { "nickname", QStringLiteral("写字的人%1").arg(writer) },
                    { "gender", i % 2 } } } });
    }
    return QJsonDocument(QJsonObject { { "@count", kPosts }, { "medium", items } }).toJson();
}

// Spins a nested event loop, checking every 5 ms until all three loading flags are clear. There is
// no time-out, so a load that never ends blocks here.
void waitUntilIdle(ProfileViewModel* model)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!model->isLoading() && !model->isLoadingWallPage() && !model->isWaitingForWall())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

struct ReadProfile
{
    FakeServer server;
    std::unique_ptr<ProfileSectionedDataSource> source;

    // The account and style are set first. The routes are added before `listen`, and the base URL
    // is provided before the data source that issues the requests is made.
    ReadProfile()
    {
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1001);
        account.setBackendToken(QStringLiteral("token"));
        QXDefaultStyleSheet::install();
        installShellList();
        server.route("GET", QStringLiteral("users/5.cn.json"),
            FakeServerReply::json(R"({"id":5,"nickname":"墙的主人","gender":1})"));
        server.route(
            "GET", QStringLiteral("users/5/doodles.cn.json"), [](const FakeServerRequest& r) {
                return FakeServerReply::json(
                    wallPage(r.queryValue(QStringLiteral("pageNumber")).toInt(),
                        r.queryValue(QStringLiteral("pageSize")).toInt()));
            });
        if (!server.listen())
            qFatal("no port for the fake server");
        const QString base = server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        source = std::make_unique<ProfileSectionedDataSource>(kUserId);
        ProfileViewModel* model = source->model();
        model->load(RequestModel::kCachePolicyNetwork, false);
        waitUntilIdle(model);
        // Keeps asking for the next page until the model reports no more. A wall without exactly
        // 200 posts is fatal.
        while (model->hasMore()) {
            model->load(RequestModel::kCachePolicyNetwork, true);
            waitUntilIdle(model);
        }
        if (model->wallMessageList().size() != kPosts)
            qFatal("the wall was not read whole");
    }
};

// A function-local static, built on the first call, which happens before either timed loop. Both
// benchmarks share the one read wall.
ReadProfile& readProfile()
{
    static ReadProfile profile;
    return profile;
}

void BM_ProfileSectionsAllRowsNew(benchmark::State& state)
{
    ProfileSectionedDataSource& source = *readProfile().source;
    for (auto _ : state) {
        // Dropping the kept rows before every build makes each row new, as on the first build
        // after the wall is read.
        source.invalidateRows();
        source.tableViewDidLoadModel(nullptr);
        benchmark::DoNotOptimize(source.sections().size());
    }
    // `value(1)` gives an empty section when there is no section 1, so the counter then reads 0
    // instead of failing.
    state.counters["rows"] = double(source.sections().value(1).items.size());
}
BENCHMARK(BM_ProfileSectionsAllRowsNew)->Unit(benchmark::kMillisecond);

void BM_ProfileSectionsRebuiltKeepingRows(benchmark::State& state)
{
    ProfileSectionedDataSource& source = *readProfile().source;
    // One untimed build makes sure the rows exist, so every timed build keeps them.
    source.tableViewDidLoadModel(nullptr);
    for (auto _ : state) {
        source.tableViewDidLoadModel(nullptr);
        benchmark::DoNotOptimize(source.sections().size());
    }
}
BENCHMARK(BM_ProfileSectionsRebuiltKeepingRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
