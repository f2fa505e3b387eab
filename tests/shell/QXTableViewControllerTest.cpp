/*
 * Drives QXTableViewController end to end against a local fake server, using a small paged name
 * list. NamesModel builds a GET for names.cn.json with a pageNumber, and parses each {"name",
 * "more"} reply into its list. NamesSource turns that list into table rows, plus a more row while
 * there are further pages. NamesScreen creates the model and source, and can be plain or grouped,
 * flat or sectioned. Each test points the request handler at the server, serves pages, shows the
 * screen and waits for the model to stop loading. It then checks the refresh header, the empty and
 * error views, paging, and what happens after the screen is destroyed.
 */
#include "shell/base/QXTableViewController.h"

#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/TableTestSupport.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableRefreshHeaderView.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/framework/table/TableViewDragRefreshDelegate.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "shell/base/QXListDataSource.h"
#include "shell/base/QXSectionDataSource.h"
#include "shell/base/QXUrlRequestModel.h"
#include "support/LaterReply.h"
#include "tools/fakeserver/FakeServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tabletest;

namespace {

// Upper bound for every wait on a load; a wait that passes it returns false, and the test fails at
// its ASSERT.
constexpr int kWaitMs = 5000;

// Pages of names from GET "names.cn.json?pageNumber=N": {"name": [...], "more": bool}.
class NamesModel final : public QXUrlRequestModel
{
public:
    // Counts every call to didReceiveResponse across all NamesModel instances, including rejected
    // replies. It is static, so SetUp resets it before each test.
    static inline int repliesRead = 0;

    QStringList names;
    int pageNumber = 0;
    bool more = false;

    bool hasMore() const override { return more; }

protected:
    // A fresh load always asks for page 1. A load-more asks for the page after the last one read:
    // after one page, pageNumber is 1, so the request carries pageNumber=2.
    std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(int, bool loadMore) override
    {
        QXBaseRequestHandler::RequestSpec spec;
        spec.path = QStringLiteral("names.cn.json");
        spec.query.add(QStringLiteral("pageNumber"), loadMore ? pageNumber + 1 : 1);
        return spec;
    }
    bool didReceiveResponse(const QJsonValue& response, bool loadMore) override
    {
        ++repliesRead;
        // A reply that parses as JSON but is not an object, such as [1,2], is rejected here, and
        // the load fails.
        if (!response.isObject())
            return false;
        // A fresh load or refresh replaces the list and restarts the count. A load-more appends to
        // it, so pageNumber always equals the number of pages the list holds.
        if (!loadMore) {
            names.clear();
            pageNumber = 0;
        }
        ++pageNumber;
        for (const QJsonValue& name : response[QStringLiteral("name")].toArray())
            names.append(name.toString());
        // A missing "more" key reads as false, which ends paging.
        more = response[QStringLiteral("more")].toBool();
        return true;
    }
};

// Base is either a list source or a section source. The if constexpr below selects setItems for a
// list source, and one untitled section for any other base.
template <class Base> class NamesSource final : public Base
{
public:
    explicit NamesSource(NamesModel* model) { this->setModel(model); }

    void tableViewDidLoadModel(TableView*) override
    {
        auto* model = static_cast<NamesModel*>(this->model());
        QList<TableItemPtr> items;
        for (const QString& name : std::as_const(model->names))
            items.append(TableTextItem::itemWithText(name));
        // The more row goes last and only while the model reports another page;
        // TheMoreRowAsksForTheNextPage taps it at the second row.
        if (model->hasMore())
            items.append(TableMoreButtonItem::itemWithText(TableTexts::more()));
        if constexpr (std::is_base_of_v<ListDataSource, Base>)
            this->setItems(items);
        else
            this->setSections({ { QString(), items } });
    }
};

class NamesScreen final : public QXTableViewController
{
public:
    explicit NamesScreen(bool grouped = false, bool sectioned = false)
        : m_sectioned(sectioned)
    {
        if (grouped)
            setTableViewStyle(TableView::Style::Grouped);
        resize(320, 460);
    }

    // A QPointer, so it becomes null once the model is destroyed; waitForLoad and
    // AReplyAfterTheScreenIsGoneIsDropped rely on that.
    QPointer<NamesModel> names;

    // Runs a full, non-animated appearance transition, which is what starts the first load in
    // these tests.
    void appear()
    {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    }

protected:
    // Builds a new model and, depending on the sectioned flag, one of the two source types over
    // it.
    void createModel() override
    {
        names = new NamesModel();
        if (m_sectioned)
            setDataSource(new NamesSource<QXSectionDataSource>(names));
        else
            setDataSource(new NamesSource<QXListDataSource>(names));
    }

private:
    bool m_sectioned;
};

// Builds one reply body, e.g. page({"a"}, true) gives a compact object with "more": true and
// "name": ["a"].
QByteArray page(const QStringList& names, bool more = false)
{
    QJsonObject reply;
    reply.insert(QStringLiteral("name"), QJsonArray::fromStringList(names));
    reply.insert(QStringLiteral("more"), more);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

class QXTableViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A time scale of 0 makes the refresh header and scroll animations finish at once, so
        // offsets can be checked right after a drag or reload.
        Animator::setTimeScale(0);
        ASSERT_TRUE(server.listen());
        const QString base = server.baseUrl();
        // The base URL is captured by value, because the provider outlives this call. TearDown
        // clears it so no later test reaches this server.
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        NamesModel::repliesRead = 0;
    }
    void TearDown() override
    {
        QXBaseRequestHandler::setBaseUrlProvider({});
        Animator::setTimeScale(1);
    }

    void answerWith(const QStringList& names, bool more = false)
    {
        // Each call replaces the route, so a test can change the next reply between loads.
        server.route(
            "GET", QStringLiteral("names.cn.json"), FakeServerReply::json(page(names, more)));
    }

    // Waits until the screen's model is no longer loading.
    static bool waitForLoad(NamesScreen& screen)
    {
        // Also waits while names is still null, so a screen whose model was never created just
        // times out.
        return QTest::qWaitFor([&] { return screen.names && !screen.names->isLoading(); }, kWaitMs);
    }

    // A screen on show with its first page in.
    std::unique_ptr<NamesScreen> loadedScreen(const QStringList& names)
    {
        // The route is set before the screen appears, because appearing starts the first request.
        answerWith(names);
        auto screen = std::make_unique<NamesScreen>();
        screen->appear();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(waitForLoad(*screen));
        return screen;
    }

    FakeServer server;
};

TEST_F(QXTableViewControllerTest, APlainListRefreshesByPullAndAGroupedOneDoesNot)
{
    NamesScreen plain;
    NamesScreen grouped(true);
    EXPECT_EQ(plain.tableViewStyle(), TableView::Style::Plain);
    // Only the plain table gets the drag-to-refresh delegate; the grouped one gets the
    // variable-height delegate instead.
    EXPECT_TRUE(qobject_cast<TableViewDragRefreshDelegate*>(plain.tableDelegate()));
    EXPECT_FALSE(qobject_cast<TableViewDragRefreshDelegate*>(grouped.tableDelegate()));
    EXPECT_TRUE(qobject_cast<TableViewVarHeightDelegate*>(grouped.tableDelegate()));
}

TEST_F(QXTableViewControllerTest, APullRefreshesOnlyOnceItPassesTheThreshold)
{
    auto screen = loadedScreen({ QStringLiteral("甲"), QStringLiteral("乙") });
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    answerWith({ QStringLiteral("丙") });
    // The content follows half the finger: a 128-point pull reaches -64, 130 reaches -65.
    const struct
    {
        int pull;
        bool refreshes;
    } cases[] = { { 100, false }, { 128, false }, { 130, true }, { 200, true } };
    // Each case counts the requests it caused, waits out any refresh, and checks that the table
    // settles back at offset 0, so every pull starts from the same place.
    for (const auto& c : cases) {
        const qsizetype before = server.requestCount();
        drag(screen->tableView(), QPointF(100, 20), QPointF(100, 20 + c.pull), 10);
        EXPECT_EQ(screen->names->isLoading(), c.refreshes) << "pull " << c.pull;
        ASSERT_TRUE(waitForLoad(*screen));
        EXPECT_EQ(server.requestCount() - before, c.refreshes ? 1 : 0) << "pull " << c.pull;
        EXPECT_DOUBLE_EQ(screen->tableView()->contentOffset().y(), 0);
    }
    // Only the refreshing pulls fetched the new one-name page, and a refresh replaces the list, so
    // one row is left.
    EXPECT_EQ(textOf(screen->tableView()->cellForRowAtIndexPath({ 0, 0 })), QStringLiteral("丙"));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(QXTableViewControllerTest, ReloadFromCodeShowsTheRefreshHeaderWhileTheRequestTravels)
{
    auto screen = loadedScreen({ QStringLiteral("甲") });
    // The reply is held back 200 ms so the in-flight state below can be observed before it lands.
    server.route("GET", QStringLiteral("names.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json(page({ QStringLiteral("乙") }));
        reply.delayMs = 200;
        return reply;
    });
    screen->reload();
    auto* refresh = qobject_cast<TableViewDragRefreshDelegate*>(screen->tableDelegate());
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->headerView()->status(), TableRefreshHeaderView::Status::Loading);
    // A reload from code scrolls the header into view by itself: the content sits 60 points down
    // while loading.
    EXPECT_DOUBLE_EQ(screen->tableView()->contentOffset().y(), -60);
    ASSERT_TRUE(waitForLoad(*screen));
    // A reload is a fresh load, so it asks for page 1 even after a page has been read.
    EXPECT_EQ(server.lastRequest().queryValue(QStringLiteral("pageNumber")), QStringLiteral("1"));
    EXPECT_EQ(refresh->headerView()->status(), TableRefreshHeaderView::Status::PullToReload);
    EXPECT_DOUBLE_EQ(screen->tableView()->contentOffset().y(), 0);
    EXPECT_EQ(textOf(screen->tableView()->cellForRowAtIndexPath({ 0, 0 })), QStringLiteral("乙"));
}

TEST_F(QXTableViewControllerTest, AGroupedListReloadsWithoutAHeader)
{
    answerWith({ QStringLiteral("甲") });
    NamesScreen screen(true);
    screen.appear();
    ASSERT_TRUE(waitForLoad(screen));
    screen.reload();
    EXPECT_TRUE(screen.names->isLoading());
    // A grouped table has no refresh header, so neither offset nor inset moves while the reload
    // travels; the two requests counted are the first load and the reload.
    EXPECT_DOUBLE_EQ(screen.tableView()->contentOffset().y(), 0);
    EXPECT_DOUBLE_EQ(screen.tableView()->contentInset().top(), 0);
    ASSERT_TRUE(waitForLoad(screen));
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(QXTableViewControllerTest, AnEmptyListShowsTheListNonePictureOnlyInAFlatList)
{
    // One empty-page route serves both iterations; each iteration builds its own screen.
    answerWith({});
    for (const bool sectioned : { false, true }) {
        NamesScreen screen(false, sectioned);
        screen.appear();
        ASSERT_TRUE(waitForLoad(screen));
        EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Empty);
        // Both layouts reach the Empty state, but only the flat list creates the empty view with
        // its picture.
        if (sectioned) {
            EXPECT_FALSE(screen.emptyView());
        } else {
            ASSERT_TRUE(screen.emptyView());
            EXPECT_EQ(screen.emptyView()->imageName(), QStringLiteral("list_none@2x.png"));
            EXPECT_TRUE(ImageLoader::shared().contains(screen.emptyView()->imageName()));
        }
    }
}

TEST_F(QXTableViewControllerTest, AFailedLoadShowsTheErrorViewAndCanBeRetried)
{
    int calls = 0;
    // Counts calls through a reference capture: the first answers with a 500 error carrying
    // sub-code 1001, and every later call succeeds.
    server.route("GET", QStringLiteral("names.cn.json"), [&calls](const FakeServerRequest&) {
        return ++calls == 1 ? FakeServerReply::error(500, 1001)
                            : FakeServerReply::json(page({ QStringLiteral("甲") }));
    });
    NamesScreen screen;
    screen.appear();
    ASSERT_TRUE(waitForLoad(screen));
    EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Error);
    ASSERT_TRUE(screen.errorView());
    EXPECT_EQ(screen.names->error().code(), 500);
    EXPECT_EQ(screen.names->error().subCode(), 1001);
    EXPECT_EQ(screen.names->lastError().subCode, 1001);

    // The error view's reload button must issue a second request and replace the error with rows.
    touch::tap(screen.errorView()->reloadButton());
    ASSERT_TRUE(waitForLoad(screen));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Showing);
    EXPECT_EQ(textOf(screen.tableView()->cellForRowAtIndexPath({ 0, 0 })), QStringLiteral("甲"));
}

TEST_F(QXTableViewControllerTest, AReplyThatIsNotJsonFailsTheLoad)
{
    // HTML and an empty body are not JSON at all; [1,2] is JSON but not an object, which
    // didReceiveResponse rejects. Each body fails the load, and the model never counts as loaded.
    for (const QByteArray& body :
        { QByteArray("<html>oops</html>"), QByteArray(""), QByteArray("[1,2]") }) {
        server.route("GET", QStringLiteral("names.cn.json"), FakeServerReply::json(body));
        NamesScreen screen;
        screen.appear();
        ASSERT_TRUE(waitForLoad(screen));
        EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Error) << body.constData();
        EXPECT_FALSE(screen.names->isLoaded()) << body.constData();
    }
}

TEST_F(QXTableViewControllerTest, TheMoreRowAsksForTheNextPage)
{
    answerWith({ QStringLiteral("甲") }, true);
    NamesScreen screen;
    screen.appear();
    ASSERT_TRUE(waitForLoad(screen));
    TableView* table = screen.tableView();
    // One name plus the more row, because the first reply said more was true.
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    answerWith({ QStringLiteral("乙") }, false);
    // y = 44 + 10 lands inside the second row, which is the more row.
    touch::tap(table, QPointF(100, 44 + 10));
    EXPECT_TRUE(screen.names->isLoadingMore());
    // A load-more runs without the full-screen loading view.
    EXPECT_FALSE(screen.loadingView());
    ASSERT_TRUE(waitForLoad(screen));
    EXPECT_EQ(server.lastRequest().queryValue(QStringLiteral("pageNumber")), QStringLiteral("2"));
    // Two rows again: the second page's name replaces the more row, because that reply said more
    // was false.
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(textOf(table->cellForRowAtIndexPath({ 0, 1 })), QStringLiteral("乙"));
}

TEST_F(QXTableViewControllerTest, AReplyAfterTheScreenIsGoneIsDropped)
{
    // The 300 ms delay keeps the reply in flight while the screen is destroyed.
    server.route("GET", QStringLiteral("names.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json(page({ QStringLiteral("甲") }));
        reply.delayMs = 300;
        return reply;
    });
    auto screen = std::make_unique<NamesScreen>();
    screen->appear();
    QPointer<NamesModel> model = screen->names;
    ASSERT_TRUE(model && model->isLoading());
    // Waits until the request has reached the server, so the reply truly arrives after the screen
    // is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, kWaitMs));
    screen.reset();
    // Destroying the screen also destroyed its model.
    EXPECT_FALSE(model);
    // The reply comes and goes before a later one; nothing reads it.
    ASSERT_TRUE(waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("names.cn.json"))));
    // A zero count shows that didReceiveResponse never ran for the dropped reply.
    EXPECT_EQ(NamesModel::repliesRead, 0);
}

TEST_F(QXTableViewControllerTest, AScreenWithoutAModelShowsNothingAndNeverLoads)
{
    // The base controller creates no model, so there is nothing to load and reload must send no
    // request.
    QXTableViewController screen;
    screen.resize(320, 460);
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
    EXPECT_FALSE(screen.model());
    screen.reload();
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
