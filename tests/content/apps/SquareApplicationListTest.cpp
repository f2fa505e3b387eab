/*
 * Checks the recommended-applications screen against a scripted recommendation service. The
 * service answers each fetch from a queue, one step later on the event loop, and records every
 * chosen row. The fixture installs that service before the screen is opened through its URL, and
 * removes it afterwards. Later tests move to the real HTTP service and the server-driven
 * application list, using fake server routes. These check reply parsing, query encoding, which
 * URLs get opened, click reports, paging and de-duplication.
 */
#include "content/apps/ApplicationCell.h"
#include "content/apps/ApplicationListDataSource.h"
#include "content/apps/ApplicationListModel.h"
#include "content/apps/InstallApps.h"
#include "content/apps/SquareApplicationListViewController.h"
#include "platform/device/SystemUrls.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/table/TableErrorView.h"
#include "platform/framework/table/TableLoadingView.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "platform/services/AppRecommendations/AppRecommendationHttpService.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/content/square/ContentScreenFixture.h"

#include <deque>

using namespace contenttest;

namespace {

// Builds one record with every field a row reads. Ad words, icon and url are all derived from id
// and title, so an assertion can rebuild them: id 2 titled 晨跑记 gives the icon path ending in
// icons/2.png.
QJsonObject record(int id, const QString& title)
{
    return QJsonObject { { "id", id }, { "title", title },
        { "ad_words", QStringLiteral("%1的推荐语").arg(title) },
        { "icon", QStringLiteral("http://127.0.0.1:1/icons/%1.png").arg(id) },
        { "url", QStringLiteral("http://apps.test/%1").arg(id) } };
}

// Answers each fetch with the next scripted result, after fetch() has returned.
class ScriptedService final : public AppRecommendationService
{
public:
    // Scripted answers, consumed front first. Once the queue is empty, each further fetch gets an
    // empty record list.
    std::deque<Result> results;
    int fetches = 0;
    // Every choose() call in order, as the record and the row index the screen passed.
    QList<QPair<QJsonObject, int>> chosen;
    QString lastAppKey;

    void fetch(const QString& appKey, const QString&, QObject* owner, Completion done) override
    {
        ++fetches;
        lastAppKey = appKey;
        // The front result is copied before it is popped, and an exhausted queue yields empty
        // Records. Extra reloads therefore still get an answer rather than hanging.
        Result result = results.empty() ? Result(Records {}) : results.front();
        if (!results.empty())
            results.pop_front();
        // Queued to the owner, so the completion never runs inside fetch(). Qt also drops the call
        // if the owner is deleted before the event loop reaches it.
        QMetaObject::invokeMethod(
            owner, [done, result] { done(result); }, Qt::QueuedConnection);
    }
    void choose(const QString&, const QJsonObject& record, int index) override
    {
        chosen << qMakePair(record, index);
    }
};

class SquareApplicationListTest : public ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        // The service must be in place before open(), because the screen fetches as it loads.
        // TearDown sets it back to nullptr, so no later test reaches this fixture's instance.
        service = std::make_shared<ScriptedService>();
        AppRecommendationTable::setService(service);
        installApps();
    }

    void TearDown() override
    {
        AppRecommendationTable::setService(nullptr);
        ContentScreenFixture::TearDown();
    }

    // Ten passes let a queued reply, the work it posts, and any deleteLater'd widgets all finish.
    // Deferred deletes are sent explicitly because QCoreApplication::processEvents does not
    // deliver DeferredDelete events.
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    SquareApplicationListViewController* open()
    {
        window->makeKeyAndVisible();
        auto* screen = qobject_cast<SquareApplicationListViewController*>(
            AppMap::map()->openUrl(QStringLiteral("qx://square/application"), false));
        EXPECT_NE(screen, nullptr);
        settle();
        return screen;
    }

    // qobject_cast gives null if that row has no ApplicationCell, which the callers assert
    // against.
    static ApplicationCell* cellAt(SquareApplicationListViewController* screen, int row)
    {
        return qobject_cast<ApplicationCell*>(
            screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, row }));
    }

    std::shared_ptr<ScriptedService> service;
};

TEST_F(SquareApplicationListTest, ShowsEveryRecordWithItsNameLineAndIcon)
{
    service->results.push_back(AppRecommendationService::Records {
        record(1, QStringLiteral("拾光相册")), record(2, QStringLiteral("晨跑记")) });
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("应用推荐"));
    EXPECT_EQ(service->lastAppKey, QStringLiteral("4d99bd2eca477a273f7d5bfe"));
    EXPECT_EQ(screen->loadingView(), nullptr) << "the label fades out at once in tests";
    // Two scripted records give exactly two rows, with the first fetch answered during settle().
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    ApplicationCell* cell = cellAt(screen, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("晨跑记"));
    EXPECT_EQ(cell->descriptionLabel()->text(), QStringLiteral("晨跑记的推荐语"));
    EXPECT_EQ(cell->iconView()->urlPath(), QStringLiteral("http://127.0.0.1:1/icons/2.png"));
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(IndexPath { 0, 1 }).height(), 70);
    // The icon centred in the row's height; the texts beside it, clear of the button.
    const int iconTop = (cell->contentView()->height() - 50) / 2;
    EXPECT_EQ(cell->iconView()->geometry(), QRect(10, iconTop, 50, 50));
    // The text column starts at 70, which is the 10-point margin plus the 50-point icon plus a
    // 10-point gap. Its 170 width ends at 240, ten points short of the button at 250. The button's
    // 60 width then ends at 310, and description sits 20 below title.
    EXPECT_EQ(cell->downloadView()->geometry(), QRect(250, 20, 60, 30));
    EXPECT_EQ(cell->titleLabel()->geometry(), QRect(70, iconTop + 5, 170, 20));
    EXPECT_EQ(cell->descriptionLabel()->geometry(), QRect(70, iconTop + 25, 170, 20));
}

TEST_F(SquareApplicationListTest, AChosenRowGoesBackToTheServiceWithItsIndex)
{
    service->results.push_back(AppRecommendationService::Records {
        record(1, QStringLiteral("拾光相册")), record(2, QStringLiteral("晨跑记")) });
    ASSERT_NE(open(), nullptr);
    // The driver finds the row by its visible title, the second record, and taps it.
    const DriverResult tapped = driver->tap(QStringLiteral("晨跑记"));
    ASSERT_TRUE(tapped.ok) << tapped.message.toStdString();
    settle();
    ASSERT_EQ(service->chosen.size(), 1);
    // The tapped row's record, id 2, goes back with its row index 1.
    EXPECT_EQ(service->chosen.first().first.value("id").toInt(), 2);
    EXPECT_EQ(service->chosen.first().second, 1);
}

TEST_F(SquareApplicationListTest, AFailureShowsTheErrorViewAndReloadAsksAgain)
{
    // The queue order makes the first fetch fail and the reload's fetch succeed with one record.
    service->results.push_back(
        AppRecommendationService::Failure { -1001, QStringLiteral("timed out") });
    service->results.push_back(
        AppRecommendationService::Records { record(1, QStringLiteral("拾光相册")) });
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->errorView(), nullptr);
    EXPECT_EQ(screen->errorView()->title(), QStringLiteral("无网络连接"));
    EXPECT_EQ(screen->errorView()->subtitle(), QStringLiteral("抱歉，出错了。"));
    EXPECT_EQ(screen->loadingView(), nullptr) << "no loading label left under the error view";

    // The reload takes the error view away and covers the screen before it asks again.
    Animator::setTimeScale(1);
    const DriverResult tapped = driver->tap(QStringLiteral("重新加载"));
    ASSERT_TRUE(tapped.ok) << tapped.message.toStdString();
    EXPECT_EQ(screen->errorView(), nullptr);
    ASSERT_NE(screen->loadingView(), nullptr);
    EXPECT_EQ(screen->loadingView()->text(), QStringLiteral("正在加载..."));
    // The second fetch is already counted right after the tap, with no settle(): the reload asks
    // synchronously once it has put the loading label up.
    EXPECT_EQ(service->fetches, 2);
    QPointer<TableLoadingView> label = screen->loadingView();
    // A QPointer turns null once the label is deleted, so this waits up to three seconds for the
    // fade to end and the label to go.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.isNull(); }, 3000))
        << "the label fades out and goes";
    // Back to instant animations, so the settle() that follows finishes any remaining work at
    // once.
    Animator::setTimeScale(0);
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    // Nothing covers the list any more.
    EXPECT_TRUE(driver->find(QStringLiteral("拾光相册"), true).has_value());
}

TEST_F(SquareApplicationListTest, ALoadWithoutRecordsShowsAnEmptyList)
{
    service->results.push_back(
        AppRecommendationService::Records { record(1, QStringLiteral("拾光相册")) });
    // The second answer is empty. The reload must drop the earlier row rather than keep it.
    service->results.push_back(AppRecommendationService::Records {});
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    screen->reload();
    settle();
    EXPECT_EQ(screen->loadingView(), nullptr);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(SquareApplicationListTest, TheFadingLabelNeverOutlivesTheScreen)
{
    Animator::setTimeScale(1);
    service->results.push_back(
        AppRecommendationService::Records { record(1, QStringLiteral("拾光相册")) });
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // The load has finished: its label is on its way out.
    QPointer<TableLoadingView> label = screen->findChild<TableLoadingView*>();
    ASSERT_FALSE(label.isNull());
    EXPECT_TRUE(Animator::isAnimating(label));
    // closeAllScreens may already destroy the screen. The guard then gives null, and deleting null
    // does nothing.
    QPointer<SquareApplicationListViewController> guard(screen);
    AppMap::map()->navigator()->closeAllScreens();
    delete guard.data();
    settle();
    EXPECT_TRUE(label.isNull()) << "the fading label goes with its screen";
}

TEST_F(SquareApplicationListTest, TheHttpServiceReadsRecordsAndRefusesOtherReplies)
{
    const struct
    {
        const char* name;
        QByteArray body;
        // The number of records parseReply should return, or -1 where it must report a Failure.
        int records; // -1: a failure
    } cases[] {
        { "records", R"({"records":[{"title":"甲","ad_words":"x","icon":"i"},{"title":"乙"}]})",
            2 },
        { "no title skipped", R"({"records":[{"ad_words":"x"},7,{"title":"乙"}]})", 1 },
        { "empty", R"({"records":[]})", 0 },
        { "no records key", R"({"apps":[]})", -1 },
        { "not json", "<html>", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = AppRecommendationHttpService::parseReply(c.body);
        if (c.records < 0) {
            EXPECT_TRUE(std::holds_alternative<AppRecommendationService::Failure>(result));
        } else {
            ASSERT_TRUE(std::holds_alternative<AppRecommendationService::Records>(result));
            EXPECT_EQ(std::get<AppRecommendationService::Records>(result).size(), c.records);
        }
    }
}

TEST_F(SquareApplicationListTest, TheHttpServiceFetchesCountsAndOpensOnlyWebPages)
{
    server.route("GET", QStringLiteral("recommend/applications.json"),
        FakeServerReply::json(R"({"records":[{"id":3,"title":"甲"}]})"));
    server.route("POST", QStringLiteral("recommend/clicks.json"), FakeServerReply::json("{}"));
    AppRecommendationHttpService http([this] { return QUrl(server.baseUrl() + "recommend/"); });
    QObject owner;
    std::optional<AppRecommendationService::Result> result;
    // The key carries an ampersand to show that it is percent-encoded. The server reads the appKey
    // query value back whole as key&1, rather than splitting it.
    http.fetch(QStringLiteral("key&1"), QString(), &owner,
        [&](const AppRecommendationService::Result& r) { result = r; });
    // The completion only runs on a later event loop pass, never before fetch() returns.
    EXPECT_FALSE(result.has_value()) << "never before fetch() returns";
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    ASSERT_TRUE(std::holds_alternative<AppRecommendationService::Records>(*result));
    EXPECT_EQ(requestsTo(QStringLiteral("recommend/applications.json"))
                  .value(0)
                  .queryValue(QStringLiteral("appKey")),
        QStringLiteral("key&1"));

    // Clears the recorded opened URLs, so only this loop's choices are compared.
    SystemUrls::resetForTests();
    // All three choices are reported to the clicks route, which makes three requests. Of the three
    // URLs, only the http one is handed to SystemUrls to open.
    for (const char* url : { "http://apps.test/3", "file:///etc/passwd", "javascript:alert(1)" })
        http.choose(QStringLiteral("k"), QJsonObject { { "id", 3 }, { "url", url } }, 0);
    EXPECT_EQ(SystemUrls::shared().openedUrls(), QList<QUrl> { QUrl("http://apps.test/3") });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return requestsTo(QStringLiteral("recommend/clicks.json")).size() == 3; }, 5000));
    // The first click report's JSON body carries the record's id and the row index passed to
    // choose().
    const QJsonObject click
        = QJsonDocument::fromJson(requestsTo(QStringLiteral("recommend/clicks.json")).value(0).body)
              .object();
    EXPECT_EQ(click.value("id").toInt(), 3);
    EXPECT_EQ(click.value("index").toInt(), 0);
}

TEST_F(SquareApplicationListTest, TheServersOwnListAsksOnceAPageAndKeepsEachApplicationOnce)
{
    server.route("GET", QStringLiteral("systems/applications.cn.json"),
        FakeServerReply::json(
            R"({"@count":3,"application":[{"name":"甲","iconUrl":"/a.png","description":"d","downloadUrl":"http://x/1"},{"name":"乙","downloadUrl":"http://x/2"}]})"));
    ApplicationListDataSource source;
    ApplicationListModel* model = source.applicationModel();
    model->load(RequestModel::kCachePolicyDefault, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isLoading(); }, 5000));
    // A second load with true as its last argument receives the same page. The list stays at two
    // entries while the page number moves to 2.
    model->load(RequestModel::kCachePolicyDefault, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isLoading(); }, 5000));
    EXPECT_EQ(model->applicationList().size(), 2) << "the same page again adds nobody twice";
    EXPECT_EQ(model->pageNumber(), 2);
    EXPECT_EQ(model->applicationList().first()->appDownLink(), QStringLiteral("http://x/1"));
    // Builds the rows from the loaded model. The row count comes from the two applications plus a
    // trailing more row, not from the reply's @count.
    source.tableViewDidLoadModel(nullptr);
    EXPECT_EQ(source.numberOfRowsInSection(0), 3) << "two applications and 更多";
    const FakeServerRequest asked
        = requestsTo(QStringLiteral("systems/applications.cn.json")).value(0);
    // The request carries the type filter and the fixture's session token as query values.
    EXPECT_EQ(asked.queryValue(QStringLiteral("pageFilter")), QStringLiteral("type==0"));
    EXPECT_EQ(asked.queryValue(QStringLiteral("session")), kToken);
}

} // namespace

TEST_F(SquareApplicationListTest, TheRowsDelegateGoesWithTheScreen)
{
    service->results.push_back(
        AppRecommendationService::Records { record(1, QStringLiteral("拾光相册")) });
    QPointer<SquareApplicationListViewController> screen = open();
    ASSERT_TRUE(screen);
    // Held through QPointer so that its deletion can be seen after the screens close.
    const QPointer<TableViewDelegate> delegate = screen->tableView()->delegate();
    ASSERT_TRUE(delegate);
    // The first screen opened is the root: closing everything takes it.
    AppMap::map()->navigator()->closeAllScreens();
    settle();
    EXPECT_FALSE(screen);
    EXPECT_FALSE(delegate) << "one delegate left behind for every opening";
}
