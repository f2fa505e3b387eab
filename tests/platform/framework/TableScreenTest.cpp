/*
 * Drives a table screen through its load cycle, using a model whose loads finish or fail only when
 * the test says so. ListScreen builds a ManualModel and a ModelListSource in createModel, and
 * picks the pull-to-refresh delegate when asked. appear() runs an appearance transition, which
 * starts the first load. finish() or fail() then moves the screen between its loading, showing,
 * empty and error states. The model records each load it accepts as its cache policy and whether
 * it asked for more, so the tests can count and inspect the requests that taps, pulls and reloads
 * cause.
 */
#include "platform/framework/table/TableScreen.h"

#include "FrameworkTestSupport.h"
#include "TableTestSupport.h"
#include "platform/framework/table/TableControlItem.h"
#include "platform/framework/table/TableMoreButtonCell.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableRefreshHeaderView.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/framework/table/TableViewDragRefreshDelegate.h"
#include "platform/net/NetError.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Button.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"

#include <QTest>

using namespace tabletest;

namespace {

// Rows come from `rows` when the model finishes, with a load-more row while it has more.
class ModelListSource final : public ListDataSource
{
public:
    // Hands the model to the list source, whose model() the load callback reads for hasMore.
    explicit ModelListSource(ManualModel* model) { setModel(model); }
    QList<TableItemPtr> rows;
    QString emptyImage;

    // Runs once the model finishes: the source takes the rows the test staged plus, while the
    // model reports more, one load-more row at the end, so 3 staged rows become 4 table rows.
    void tableViewDidLoadModel(TableView*) override
    {
        QList<TableItemPtr> items = rows;
        if (model()->hasMore())
            items.append(TableMoreButtonItem::itemWithText(TableTexts::more()));
        setItems(items);
    }
    // An empty name here means the screen shows no empty view, as the empty-list test checks.
    QString imageForEmpty() const override { return emptyImage; }
};

class ListScreen final : public TableScreen
{
public:
    explicit ListScreen(bool pullToRefresh)
        : m_pullToRefresh(pullToRefresh)
    {
        resize(320, 460);
    }

    // Guarded pointers set when the screen creates its model, so a test can see them turn null
    // once the screen deletes them.
    QPointer<ManualModel> manual;
    QPointer<ModelListSource> source;
    QList<TableItemPtr> selected;

    // Opening and closing an appearance transition is what starts the first load in these tests.
    void appear()
    {
        beginAppearanceTransition(true, false);
        endAppearanceTransition();
    }
    // Records each row the screen is told of, so tests can compare it with the source's items.
    void didSelectObject(const TableItemPtr& object, const IndexPath&) override
    {
        selected.append(object);
    }

protected:
    void createModel() override
    {
        manual = new ManualModel();
        source = new ModelListSource(manual);
        setDataSource(source);
    }
    TableViewDelegate* createDelegate() override
    {
        // Only pull-to-refresh screens get the drag delegate; the others keep the base one, so the
        // reload tests can compare both on one subclass.
        if (m_pullToRefresh)
            return new TableViewDragRefreshDelegate(this);
        return TableScreen::createDelegate();
    }

private:
    bool m_pullToRefresh;
};

class TableScreenTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // A time scale of 0 lets offsets and insets be checked straight after the call that
        // animates them.
        Animator::setTimeScale(0);
    }
    void TearDown() override
    {
        // The scale is set on the Animator class rather than on one screen, so it is put back to 1
        // before later tests run.
        Animator::setTimeScale(1);
        FrameworkTest::TearDown();
    }

    // A screen on show whose first page came back with `rows` rows.
    std::unique_ptr<ListScreen> loadedScreen(bool pullToRefresh, int rows = 20)
    {
        auto screen = std::make_unique<ListScreen>(pullToRefresh);
        screen->appear();
        // Rows must be staged before finish(), because the source copies them only in its load
        // callback.
        screen->source->rows = textItems(rows);
        screen->manual->finish();
        return screen;
    }
};

TEST_F(TableScreenTest, TheFirstPageLoadsUnderALoadingViewThenShowsItsRows)
{
    ListScreen screen(false);
    screen.appear();
    ASSERT_TRUE(screen.manual);
    ASSERT_EQ(screen.manual->loads.size(), 1);
    // The first load asks for the default cache policy and not for more.
    EXPECT_EQ(screen.manual->loads.first(), qMakePair(RequestModel::kCachePolicyDefault, false));
    EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Loading);
    ASSERT_TRUE(screen.loadingView());
    EXPECT_EQ(screen.loadingView()->text(), TableTexts::loading());

    screen.source->rows = textItems(3);
    screen.manual->finish();
    EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Showing);
    EXPECT_FALSE(screen.loadingView());
    EXPECT_EQ(screen.tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(textOf(screen.tableView()->cellForRowAtIndexPath({ 0, 2 })), QStringLiteral("row 2"));

    // Appearing again loads nothing new.
    screen.beginAppearanceTransition(false, false);
    screen.endAppearanceTransition();
    screen.appear();
    EXPECT_EQ(screen.manual->loads.size(), 1);
}

TEST_F(TableScreenTest, AnEmptyListShowsTheDataSourcesEmptyView)
{
    for (const QString& image : { QStringLiteral("list_none@2x.png"), QString() }) {
        ListScreen screen(false);
        screen.appear();
        screen.source->emptyImage = image;
        screen.manual->finish();
        EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Empty);
        // An empty image name leaves the screen with no empty view at all.
        if (image.isEmpty()) {
            EXPECT_FALSE(screen.emptyView()) << "nothing to show: no empty view";
        } else {
            ASSERT_TRUE(screen.emptyView());
            EXPECT_EQ(screen.emptyView()->imageName(), image);
            EXPECT_EQ(screen.emptyView()->geometry(), screen.rect());
        }
    }
}

TEST_F(TableScreenTest, AFailedFirstLoadShowsTheErrorViewWhoseButtonTriesAgain)
{
    const struct
    {
        int code;
        QString title;
    } cases[] = { { -1004, TableTexts::noConnection() }, { 500, TableTexts::connectionError() },
        // A reply past the cap came from the server: its error, not a lost connection.
        { NetErrorCode::kReplyTooLarge, TableTexts::connectionError() } };
    for (const auto& c : cases) {
        ListScreen screen(false);
        screen.appear();
        // fail(code) ends the running load with that code. -1004 gets the no-connection title, and
        // the other codes get the general connection-error title.
        screen.manual->fail(c.code);
        EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Error);
        ASSERT_TRUE(screen.errorView());
        EXPECT_EQ(screen.errorView()->title(), c.title);
        EXPECT_EQ(screen.errorView()->subtitle(), TableTexts::errorSubtitle());
        ASSERT_TRUE(screen.errorView()->reloadButton());

        // Appearing again does not retry by itself; the button does.
        screen.appear();
        EXPECT_EQ(screen.manual->loads.size(), 1);
        touch::tap(screen.errorView()->reloadButton());
        ASSERT_EQ(screen.manual->loads.size(), 2);
        // A retry from the error view's button asks the network rather than the cache.
        EXPECT_EQ(screen.manual->loads.last().first, RequestModel::kCachePolicyNetwork);
        EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Loading);
        screen.source->rows = textItems(1);
        screen.manual->finish();
        EXPECT_EQ(screen.viewState(), TableScreen::ViewState::Showing);
        // Deferred deletions are run first, so a view released through deleteLater counts as gone
        // when checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(screen.errorView());
    }
}

TEST_F(TableScreenTest, AFailedRefreshKeepsTheRowsAndOffersARetry)
{
    auto screen = loadedScreen(false);
    // A refresh while rows are showing; this is the second load.
    screen->reload();
    EXPECT_FALSE(screen->loadingView()) << "rows on show: no loading view over them";
    screen->manual->fail();
    EXPECT_EQ(screen->viewState(), TableScreen::ViewState::Showing);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 20);
    ASSERT_TRUE(screen->errorBanner());
    EXPECT_TRUE(screen->errorBanner()->text().contains(TableTexts::tapToRetry()));
    touch::tap(screen->errorBanner());
    // Three loads in all: the first page, the failed refresh and the retry from the banner.
    EXPECT_EQ(screen->manual->loads.size(), 3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(screen->errorBanner());
}

TEST_F(TableScreenTest, PullingPastTheThresholdRefreshesFromTheNetwork)
{
    auto screen = loadedScreen(true);
    TableView* table = screen->tableView();
    auto* refresh = qobject_cast<TableViewDragRefreshDelegate*>(screen->tableDelegate());
    ASSERT_TRUE(refresh);
    TableRefreshHeaderView* header = refresh->headerView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->lastUpdatedText(),
        TableTexts::lastUpdatedPrefix()
            + header->updateDate().toString(QStringLiteral("yyyy-MM-dd HH:mm")));

    // Not far enough (the content follows half the finger): nothing happens.
    drag(table, QPointF(100, 50), QPointF(100, 50 + 120));
    EXPECT_EQ(screen->manual->loads.size(), 1);
    // A 120-point drag moves the content only 60, too little to refresh, so no load starts and the
    // offset settles back to 0.
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);

    // Far enough: the header says so before the finger lifts, then refreshes.
    touch::press(table, QPointF(100, 50));
    // The finger moves in 10-point steps to 190, 140 below the press, so the content comes down 70
    // and the header shows release-to-reload before the finger lifts.
    for (int y = 60; y <= 50 + 140; y += 10)
        touch::move(table, QPointF(100, y));
    EXPECT_EQ(header->status(), TableRefreshHeaderView::Status::ReleaseToReload);
    EXPECT_EQ(header->statusText(), TableTexts::releaseToRefresh());
    touch::release(table, QPointF(100, 190));
    ASSERT_EQ(screen->manual->loads.size(), 2);
    EXPECT_EQ(screen->manual->loads.last(), qMakePair(RequestModel::kCachePolicyNetwork, false));
    EXPECT_EQ(header->status(), TableRefreshHeaderView::Status::Loading);
    // While the refresh loads, the top inset holds the header in view and the offset rests at
    // minus that inset.
    EXPECT_DOUBLE_EQ(
        table->contentInset().top(), TableViewDragRefreshDelegate::kHeaderVisibleHeight);
    EXPECT_DOUBLE_EQ(
        table->contentOffset().y(), -TableViewDragRefreshDelegate::kHeaderVisibleHeight);
    EXPECT_FALSE(screen->loadingView());
    // The header sits right above the first row.
    EXPECT_EQ(header->geometry().bottom() + 1, qRound(-table->contentOffset().y()));

    screen->manual->finish();
    // Finishing the load returns the header to its pull state and removes the inset and offset it
    // added.
    EXPECT_EQ(header->status(), TableRefreshHeaderView::Status::PullToReload);
    EXPECT_DOUBLE_EQ(table->contentInset().top(), 0);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
}

TEST_F(TableScreenTest, AFastPullThatStartsOnARowsButtonRefreshesAndTapsNothing)
{
    // The fake clock drives time, and a scale of 1 turns animations back on, so the flick's motion
    // and the header's settling happen only as the clock advances.
    FakeClock clock;
    Animator::setTimeScale(1);
    auto screen = std::make_unique<ListScreen>(true);
    screen->appear();
    auto* button = new Button;
    button->setTitle(QStringLiteral("关注"));
    screen->source->rows = textItems(20);
    screen->source->rows.prepend(TableControlItem::itemWithCaption(QStringLiteral("好友"), button));
    screen->manual->finish();
    TableView* table = screen->tableView();
    ASSERT_TRUE(table->isAncestorOf(button));
    int taps = 0;
    int cancels = 0;
    QObject::connect(button, &Control::touchUpInside, [&] { ++taps; });
    QObject::connect(button, &Control::touchCancel, [&] { ++cancels; });

    // 160 points down in 80 ms: the content follows half as far, past the threshold,
    // and the finger lifts still moving.
    const QPointF start = button->mapTo(table, QPointF(button->rect().center()));
    // 8 moves 10 ms apart starting at 1000 ms: 20 points per step over 80 ms, so the finger lifts
    // while still moving.
    dragFrom(button, table, start, start + QPointF(0, 160), 8, 1000, 10);
    EXPECT_EQ(taps, 0);
    // The press began on the button, but the drag turns it into one cancel and no tap.
    EXPECT_EQ(cancels, 1);
    ASSERT_EQ(screen->manual->loads.size(), 2);
    EXPECT_EQ(screen->manual->loads.last(), qMakePair(RequestModel::kCachePolicyNetwork, false));
    // The header stays in view while the model loads; the content comes to rest under it.
    clock.advance(1000);
    EXPECT_FALSE(table->isScrollAnimating());
    EXPECT_DOUBLE_EQ(
        table->contentOffset().y(), -TableViewDragRefreshDelegate::kHeaderVisibleHeight);
    screen->manual->finish();
    // After the load finishes, another second brings the content back to 0.
    clock.advance(1000);
    EXPECT_DOUBLE_EQ(table->contentOffset().y(), 0);
}

TEST_F(TableScreenTest, ReloadFromCodePullsTheHeaderIntoViewOrJustReloads)
{
    for (const bool pullToRefresh : { true, false }) {
        auto screen = loadedScreen(pullToRefresh);
        TableView* table = screen->tableView();
        // The table is scrolled 300 down first, so the pull-to-refresh case must bring the header
        // into view from there.
        table->setContentOffset(QPointF(0, 300));
        screen->reload();
        ASSERT_EQ(screen->manual->loads.size(), 2);
        EXPECT_EQ(
            screen->manual->loads.last(), qMakePair(RequestModel::kCachePolicyNetwork, false));
        if (pullToRefresh) {
            // Pulled to -66, then held by the loading header 60 points down.
            EXPECT_DOUBLE_EQ(table->contentOffset().y(), -60);
            EXPECT_EQ(qobject_cast<TableViewDragRefreshDelegate*>(screen->tableDelegate())
                          ->headerView()
                          ->status(),
                TableRefreshHeaderView::Status::Loading);
        } else {
            // Without the refresh delegate, a reload leaves the offset and inset as they were.
            EXPECT_DOUBLE_EQ(table->contentOffset().y(), 300);
            EXPECT_DOUBLE_EQ(table->contentInset().top(), 0);
        }
        // A second reload while the first runs sends nothing more.
        screen->reload();
        EXPECT_EQ(screen->manual->loads.size(), 2);
        screen->manual->finish();
        EXPECT_DOUBLE_EQ(table->contentOffset().y(), pullToRefresh ? 0 : 300);
    }
}

TEST_F(TableScreenTest, TheLoadMoreRowLoadsTheNextPageOnce)
{
    auto screen = std::make_unique<ListScreen>(true);
    screen->appear();
    // moreAvailable must be set before finish() so that the source appends the load-more row.
    screen->manual->moreAvailable = true;
    screen->source->rows = textItems(3);
    screen->manual->finish();
    TableView* table = screen->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 4);
    auto* cell = qobject_cast<TableMoreButtonCell*>(table->cellForRowAtIndexPath({ 0, 3 }));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->isAnimating());

    // 3 * 44 + 10 = 142 is 10 points into the fourth row, index 3, the load-more row, with rows
    // taken as 44 high.
    touch::tap(table, QPointF(100, 3 * 44 + 10));
    ASSERT_EQ(screen->manual->loads.size(), 2);
    // The next page keeps the default cache policy and asks for more.
    EXPECT_EQ(screen->manual->loads.last(), qMakePair(RequestModel::kCachePolicyDefault, true));
    EXPECT_TRUE(cell->isAnimating());
    // Tapping the load-more row leaves no row selected.
    EXPECT_FALSE(table->indexPathForSelectedRow().isValid());
    EXPECT_DOUBLE_EQ(table->contentInset().top(), 0) << "a next page is no refresh";
    touch::tap(table, QPointF(100, 3 * 44 + 10));
    EXPECT_EQ(screen->manual->loads.size(), 2) << "one page at a time";

    // It fails: the row stops turning and can be touched again.
    screen->manual->fail();
    EXPECT_FALSE(cell->isAnimating());
    // The item itself reports that loading stopped, not just its cell.
    auto more = std::dynamic_pointer_cast<TableMoreButtonItem>(
        screen->source->objectForRowAtIndexPath({ 0, 3 }));
    ASSERT_TRUE(more);
    EXPECT_FALSE(more->isLoading());
    touch::tap(table, QPointF(100, 3 * 44 + 10));
    EXPECT_EQ(screen->manual->loads.size(), 3);
    // The second page replaces the rows: 6 staged rows and no load-more row, since moreAvailable
    // is now false.
    screen->source->rows = textItems(6);
    screen->manual->moreAvailable = false;
    screen->manual->finish();
    EXPECT_EQ(table->numberOfRowsInSection(0), 6);
}

TEST_F(TableScreenTest, ATouchedRowReachesTheScreenAndIsUnmarkedAfterwards)
{
    auto screen = loadedScreen(false);
    (void)screen->tableView();
    // 44 + 10 = 54 lands in row index 1.
    touch::tap(screen->tableView(), QPointF(100, 44 + 10));
    ASSERT_EQ(screen->selected.size(), 1);
    EXPECT_EQ(screen->selected.first(), screen->source->items().at(1));
    // The selection is cleared once the screen has been told.
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow().isValid());
}

TEST_F(TableScreenTest, TheScreenDriverTapsARowByItsText)
{
    Window window;
    // The screen is shown in a real window so the driver can find cells by their text.
    auto* screen = new ListScreen(false);
    window.setRootScreen(screen);
    window.show();
    screen->source->rows = textItems(40);
    screen->manual->finish();
    ScreenDriver driver(&window);
    EXPECT_TRUE(driver.isShowing(QStringLiteral("row 3")));
    EXPECT_FALSE(driver.isShowing(QStringLiteral("row 30")))
        << "rows below the screen have no cell";
    const DriverResult result = driver.tap(QStringLiteral("row 3"));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    ASSERT_EQ(screen->selected.size(), 1);
    EXPECT_EQ(screen->selected.first(), screen->source->items().at(3));
}

TEST_F(TableScreenTest, AScreenClosedDuringALoadHearsNothingMore)
{
    auto screen = std::make_unique<ListScreen>(true);
    screen->appear();
    QPointer<ManualModel> model = screen->manual;
    // The screen is closed while its first load is still running.
    ASSERT_TRUE(model && model->isLoading());
    screen.reset();
    EXPECT_FALSE(model) << "the model goes with its screen";
}

TEST_F(TableScreenTest, TheLastUpdatedLineReadsAsTheAppSays)
{
    TableRefreshHeaderView header;
    // A header with no formatter set and no date shows the never-updated text.
    EXPECT_EQ(header.lastUpdatedText(), TableTexts::neverUpdated());
    TableRefreshHeaderView::setLastUpdatedText([](const QDateTime& date) {
        return date.isValid() ? QStringLiteral("then") : QStringLiteral("never");
    });
    header.setUpdateDate(QDateTime::currentDateTime());
    EXPECT_EQ(header.lastUpdatedText(), QStringLiteral("then"));
    header.setUpdateDate(QDateTime());
    EXPECT_EQ(header.lastUpdatedText(), QStringLiteral("never"));
    // The formatter is set on the class rather than on one header, so it is cleared here to keep
    // it from reaching later tests.
    TableRefreshHeaderView::setLastUpdatedText({});
}

} // namespace
