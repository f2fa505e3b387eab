// A paged list of styled-text rows put together from the shared pieces the way a
// feature screen would: a URL request model over the fake server, the shell's list
// source and screen, the load-more and empty rows, rows filled from an XHTML template
// and links opened through the route table.

#include "core/navigation/AppMap.h"
#include "platform/framework/TextStyle.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/framework/table/TableErrorBanner.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/Window.h"
#include "shell/list/QXEmptyListCell.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/core/ServerTestFixture.h"
#include "tests/platform/framework/TableTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"
#include "tests/shell/StyledListTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using namespace styledlist;

// Upper bound for every wait on a page load in this file.
constexpr int kStyledListScreenWaitMs = 5000;

// Reads a JSON fixture from the styledlist folder. A file that cannot be opened fails the test
// through the EXPECT, and yields an empty body.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(DUV_FIXTURES_DIR "/shell/styledlist/%1").arg(QLatin1String(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class StyledListScreenTest : public ServerTestFixture
{
protected:
    // The order matters. The server fixture comes first, then the shell sheet and the two text
    // styles for rows, then the page routes, then the route map with its two screen factories. The
    // window comes last, so that openList can open the list into it.
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        StyleSheet& sheet = StyleSheet::globalStyleSheet();
        sheet.registerStyle(QStringLiteral("styledListNick"), [](int) {
            return Style().then(
                TextStyle({ .font = Fonts::boldSystem(15), .color = QColor(40, 110, 170) }));
        });
        sheet.registerStyle(QStringLiteral("styledListBody"), [](int) {
            return Style().then(
                TextStyle({ .font = Fonts::system(14), .color = QColor(60, 60, 60) }));
        });
        servePages({ { 1, fixture("page1.json") }, { 2, fixture("page2.json") } });

        AppMap::map()->loadMap();
        // Every opening of the main URL builds a fresh EventListScreen, records it in screen, and
        // wraps it in a MenuStandIn.
        AppMap::map()->registerScreen(QStringLiteral("MenuViewController"), [this](qint64) {
            auto first = std::make_unique<EventListScreen>();
            screen = first.get();
            return std::make_unique<MenuStandIn>(std::move(first));
        });
        // Each profile opened by a link is recorded, so tests can count opened profiles and read
        // their userId.
        AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) {
                auto profile = std::make_unique<ProfileStandIn>(id);
                profiles.append(profile.get());
                return profile;
            });
        window = std::make_unique<Window>();
        AppMap::map()->navigator()->setWindow(window.get());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // The window goes first, and queued deleteLater deletions are flushed next. This lets the
        // screens it held be destroyed while the style sheet and the server are still in place.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    // Answers each page number with its body; an unknown page fails with 500.
    void servePages(const QHash<int, QByteArray>& bodies)
    {
        // Replaces any earlier route, and copies the bodies into the handler. A request with no
        // pageNumber reads as page 0, which is never served, so it fails like any unknown page;
        // servePages({}) fails every page.
        server.route("GET", QStringLiteral("activitiesV3_1.cn.json"),
            [bodies](const FakeServerRequest& request) {
                const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
                return bodies.contains(page) ? FakeServerReply::json(bodies.value(page))
                                             : FakeServerReply::error(500, 1001);
            });
    }

    // Opens the list as the member would find it and waits for its first load.
    void openList()
    {
        // Opening without animation lets the registered factory set screen right away.
        ASSERT_TRUE(AppMap::map()->openUrl(QStringLiteral("qx://main"), false));
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitForLoad());
        // Lets the rows lay out after the load.
        QCoreApplication::processEvents();
    }

    bool waitForLoad()
    {
        return QTest::qWaitFor(
            [this] { return screen && screen->pages && !screen->pages->isLoading(); },
            kStyledListScreenWaitMs);
    }

    [[nodiscard]] TableView* table() const { return screen->tableView(); }
    [[nodiscard]] int rowCount() const { return table()->numberOfRowsInSection(0); }

    // What row `row` reads: a styled row's plain text, else its cell's labels.
    QString rowText(int row) const
    {
        // Scrolls first, so the row has a cell to read. The empty-list cell reads as
        // "title|subtext".
        table()->scrollToRowAtIndexPath({ 0, row }, TableView::ScrollPosition::None, false);
        TableCell* cell = table()->cellForRowAtIndexPath({ 0, row });
        if (auto* styled = dynamic_cast<QXStyledTextCell*>(cell))
            return styled->textView()->styledText()->plainText();
        if (auto* empty = qobject_cast<QXEmptyListCell*>(cell))
            return empty->titleLabel()->text() + u'|' + empty->subtextLabel()->text();
        return tabletest::textOf(cell);
    }

    // The pageNumber of every recorded request in arrival order, e.g. {"1", "2"} after one
    // load-more.
    QStringList pagesAsked() const
    {
        QStringList pages;
        for (const FakeServerRequest& request : server.requests())
            pages << request.queryValue(QStringLiteral("pageNumber"));
        return pages;
    }

    void tapRow(int row)
    {
        table()->scrollToRowAtIndexPath({ 0, row }, TableView::ScrollPosition::None, false);
        // rectForRowAtIndexPath is in content coordinates; subtracting the content offset turns it
        // into a point on the table.
        touch::tap(table(),
            table()->rectForRowAtIndexPath({ 0, row }).center() - table()->contentOffset());
    }

    // A tap delivered through the window, to whatever widget lies under the point.
    void tapInWindow(QWidget* widget, const QPoint& point)
    {
        // Clicking through the window handle lets hit-testing choose the receiver, so a tap can
        // land on a link, the row or the error strip, not on a widget picked in advance.
        const QPoint at = widget->mapTo(window.get(), point);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    void keep(const QString& name) { keepPicture(window->grab().toImage(), name); }

    std::unique_ptr<Window> window;
    // A QPointer, so it becomes null once the screen is closed and deleted.
    QPointer<EventListScreen> screen;
    QList<QPointer<ProfileStandIn>> profiles;
};

TEST_F(StyledListScreenTest, TheMoreRowFetchesTheNextPageUntilTheCountIsReached)
{
    openList();
    EXPECT_EQ(screen->viewState(), TableScreen::ViewState::Showing);
    // kPageSize rows plus the more row; the pageSize query checked below is 3.
    ASSERT_EQ(rowCount(), kPageSize + 1);
    EXPECT_EQ(rowText(0), QStringLiteral("山猫：周六上午去香山爬山，山顶集合。"));
    EXPECT_EQ(rowText(2), QStringLiteral("阿飞：周末羽毛球，还差两个人。"));
    EXPECT_EQ(rowText(3), QStringLiteral("点击加载更多..."));
    keep(QStringLiteral("styled-list-first-page.png"));

    // Row 3 is the more row, which reads as the idle load-more text above.
    tapRow(3);
    EXPECT_TRUE(screen->pages->isLoadingMore());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2" }));
    EXPECT_EQ(server.lastRequest().queryValue(QStringLiteral("pageSize")), QStringLiteral("3"));
    // Five of five: the more row is gone.
    ASSERT_EQ(rowCount(), 5);
    EXPECT_EQ(rowText(3), QStringLiteral("夜跑者：后海夜跑，八点出发。"));
    EXPECT_EQ(rowText(4), QStringLiteral("书虫：读书会：这个月读一本小说。"));
    keep(QStringLiteral("styled-list-all-pages.png"));
}

TEST_F(StyledListScreenTest, PullingDownReloadsTheFirstPage)
{
    openList();
    tapRow(3);
    ASSERT_TRUE(waitForLoad());
    ASSERT_EQ(rowCount(), 5);

    // The first page now holds one event, sent as a bare object.
    servePages({ { 1, fixture("single.json") } });
    // The offset is reset so the 200-point drag starts from the top, and pulls far enough to
    // refresh.
    table()->setContentOffset({ 0, 0 });
    tabletest::drag(table(), QPointF(100, 20), QPointF(100, 220), 10);
    EXPECT_TRUE(screen->pages->isLoading());
    ASSERT_TRUE(waitForLoad());
    // The refresh starts again from page 1, after the two pages already read.
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "2", "1" }));
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(rowText(0), QStringLiteral("球迷：今晚看球，有一起的吗？"));
    EXPECT_FALSE(screen->pages->hasMore());
}

TEST_F(StyledListScreenTest, AnEmptyReplyShowsTheListsOwnPlaceholder)
{
    // The same placeholder is expected whether the empty page comes from the fixture file or from
    // an inline @count of 0.
    for (const QByteArray& body :
        { fixture("empty.json"), QByteArray(R"({"@count": 0, "activity": []})") }) {
        servePages({ { 1, body } });
        openList();
        ASSERT_EQ(rowCount(), 1) << body.constData();
        EXPECT_EQ(rowText(0), QStringLiteral("一片空白...|快组织活动找朋友放松下吧"));
        auto* cell = qobject_cast<QXEmptyListCell*>(table()->cellForRowAtIndexPath({ 0, 0 }));
        ASSERT_TRUE(cell);
        // The empty-list cell shows its arrow, and no further page is asked for.
        EXPECT_FALSE(cell->arrowView()->isHidden());
        EXPECT_EQ(pagesAsked().size(), 1);
        keep(QStringLiteral("styled-list-empty.png"));
        // Closes the list, deletes it and clears the request log, so the next body opens a fresh
        // screen and pagesAsked counts from zero.
        AppMap::map()->navigator()->closeAllScreens();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.clearRequests();
    }
}

TEST_F(StyledListScreenTest, AFailedPageIsAskedForAgainWithoutSkippingOne)
{
    // The first page fails: the error view, and its button asks for page 1 again.
    servePages({});
    openList();
    EXPECT_EQ(screen->viewState(), TableScreen::ViewState::Error);
    ASSERT_TRUE(screen->errorView());
    servePages({ { 1, fixture("page1.json") } });
    touch::tap(screen->errorView()->reloadButton());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(screen->viewState(), TableScreen::ViewState::Showing);
    ASSERT_EQ(rowCount(), kPageSize + 1);

    // Page 2 fails: the rows stay under the error strip and the more row is ready again.
    tapRow(3);
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(screen->pages->error().code(), 500);
    EXPECT_TRUE(screen->errorBanner());
    ASSERT_EQ(rowCount(), kPageSize + 1);
    EXPECT_EQ(rowText(3), QStringLiteral("点击加载更多..."));
    keep(QStringLiteral("styled-list-failed-page.png"));
    // The strip's retry refreshes from the first page; the strip goes.
    tapInWindow(screen->errorBanner(), screen->errorBanner()->rect().center());
    ASSERT_TRUE(waitForLoad());
    // Failed first load, retry, failed page 2, then page 1 again from the strip: the failed page 2
    // did not move the page count on.
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "1", "2", "1" }));
    EXPECT_FALSE(screen->errorBanner());
    // Only page 1 came back, so the more row is there again.
    EXPECT_EQ(rowCount(), kPageSize + 1);

    servePages({ { 1, fixture("page1.json") }, { 2, fixture("page2.json") } });
    tapRow(3);
    ASSERT_TRUE(waitForLoad());
    // The next load-more asks for page 2 again, not page 3.
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "1", "2", "1", "2" }));
    EXPECT_FALSE(screen->errorBanner());
    ASSERT_EQ(rowCount(), 5);
    EXPECT_EQ(rowText(3), QStringLiteral("夜跑者：后海夜跑，八点出发。"));
}

TEST_F(StyledListScreenTest, ATapOnANicknameOpensThatMembersProfile)
{
    openList();
    auto* cell = dynamic_cast<QXStyledTextCell*>(table()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    StyledTextView* view = cell->textView();
    const QString url = QStringLiteral("qx://user/1003");
    // Row 1 holds exactly one link: its organiser's profile.
    ASSERT_EQ(view->styledText()->links(), QStringList { url });

    // Off the link the touch is the row's: nothing opens.
    const QRectF nick = view->styledText()->linkRects(url).first();
    // 60 points past the nickname on the same line is plain text, so the tap belongs to the row
    // and opens no profile.
    tapInWindow(view, QPoint(int(nick.right()) + 60, int(nick.center().y())));
    EXPECT_TRUE(profiles.isEmpty());

    tapInWindow(view, nick.center().toPoint());
    ASSERT_EQ(profiles.size(), 1);
    ASSERT_TRUE(profiles.first());
    EXPECT_EQ(profiles.first()->userId, 1003);
    // The link opened the profile with the id from the URL, and made it the visible screen.
    EXPECT_EQ(AppMap::map()->navigator()->visibleScreen(), profiles.first().data());

    // Back on the list: the rows are as they were and nothing is fetched again.
    AppMap::map()->navigator()->currentStack()->pop(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(AppMap::map()->navigator()->visibleScreen(), screen.data());
    EXPECT_TRUE(screen->isAppeared());
    EXPECT_EQ(pagesAsked(), QStringList { "1" });
    EXPECT_EQ(rowCount(), kPageSize + 1);
}

TEST_F(StyledListScreenTest, APullThatStartsOnANicknameRefreshesAndOpensNothing)
{
    openList();
    auto* cell = dynamic_cast<QXStyledTextCell*>(table()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    StyledTextView* view = cell->textView();
    const QRectF nick = view->styledText()->linkRects(QStringLiteral("qx://user/1002")).first();
    const QPoint start = view->mapTo(window.get(), nick.center().toPoint());
    QWindow* handle = window->windowHandle();
    // Presses on the nickname, then moves 10 steps of 20 points, 200 in all. The table must pass
    // -60 before release, so the gesture becomes a pull-to-refresh rather than a link tap.
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(handle, start + QPoint(0, step * 20));
    EXPECT_LT(table()->contentOffset().y(), -60);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(0, 200));
    EXPECT_TRUE(screen->pages->isLoading());
    ASSERT_TRUE(waitForLoad());
    // The pull refreshed page 1 and opened no profile.
    EXPECT_EQ(pagesAsked(), (QStringList { "1", "1" }));
    EXPECT_TRUE(profiles.isEmpty());
    EXPECT_DOUBLE_EQ(table()->contentOffset().y(), 0);

    // A long list scrolls up from a name too, while that row's cell leaves the screen.
    QJsonArray events;
    for (int i = 0; i < 15; ++i)
        events.append(
            QJsonObject { { "id", 700 + i }, { "description", QStringLiteral("第%1个").arg(i) },
                { "creator",
                    QJsonObject {
                        { "id", 1100 + i }, { "nickname", QStringLiteral("会员%1").arg(i) } } } });
    servePages({ { 1,
        QJsonDocument(QJsonObject { { "@count", 15 }, { "activity", events } }).toJson() } });
    screen->reload();
    ASSERT_TRUE(waitForLoad());
    ASSERT_EQ(rowCount(), 15);
    table()->setContentOffset({ 0, 0 });
    auto* first = dynamic_cast<QXStyledTextCell*>(table()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(first);
    const QPoint name = first->textView()->mapTo(window.get(),
        first->textView()
            ->styledText()
            ->linkRects(QStringLiteral("qx://user/1100"))
            .first()
            .center()
            .toPoint());
    // Drags up 300 points from row 0's name, which scrolls that row off the top. The offset ends
    // clamped at its maximum, and no profile opens.
    QTest::mousePress(handle, Qt::LeftButton, {}, name);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(handle, name - QPoint(0, step * 30));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, name - QPoint(0, 300));
    ASSERT_GT(table()->maximumContentOffsetY(), 100);
    EXPECT_DOUBLE_EQ(table()->contentOffset().y(), table()->maximumContentOffsetY());
    EXPECT_TRUE(profiles.isEmpty());
}

TEST_F(StyledListScreenTest, MarkupInANicknameOrTextIsShownAsItIs)
{
    servePages({ { 1, fixture("hostile.json") } });
    openList();
    ASSERT_EQ(rowCount(), 3);
    // Markup, placeholders such as %1 and {nick}, and entities in the fixture appear as literal
    // text in the rows.
    EXPECT_EQ(
        rowText(0), QStringLiteral("<b>粗体</b>：正文 <a href=\"qx://main/logout\">点我</a>"));
    EXPECT_EQ(rowText(1), QStringLiteral("%2 %1 {id}：百分之百 {nick}"));
    EXPECT_EQ(rowText(2), QStringLiteral("a\"><a href=\"qx://main\">x</a>：&amp; 与 \" 引号"));
    // Each row links to its organiser only.
    const qint64 ids[] = { 1008, 1009, 1010 };
    // Every row must stay well-formed and carry only its organiser's link, 1008 to 1010, whatever
    // markup its text contains.
    for (int row = 0; row < 3; ++row) {
        auto* cell = dynamic_cast<QXStyledTextCell*>(table()->cellForRowAtIndexPath({ 0, row }));
        ASSERT_TRUE(cell) << row;
        EXPECT_TRUE(cell->textView()->styledText()->isWellFormed()) << row;
        EXPECT_EQ(cell->textView()->styledText()->links(),
            QStringList { QStringLiteral("qx://user/%1").arg(ids[row]) })
            << row;
    }
    keep(QStringLiteral("styled-list-markup-as-text.png"));
}

} // namespace
