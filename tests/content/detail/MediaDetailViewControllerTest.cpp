/*
 * Tests the media detail screen against a fake server, a UI driver and the shared alert manager.
 * The fixture routes the medium's GET to the editable `medium` object, whose status `mediumStatus`
 * can switch to an error, and the comment pages to a `ServedComments`. Every DELETE and POST gets
 * one reply shaped by `operationStatus` and `operationDelayMs`. Each test opens a detail over a
 * `ListBelow` screen and waits for its comments to show. It then acts through driver taps, alert
 * lines or direct calls, and checks the requests sent, the top alert, the stack's top screen and
 * the model. `settle` runs after each step so queued work finishes before the next check.
 */
#include "content/detail/MediaDetailViewController.h"

#include "account/onboarding/prompt/QXSignInAlertView.h"
#include "content/detail/MediaDetailContentImageItem.h"
#include "content/detail/MediaDetailDataSource.h"
#include "content/detail/MediaDetailModel.h"
#include "content/detail/MediaDetailReplyComposeController.h"
#include "content/detail/MediaDetailReportComposeController.h"
#include "content/detail/MediaDetailSharing.h"
#include "content/detail/SendMessageViewController.h"
#include "content/detail/WelcomeDetailViewController.h"
#include "content/rows/QXCommentTableViewItem.h"
#include "core/app/AppAccount.h"
#include "core/app/QXBroadcasts.h"
#include "people/profile/ProfileViewController.h"
#include "platform/framework/image/PhotoBrowser.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/ModalPresenter.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/base/QXReloadable.h"
#include "shell/style/QXToolBar.h"
#include "tests/content/detail/MediaDetailTestSupport.h"
#include "tests/support/FakeTextMessageSender.h"

#include <QPointer>
#include <cmath>
#include <limits>

namespace {

using detailtest::ServedComments;

// The medium every fixture route serves; tests that need several media at once, as the sharing
// test does, route their own ids.
constexpr qint64 kMediaDetailViewControllerMedium = 77;
// Making this id a medium's creator, as `ownMedium` does, is what makes the detail treat the
// medium as the member's own.
constexpr qint64 kOwnId = 1001; // the fixture's member

// The screen under the detail: counts how often it is asked to reload.
class ListBelow final : public Screen, public QXReloadable
{
public:
    // Tests check this count: one reload after a successful deletion pops the detail, none after a
    // failed one.
    void reload() override { ++reloads; }
    int reloads = 0;
};

// Routes, reply knobs and helpers shared by every detail test; the parameterised read-again suite
// derives from it.
class MediaDetailViewControllerTest : public contenttest::ContentScreenFixture
{
protected:
    // The route lambdas read `medium`, `mediumStatus`, `operationStatus` and `operationDelayMs`
    // when a request arrives, so a test may change them after SetUp and before or between loads.
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        installShellAlerts();
        medium = detailtest::photoJson(kMediaDetailViewControllerMedium);
        server.route("GET",
            QStringLiteral("media/%1.cn.json").arg(kMediaDetailViewControllerMedium),
            [this](const FakeServerRequest&) {
                // Any status other than 200 answers with an error body whose code equals the
                // status, e.g. 404 gives {"error":{"@code":404}} with status 404, which the
                // missing-medium test relies on.
                if (mediumStatus != 200)
                    return FakeServerReply::json(QByteArray(R"({"error":{"@code":)")
                            + QByteArray::number(mediumStatus) + "}}",
                        mediumStatus);
                return FakeServerReply::json(QJsonDocument(medium).toJson());
            });
        server.route("GET",
            QStringLiteral("media/%1/comments.cn.json").arg(kMediaDetailViewControllerMedium),
            [this](const FakeServerRequest& request) { return comments.page(request); });
        // One catch-all route per method, so deletions, shares and comment posts all get the same
        // kind of answer unless a test routes a path of its own.
        for (const char* method : { "DELETE", "POST" }) {
            server.route(method, QStringLiteral("**"), [this](const FakeServerRequest&) {
                // 200 answers with an empty JSON object, 304 with an empty body, and any other
                // status through `FakeServerReply::error` with that status as both code and
                // status.
                FakeServerReply reply = operationStatus == 200 ? FakeServerReply::json("{}")
                    : operationStatus == 304
                    ? FakeServerReply::json("", 304)
                    : FakeServerReply::error(operationStatus, operationStatus);
                // A delay keeps the request in flight so tests can look at the screen while it
                // travels.
                reply.delayMs = operationDelayMs;
                return reply;
            });
        }
        // The short-link lookup that photo sharing asks for; its reply is fixed.
        server.route("GET",
            QStringLiteral("media/%1/url.cn.json").arg(kMediaDetailViewControllerMedium),
            FakeServerReply::json(R"({"shortUrl":"http://t.duv.cn/p77"})"));
    }

    // The account type is process-wide state, and the guest test sets it to anonymous, so it is
    // set back before the base fixture tears down.
    void TearDown() override
    {
        // Reset before `ContentScreenFixture::TearDown`, so the next test starts with an own
        // account.
        AppAccount::account().setType(QXAccountTypeOwn);
        ContentScreenFixture::TearDown();
    }

    // Must run before `open`, because the medium is serialised only when the detail requests it.
    void ownMedium() { medium["creator"] = detailtest::userJson(kOwnId, QStringLiteral("我")); }

    // Hands ownership over as a raw pointer, which the other overload wraps again in a
    // `unique_ptr` for the stack.
    template <class S> S* open(std::unique_ptr<S> detail) { return open(detail.release()); }
    // Each call builds a new stack with a fresh `ListBelow` at the bottom and replaces the
    // window's root, so `below` and `stack` always refer to the latest opening.
    template <class S> S* open(S* detail)
    {
        auto first = std::make_unique<ListBelow>();
        below = first.get();
        stack = new NavigationStack(std::move(first));
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        // Pushed without animation, so the detail is on top at once.
        stack->push(std::unique_ptr<Screen>(detail), false);
        waitIdle(detail);
        // "评论(" is the start of the comments section's title, so seeing it means the medium and
        // its first page of comments have arrived.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return driver->isShowing(QStringLiteral("评论(")); }, 5000));
        settle();
        return detail;
    }

    // Runs what the last step queued (animations run at once here).
    static void settle()
    {
        // Three rounds, because events handled in one round can post more events or deferred
        // deletions for the next.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            // Objects released with deleteLater are sent their deletion here explicitly, so closed
            // screens and views are gone before the next check.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Runs one driver command, such as "alert 删除", and waits up to eight seconds for its callback.
    DriverResult runLine(const QString& line)
    {
        // Filled by the driver's callback; still empty if no answer came in time.
        std::optional<DriverResult> result;
        driver->run(line, [&](const DriverResult& r) { result = r; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 8000)) << qPrintable(line);
        settle();
        // A command that never answers yields a failure result, so callers' `ok` checks fail
        // instead of reading an empty optional.
        return result.value_or(DriverResult::failure(QStringLiteral("no answer")));
    }

    // The alert on top: "title|message", "loading|message" or "" when none.
    static QString topAlert()
    {
        // Reads the shared alert manager, so it sees alerts from any screen, not just the detail.
        const auto entry = QXAlertViewManager::sharedAlertViewManager()->topEntry();
        if (!entry)
            return {};
        // A loading entry reports "loading" in place of its title, which lets tests tell the
        // indicator apart from a result alert with the same message.
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    void waitForNoLoading()
    {
        // Waits only for the indicator to go; a result alert that replaces it stays on top for the
        // caller to check.
        EXPECT_TRUE(QTest::qWaitFor([] { return !topAlert().startsWith(u"loading"); }, 8000));
        settle();
    }

    // Filters the server's recorded requests by HTTP method, in the order they were sent.
    [[nodiscard]] QList<FakeServerRequest> requests(const QByteArray& method) const
    {
        QList<FakeServerRequest> found;
        for (const FakeServerRequest& request : server.requests()) {
            if (request.method == method)
                found << request;
        }
        return found;
    }

    // The medium as the server holds it, a copy of the photo JSON that tests may edit before
    // opening.
    QJsonObject medium;
    // Status of the medium's GET; any value other than 200 makes that route answer with an error.
    int mediumStatus = 200;
    // Status of every catch-all DELETE and POST answer; 200, 304 and other statuses each take
    // their own reply shape.
    int operationStatus = 200;
    // Milliseconds each catch-all DELETE or POST answer waits before it is sent.
    int operationDelayMs = 0;
    ServedComments comments;
    // Set by `open` and by the missing-medium test; points into the stack's bottom screen.
    ListBelow* below = nullptr;
};

// Each factory fixes the screen's title and kind before anything loads. The plain media id gives
// kind -1, and the welcome detail shows the generic title with kind 1.
TEST_F(MediaDetailViewControllerTest, TitleFollowsTheRoutesKind)
{
    const struct
    {
        std::function<std::unique_ptr<MediaDetailViewController>()> make;
        const char* title;
        int kind;
    } cases[] {
        { [] { return MediaDetailViewController::initWithPhotoId(1); }, "照片详情", 1 },
        { [] { return MediaDetailViewController::initWithFeelingId(1); }, "心情详情", 0 },
        { [] { return MediaDetailViewController::initWithWallPostId(1); }, "涂鸦详情", 2 },
        { [] { return MediaDetailViewController::initWithMediaId(1); }, "详情", -1 },
        { [] { return WelcomeDetailViewController::initWithMediaId(1); }, "详情", 1 },
    };
    // The screens are never pushed, so only their starting state is checked: no refresh pending,
    // no image height, no selected comment.
    for (const auto& c : cases) {
        std::unique_ptr<MediaDetailViewController> screen = c.make();
        EXPECT_EQ(screen->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(screen->mediaType(), c.kind);
        EXPECT_FALSE(screen->needRefresh());
        EXPECT_EQ(screen->imageHeight(), 0.0f);
        EXPECT_EQ(screen->selectedCommentId(), 0);
    }
}

// Checks what a loaded detail of another member's photo shows.
TEST_F(MediaDetailViewControllerTest, ShowsTheMediumItsCommentsAndTheToolBar)
{
    // Comments 3, 2, 1 newest first, so the section title reads "评论(3)".
    comments.setCount(3);
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("拍照的人")));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("评论(3)")));
    for (const char* button : { "分享", "评论", "举报" })
        EXPECT_TRUE(driver->find(QString::fromUtf8(button), true).has_value()) << button;
    // Another's medium: no delete button.
    EXPECT_EQ(detail->rightBarItem(), nullptr);
    // The creator is user 2001, not the fixture's member, so the detail is not the member's own.
    EXPECT_FALSE(detail->isOwnMediaDetail());
    // The bar lies over the table's last 44 points.
    EXPECT_EQ(
        detail->bannerView()->geometry(), QRect(0, detail->height() - 44, detail->width(), 44));
}

// With 26 comments and a page size of 20, page 1 brings ids 26 to 7. Because the server starts
// page 2 at its own page size, page 2 brings ids 6 to 1, and nothing falls between the two pages.
TEST_F(MediaDetailViewControllerTest, CommentsPastAServersShorterPagesAreReadWithMore)
{
    // The server caps its pages at 20.
    comments.setCount(26);
    // Whatever page size the detail asks for, each page now holds at most 20.
    comments.ownPageSize = 20;
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("评论(26)")));
    ASSERT_TRUE(scrollToTappable(kMoreRow)) << str(driver->describeWindow());
    ASSERT_TRUE(driver->tap(kMoreRow).ok);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !detail->model()->isLoading() && !comments.pagesAsked.isEmpty(); }, 5000));
    settle();
    QStringList shown;
    // The comments as the model holds them must match the server's newest-first order exactly,
    // with no gap or repeat.
    for (const QXCommentPtr& comment : detail->mediaModel()->comments())
        shown << QString::number(comment->id());
    QStringList expected;
    for (const qint64 id : comments.ids)
        expected << QString::number(id);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(comments.pagesAsked, (QList<int> { 1, 2 }));
    // All 26 are shown, so the "more" row is gone.
    EXPECT_FALSE(scrollToTappable(kMoreRow));
}

// Checks that a short page is not taken as the end of the list, nor as a reason to ask for several
// pages in one load.
TEST_F(MediaDetailViewControllerTest, ShortCommentPagesComeOneALoad)
{
    // The server's pages hold five comments.
    comments.setCount(40);
    // With 40 comments and five to a page, each load adds five, so the first load shows 5 and one
    // tap on "more" shows 10.
    comments.ownPageSize = 5;
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("评论(40)")));
    EXPECT_EQ(comments.pagesAsked, QList<int> { 1 });
    EXPECT_EQ(detail->mediaModel()->comments().size(), 5);
    ASSERT_TRUE(scrollToTappable(kMoreRow)) << str(driver->describeWindow());
    ASSERT_TRUE(driver->tap(kMoreRow).ok);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !detail->model()->isLoading() && comments.pagesAsked.size() > 1; }, 5000));
    settle();
    EXPECT_EQ(comments.pagesAsked, (QList<int> { 1, 2 }));
    EXPECT_EQ(detail->mediaModel()->comments().size(), 10);
    // Ten of forty are shown, so "more" stays.
    EXPECT_TRUE(scrollToTappable(kMoreRow));
}

// Comments deleted elsewhere while the member reads: the next page starts late, so "更多"
// reads back from where the gap may begin. What a page read again finds goes where the
// server's order puts it, as the member would read the list from the top.
struct ReadAgainCase
{
    const char* name;
    // Count of comments the server starts with, ids 1 up to this count.
    int comments; // 评论1 first
    // Pages read before the deletion; `open` reads the first one.
    int pagesBefore; // read before the deletion
    // First id removed from the server before reading further, inclusive.
    qint64 firstDeleted;
    // Last id removed from the server, inclusive.
    qint64 lastDeleted;
    // Page numbers the server must have been asked for, in order, from opening to the end.
    QList<int> pagesAsked;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ReadAgainCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs `KeepTheServersOrder` once for each `ReadAgainCase` over the same fixture.
class MediaDetailCommentsReadAgain : public MediaDetailViewControllerTest,
                                     public ::testing::WithParamInterface<ReadAgainCase>
{
};

TEST_P(MediaDetailCommentsReadAgain, KeepTheServersOrder)
{
    const ReadAgainCase& c = GetParam();
    // Ascending ids put 评论1 first in the server's order, unlike `setCount`, which puts the highest
    // id first.
    for (qint64 id = 1; id <= c.comments; ++id)
        comments.ids << id;
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    const auto tapMore = [&] {
        ASSERT_TRUE(driver->tap(kMoreRow).ok);
        waitIdle(detail);
        settle();
    };
    // Starts at 1 because opening already read page 1; e.g. two pages before means one tap.
    for (int page = 1; page < c.pagesBefore; ++page) {
        ASSERT_TRUE(scrollToTappable(kMoreRow));
        tapMore();
    }
    // With no server page size set, each page holds what the detail asked for, 25, so two pages
    // read means 50 comments.
    ASSERT_EQ(detail->mediaModel()->comments().size(), 25 * c.pagesBefore);
    // The comments leave the server only; the detail is not told, so its rows for them remain.
    for (qint64 id = c.firstDeleted; id <= c.lastDeleted; ++id)
        comments.ids.removeOne(id);
    // Up to eight taps, so a "more" row that never goes away ends the loop instead of hanging the
    // test.
    for (int taps = 0; taps < 8 && scrollToTappable(kMoreRow); ++taps)
        tapMore();
    EXPECT_EQ(comments.pagesAsked, c.pagesAsked);
    // The rows as shown; the deleted ones stay until a refresh, as nothing told of them.
    QStringList shown;
    // Reads the rows the table shows, not the model, so both order and placement are checked.
    auto* source = qobject_cast<SectionDataSource*>(detail->dataSource());
    ASSERT_NE(source, nullptr);
    for (const TableSection& section : source->sections()) {
        for (const TableItemPtr& item : section.items) {
            if (const auto* row = dynamic_cast<const QXCommentTableViewItem*>(item.get()))
                shown << row->object()->body();
        }
    }
    QStringList expected;
    for (int id = 1; id <= c.comments; ++id)
        expected << QStringLiteral("评论%1").arg(id);
    // Compared as std::string so a failure prints both lists in full. Every original comment is
    // expected, the deleted ones too, in id order.
    EXPECT_EQ(shown.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// TwoOfPage1 traced: after 评论3 and 评论4 go, the server's page 2 starts at 评论28, so 评论26 and 评论27
// now sit in page 1 and come only when page 1 is read again.
INSTANTIATE_TEST_SUITE_P(Deletions, MediaDetailCommentsReadAgain,
    ::testing::Values(
        // 评论26 and 评论27 move up into page 1: after 评论25, not under 评论40.
        ReadAgainCase { "TwoOfPage1", 40, 1, 3, 4, { 1, 2, 1 } },
        // More than a page goes: page 3 brings 评论77..评论100, then pages 1 and 2 read
        // again bring 评论51 and 评论52..评论76, which lie before them.
        ReadAgainCase { "MoreThanAPage", 100, 2, 1, 26, { 1, 2, 3, 1, 2 } }),
    [](const ::testing::TestParamInfo<ReadAgainCase>& info) {
        // Uses each case's name as the test name's suffix.
        return std::string(info.param.name);
    });

// Checks that a first "取消" sends nothing and a second confirmation sends the deletion and returns
// to the list below.
TEST_F(MediaDetailViewControllerTest, OwnerDeletesAfterConfirmingAndTheListBelowReloads)
{
    ownMedium();
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    ASSERT_NE(detail->rightBarItem(), nullptr);
    EXPECT_TRUE(detail->isOwnMediaDetail());

    // The delete button opens a confirmation; nothing is sent before it is answered.
    ASSERT_TRUE(driver->tap(QStringLiteral("删除")).ok);
    settle();
    EXPECT_EQ(topAlert(), QStringLiteral("确认|确定要删除吗？"));
    ASSERT_TRUE(runLine(QStringLiteral("alert 取消")).ok);
    EXPECT_TRUE(requests("DELETE").isEmpty());

    ASSERT_TRUE(driver->tap(QStringLiteral("删除")).ok);
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("alert 删除")).ok);
    // The answer goes out once the alert has faded; the 取消 one, had it sent, came first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !requests("DELETE").isEmpty(); }, 8000));
    // Exactly one DELETE proves the cancelled confirmation sent none.
    ASSERT_EQ(requests("DELETE").size(), 1);
    const FakeServerRequest sent = requests("DELETE").first();
    // The medium is deleted through the media path, with its id in the `ids` query.
    EXPECT_EQ(sent.apiPath, QStringLiteral("media.cn.json"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("ids")), QStringLiteral("77"));
    // On success the detail closes and the list below reloads once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == below; }, 8000));
    EXPECT_EQ(below->reloads, 1);
    waitForNoLoading();
    // Neither the indicator nor any result alert is left over.
    EXPECT_EQ(topAlert(), QString());
}

// A failed deletion says so in place of "正在删除...", which never stays; the screen stays.
TEST_F(MediaDetailViewControllerTest, FailedDeletionEndsTheIndicatorAndSaysWhy)
{
    // Each status shows its own warning: 304 gets the maintenance message, any other failure the
    // retry message.
    const struct
    {
        int status;
        const char* alert;
    } cases[] {
        { 500, "注意！|删除失败，请重试!" },
        { 304, "注意！|服务器正在维护，请稍后重试!" },
    };
    ownMedium();
    // Opened as a feeling, so deletion works for a kind other than a photo.
    auto* detail
        = open(MediaDetailViewController::initWithFeelingId(kMediaDetailViewControllerMedium));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        operationStatus = c.status;
        // Called directly, which opens the same confirmation as the button.
        detail->removeMedia();
        settle();
        ASSERT_TRUE(runLine(QStringLiteral("alert 删除")).ok);
        waitForNoLoading();
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.alert));
        // A failure leaves the detail on top.
        EXPECT_EQ(stack->topScreen(), detail);
        // Dismisses the result alert so the next case starts with none showing.
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    }
    // Neither failure made the list below reload.
    EXPECT_EQ(below->reloads, 0);
}

// Opened without a kind, the owner's deletion goes by the loaded medium's kind; before
// anything is loaded there is nothing to delete and no indicator.
TEST_F(MediaDetailViewControllerTest, DeletionWithoutKindUsesTheLoadedMedium)
{
    // The creator must be the member, or the delete button and the deletion are refused.
    ownMedium();
    // The kind comes from the loaded medium, because `initWithMediaId` leaves the screen's own
    // kind at -1.
    medium["mediumType"] = 0;
    auto* detail
        = open(MediaDetailViewController::initWithMediaId(kMediaDetailViewControllerMedium));
    ASSERT_NE(detail->rightBarItem(), nullptr);
    detail->removeMedia();
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("alert 删除")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == below; }, 8000));
    // The deletion went out with the kind taken from the loaded medium.
    EXPECT_EQ(requests("DELETE").size(), 1);

    // Never pushed, so it has loaded no medium.
    std::unique_ptr<MediaDetailViewController> unloaded(
        MediaDetailViewController::initWithMediaId(kMediaDetailViewControllerMedium));
    unloaded->removeMedia();
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("alert 删除")).ok);
    // The count stays at one, so the unloaded screen sent nothing.
    EXPECT_EQ(requests("DELETE").size(), 1);
    // No indicator or result alert was left by the unloaded screen.
    EXPECT_EQ(topAlert(), QString());
}

// Reporting one's own medium must warn and push nothing.
TEST_F(MediaDetailViewControllerTest, ReportingOnesOwnMediumIsRefused)
{
    ownMedium();
    open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    ASSERT_TRUE(driver->tap(QStringLiteral("举报")).ok);
    settle();
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|您不能举报自己, 可以选择删除！"));
    // Two screens, the list below and the detail: no report composer was pushed.
    EXPECT_EQ(stack->count(), 2);
}

// Each case must push a composer with the expected title whose delegate is the detail.
TEST_F(MediaDetailViewControllerTest, ToolBarAndRowsPushTheirComposers)
{
    comments.setCount(2);
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    const struct
    {
        const char* name;
        std::function<void()> act;
        const char* title;
    } cases[] {
        { "comment", [&] { driver->tap(QStringLiteral("评论")); }, "评论" },
        { "report", [&] { driver->tap(QStringLiteral("举报")); }, "举报" },
        { "reply", [&] { detail->replyCommentId(2); }, "回复" },
        { "report comment", [&] { detail->reportCommentId(2); }, "举报" },
    };
    // Each case is popped at the end, so every case starts from the detail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        settle();
        // Both the comment and the report composers share this base class, so one cast covers all
        // cases.
        auto* composer = qobject_cast<MediaDetailComposeController*>(stack->topScreen());
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->title(), QString::fromUtf8(c.title));
        // The composer reports back to the detail that pushed it.
        EXPECT_EQ(composer->delegate(), detail);
        stack->pop(false);
        settle();
    }
}

// The creator's row opens the profile; the picture opens its full-size preview.
TEST_F(MediaDetailViewControllerTest, RowTapsOpenTheProfileAndThePreview)
{
    // Checks both tappable rows in the first section, row 0 the creator and row 1 the picture.
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    const auto* source = qobject_cast<MediaDetailDataSource*>(detail->dataSource());
    const QList<TableItemPtr> rows = source->sections().at(0).items;
    // Section 0 must hold the creator row and the picture row before both are tapped.
    ASSERT_GE(rows.size(), 2);
    detail->didSelectObject(rows.at(1), { 0, 1 });
    settle();
    // The preview is a child of the window, not a screen on the stack, so the detail stays on top.
    EXPECT_FALSE(window->findChildren<PhotoBrowser*>().isEmpty());
    EXPECT_EQ(stack->topScreen(), detail);
    // Removed so the preview does not cover what the next tap opens.
    for (PhotoBrowser* browser : window->findChildren<PhotoBrowser*>())
        delete browser;
    detail->didSelectObject(rows.at(0), { 0, 0 });
    settle();
    auto* profile = qobject_cast<ProfileViewController*>(stack->topScreen());
    ASSERT_NE(profile, nullptr);
    // 2001 is the creator `photoJson` gives every photo.
    EXPECT_EQ(profile->userId(), 2001);
}

// A reload asked while the comments still travel runs once they are in, not never.
TEST_F(MediaDetailViewControllerTest, AReloadDuringALoadRunsAfterIt)
{
    // A second reload asked while comments are still loading must run once they arrive, not be
    // dropped.
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    // Counts the medium's GETs, one for each load of the screen.
    const auto mediumLoads = [&] {
        int count = 0;
        for (const FakeServerRequest& request : server.requests())
            count += request.apiPath == QStringLiteral("media/77.cn.json");
        return count;
    };
    // Holds each comment reply for half a second, so the second reload arrives while the first
    // still waits.
    comments.delayMs = 500;
    detail->reload();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return detail->mediaModel()->isWaitingForComments(); }, 5000));
    detail->reload();
    // Two loads, the opening and the first reload; the second reload has not been sent yet.
    EXPECT_EQ(mediumLoads(), 2);
    // The held reload goes out once the first load's comments are in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return mediumLoads() == 3; }, 5000));
    waitIdle(detail);
    EXPECT_FALSE(detail->model()->isLoading());
}

// After a comment went up the screen reloads once, on its next appearance only.
TEST_F(MediaDetailViewControllerTest, ReloadsOnceAfterAComment)
{
    // The screen should reload once when it appears again after a refresh was asked for, then not
    // again.
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    const auto mediumLoads = [&] {
        int count = 0;
        for (const FakeServerRequest& request : server.requests())
            count += request.apiPath == QStringLiteral("media/77.cn.json");
        return count;
    };
    ASSERT_EQ(mediumLoads(), 1);
    stack->push(std::make_unique<Screen>(), false);
    // Set while the detail is covered, as a comment's composer would leave it.
    detail->setNeedRefresh(true);
    stack->pop(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mediumLoads() == 2; }, 5000));
    waitIdle(detail);
    // The reload clears the flag, so later appearances load nothing.
    EXPECT_FALSE(detail->needRefresh());
    stack->push(std::make_unique<Screen>(), false);
    stack->pop(false);
    settle();
    waitIdle(detail);
    // Still two loads after covering the detail again.
    EXPECT_EQ(mediumLoads(), 2);
}

// The server answers a comment with one that has no id: back on the detail, the screen
// reads its comments again and the member sees what was posted.
TEST_F(MediaDetailViewControllerTest, ACommentAnsweredWithoutAnIdShowsAfterTheReload)
{
    // The detail must read its comments again after posting, since the reply alone cannot be
    // shown.
    comments.setCount(3);
    server.route("POST",
        QStringLiteral("media/%1/comments.cn.json").arg(kMediaDetailViewControllerMedium),
        [this](const FakeServerRequest&) {
            // Adds the new comment to the server's list before answering, so the following read
            // finds it.
            comments.ids.prepend(4);
            QJsonObject posted = detailtest::commentJson(4);
            // The answer has no id, so the detail cannot place it from the answer alone.
            posted.remove("id");
            return FakeServerReply::json(QJsonDocument(posted).toJson());
        });
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    EXPECT_FALSE(driver->isShowing(QStringLiteral("评论4")));
    detail->commentMedia();
    settle();
    auto* composer = qobject_cast<MediaDetailComposeController*>(stack->topScreen());
    ASSERT_NE(composer, nullptr);
    composer->setText(QStringLiteral("评论4"));
    // Triggers the composer's send button, as tapping it would.
    qobject_cast<QXBarButtonItem*>(composer->rightBarItem())->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == detail; }, 8000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return driver->isShowing(QStringLiteral("评论(4)"))
                && driver->isShowing(QStringLiteral("评论4"));
        },
        5000))
        << str(driver->describeWindow());
}

TEST_F(MediaDetailViewControllerTest, TellsTheListsTheCommentCountItShows)
{
    QList<QXCommentCount> told;
    QObject observer;
    // The observer lives on the stack, so observation ends with the test.
    QXBroadcasts::kCommentCountChange.observe(
        &observer, [&](const QXCommentCount& count) { told.append(count); });
    comments.setCount(3);
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    waitIdle(detail);
    ASSERT_FALSE(told.isEmpty()) << "once the comments are in";
    EXPECT_EQ(told.last().entityId, kMedium);
    EXPECT_EQ(told.last().kind, int(QXEntity::Kind::Media));
    // The count sent is the comment count the detail shows, 3 here.
    EXPECT_EQ(told.last().commentsSize, 3);

    // A comment written here: the reload that follows tells the new count.
    comments.setCount(4);
    // Reloading with four comments on the server must send a fourth count.
    detail->reload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.last().commentsSize == 4; }, 5000));
}

// The comment's row goes at once; a failed deletion puts it back where it was and says
// so, a successful one reloads the screen.
// A comment's row stays while its deletion travels: a refusal leaves it as it was, a
// success reloads the screen, which then shows the server's comments.
TEST_F(MediaDetailViewControllerTest, ACommentsRowStaysUntilItsDeletionSucceeds)
{
    // Own medium, so its comments can be deleted.
    ownMedium();
    comments.setCount(3);
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    // Comment ids as the model holds them, newest first.
    const auto shownIds = [&] {
        QStringList ids;
        for (const QXCommentPtr& comment : detail->mediaModel()->comments())
            ids << QString::number(comment->id());
        return ids;
    };
    // Section 1 holds the comment rows.
    const auto commentRows = [&] { return detail->tableView()->numberOfRowsInSection(1); };
    // The comment section's title shows the count, such as "评论(3)".
    const auto commentTitle = [&] {
        return qobject_cast<MediaDetailDataSource*>(detail->dataSource())->sections().at(1).title;
    };
    ASSERT_EQ(shownIds(), (QStringList { "3", "2", "1" }));
    ASSERT_EQ(commentRows(), 3);

    // A refused deletion that takes 400 ms, so the rows can be checked while it travels.
    operationStatus = 500;
    operationDelayMs = 400;
    detail->deleteCommentId(2);
    settle();
    EXPECT_EQ(topAlert(), QStringLiteral("确认|确定要删除吗？"));
    ASSERT_TRUE(runLine(QStringLiteral("alert 删除")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("DELETE").size() == 1; }, 3000));
    // A comment is deleted through its own path, unlike the medium's `ids` query.
    EXPECT_EQ(requests("DELETE").first().apiPath, QStringLiteral("comments/2.cn.json"));
    EXPECT_EQ(shownIds(), (QStringList { "3", "2", "1" }));
    EXPECT_EQ(commentRows(), 3);
    EXPECT_EQ(commentTitle(), QStringLiteral("评论(3)"));
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return topAlert() == QStringLiteral("注意!|请求失败，请重试!"); }, 8000));
    EXPECT_EQ(shownIds(), (QStringList { "3", "2", "1" }));
    EXPECT_EQ(commentRows(), 3);
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    EXPECT_EQ(commentTitle(), QStringLiteral("评论(3)"));
    // Only the opening load has read comments, so the failure reloaded nothing.
    EXPECT_EQ(comments.pagesAsked.size(), 1) << "a refusal reloads nothing";

    operationStatus = 200;
    // The server's list once the deletion succeeds; 2 goes, 3 and 1 stay.
    comments.ids = { 3, 1 }; // the server lets comment 2 go once the deletion arrives
    // Cleared so the next DELETE count sees only the second attempt.
    server.clearRequests();
    detail->deleteCommentId(2);
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("alert 删除")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("DELETE").size() == 1; }, 3000));
    EXPECT_EQ(commentRows(), 3) << "the row waits for the answer";
    // Deleted: the whole screen reads the medium and its comments again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return comments.pagesAsked.size() >= 2; }, 8000));
    waitIdle(detail);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownIds() == QStringList { "3", "1" }; }, 5000));
    EXPECT_EQ(commentRows(), 2);
    EXPECT_EQ(commentTitle(), QStringLiteral("评论(2)"));
    EXPECT_EQ(topAlert(), QString());
}

// A second comment's deletion while one travels is asked and sent like the first; the
// comment already on its way is not sent twice.
TEST_F(MediaDetailViewControllerTest, CommentDeletionsMayTravelTogether)
{
    // Two comment deletions in flight at once must both be sent, and a repeated one must not be
    // sent again.
    ownMedium();
    comments.setCount(3);
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    const auto commentRows = [&] { return detail->tableView()->numberOfRowsInSection(1); };
    ASSERT_EQ(commentRows(), 3);
    // Each call opens the confirmation, waits for it, then confirms it.
    const auto deleteConfirmed = [&](qint64 commentId) {
        detail->deleteCommentId(commentId);
        EXPECT_TRUE(
            QTest::qWaitFor([] { return topAlert() == QStringLiteral("确认|确定要删除吗？"); }));
        EXPECT_TRUE(runLine(QStringLiteral("alert 删除")).ok);
    };

    // Each answer takes 1.5 s, so both deletions are still travelling when the third request is
    // made.
    operationDelayMs = 1500;
    deleteConfirmed(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("DELETE").size() == 1; }, 3000));
    deleteConfirmed(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("DELETE").size() == 2; }, 3000));
    // Comment 2 again while its first deletion travels; it must add no request.
    deleteConfirmed(2);
    EXPECT_EQ(commentRows(), 3);
    EXPECT_EQ(requests("DELETE").at(0).apiPath, QStringLiteral("comments/2.cn.json"));
    EXPECT_EQ(requests("DELETE").at(1).apiPath, QStringLiteral("comments/3.cn.json"));

    // The server's list after both deletions, leaving only comment 1.
    comments.ids = { 1 };
    // The reloads that follow show only comment 1's row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commentRows() == 1; }, 8000));
    waitIdle(detail);
    // Still two DELETEs after everything settles: comment 2 was sent once.
    EXPECT_EQ(requests("DELETE").size(), 2);
    EXPECT_EQ(topAlert(), QString());
}

// Built by hand, because `open` waits for a comments title that never appears when the medium is
// missing.
TEST_F(MediaDetailViewControllerTest, AMissingMediumSaysSoAndCloses)
{
    mediumStatus = 404;
    auto first = std::make_unique<ListBelow>();
    below = first.get();
    stack = new NavigationStack(std::move(first));
    window->setRootScreen(stack);
    window->makeKeyAndVisible();
    std::unique_ptr<MediaDetailViewController> made
        = MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium);
    auto* detail = made.get();
    stack->push(std::move(made), false);
    // The message appears only after the medium's error reply, so the wait also covers the load.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return topAlert() == QStringLiteral("确认|你所查看的内容已被删除！"); }, 5000));
    // The detail waits for the member to dismiss the alert before closing.
    EXPECT_EQ(stack->topScreen(), detail);
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    // Dismissing the alert closes the detail, returning to the list below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == below; }, 5000));
}

// A picture reported without a usable height leaves the row at its first size.
TEST_F(MediaDetailViewControllerTest, OnlyARealImageHeightResizesItsRow)
{
    // Only a positive, finite height may resize the picture's row; zero, negative, NaN and
    // infinite heights must each be ignored.
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    TableView* table = detail->tableView();
    const IndexPath imageRow { 0, 1 };
    // The picture row starts 210 high before any height is reported.
    ASSERT_EQ(table->rectForRowAtIndexPath(imageRow).height(), 210);
    for (float bad : { 0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
             std::numeric_limits<float>::infinity() }) {
        // Each bad value must leave the stored height at 0 and the row at 210.
        detail->refreshImage(bad);
        EXPECT_EQ(detail->imageHeight(), 0.0f);
        EXPECT_EQ(table->rectForRowAtIndexPath(imageRow).height(), 210);
    }
    detail->refreshImage(600);
    EXPECT_EQ(detail->imageHeight(), 600.0f);
    // A real height of 600 gives a row of 610, ten more than the picture.
    EXPECT_EQ(table->rectForRowAtIndexPath(imageRow).height(), 610);
}

// A closed screen is told nothing more: its rows forget it.
TEST_F(MediaDetailViewControllerTest, RowsForgetTheScreenWhenItGoes)
{
    // One comment, so a comment row exists to check.
    comments.setCount(1);
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    QList<TableItemPtr> items;
    for (const TableSection& section :
        qobject_cast<MediaDetailDataSource*>(detail->dataSource())->sections())
        items << section.items;
    // Held as shared pointers so the rows outlive the screen and their delegates can still be
    // read.
    std::shared_ptr<MediaDetailContentImageItem> image;
    std::shared_ptr<QXCommentTableViewItem> comment;
    for (const TableItemPtr& item : items) {
        if (auto found = std::dynamic_pointer_cast<MediaDetailContentImageItem>(item))
            image = found;
        if (auto found = std::dynamic_pointer_cast<QXCommentTableViewItem>(item))
            comment = found;
    }
    ASSERT_TRUE(image && comment);
    EXPECT_EQ(image->delegate(), detail);
    stack->pop(false);
    // Delivers the popped detail's deferred deletion so its destruction runs before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(image->delegate(), nullptr);
    EXPECT_EQ(comment->delegate(), nullptr);
}

TEST_F(MediaDetailViewControllerTest, SharesByTextMessage)
{
    // Sends nothing; lets the text-message composer open in a test.
    FakeTextMessageSender carrier;
    const struct
    {
        const char* name;
        int type;
        const char* body;
        bool picture;
        QString message;
    } cases[] {
        { "feeling", 0, "hi", false,
            QStringLiteral("来自duv心情分享:hi\n 下载duv:")
                + SendMessageViewController::kDownloadLink },
        { "wall post", 2, "你好", false,
            QStringLiteral("来自duv涂鸦分享:你好\n 下载duv:")
                + SendMessageViewController::kDownloadLink },
        { "photo", 1, "好天气", true,
            QStringLiteral("来自duv照片分享:好天气\n 照片地址:http://t.duv.cn/p77\n 下载duv:")
                + SendMessageViewController::kDownloadLink },
        { "photo without text", 1, "", true,
            QStringLiteral("来自duv照片分享\n 照片地址:http://t.duv.cn/p77\n 下载duv:")
                + SendMessageViewController::kDownloadLink },
    };
    // Each case its own medium: the reply cache keeps what a medium was.
    qint64 id = 80;
    // One case per kind, two with a picture and two without, each opened fresh and shared by text
    // message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids 81 to 84 in turn, one per case, so no case reads another's cached medium.
        ++id;
        QJsonObject json = detailtest::photoJson(id, QString::fromUtf8(c.body));
        json["mediumType"] = c.type;
        // A medium without a picture must not ask for a short link.
        if (!c.picture)
            json.remove("urlV3_1");
        server.route("GET", QStringLiteral("media/%1.cn.json").arg(id),
            FakeServerReply::json(QJsonDocument(json).toJson()));
        server.route("GET", QStringLiteral("media/%1/comments.cn.json").arg(id),
            [this](const FakeServerRequest& request) { return comments.page(request); });
        server.route("GET", QStringLiteral("media/%1/url.cn.json").arg(id),
            FakeServerReply::json(R"({"shortUrl":"http://t.duv.cn/p77"})"));
        // Cleared so the short-link count covers this case only.
        server.clearRequests();
        open(MediaDetailViewController::initWithMediaId(id));
        ASSERT_TRUE(driver->tap(QStringLiteral("分享")).ok);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return driver->isShowing(QStringLiteral("短信分享")); }, 3000));
        for (const char* choice : { "新浪微博分享", "腾讯微博分享", "取消" })
            EXPECT_TRUE(driver->isShowing(QString::fromUtf8(choice)));
        ASSERT_TRUE(driver->tap(QStringLiteral("短信分享")).ok);
        // The text-message composer is presented modally, not pushed onto the detail's stack.
        ModalPresenter* presenter = ModalPresenter::forWindow(window.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->topStack() != nullptr; }, 5000));
        auto* composer
            = qobject_cast<SendMessageViewController*>(presenter->topStack()->topScreen());
        ASSERT_NE(composer, nullptr);
        EXPECT_EQ(composer->body(), c.message);
        int shortUrls = 0;
        for (const FakeServerRequest& request : server.requests())
            shortUrls += request.apiPath == QStringLiteral("media/%1/url.cn.json").arg(id);
        // The short link is fetched once for a picture and never otherwise.
        EXPECT_EQ(shortUrls, c.picture ? 1 : 0);
        // Cancelled and waited out so the next case presents on an empty presenter.
        composer->cancel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->topStack() == nullptr; }, 3000));
    }
}

TEST_F(MediaDetailViewControllerTest, SharesToABoundMicroBlog)
{
    // Binds a Sina account, so choosing Sina sharing posts at once instead of asking to bind.
    AppAccount::account().setThirdpart(QXThirdPartSina,
        std::make_shared<QXThirdPart>(
            QXThirdPartSina, QStringLiteral("1863500017"), QStringLiteral("token"), QString()));
    const struct
    {
        int status;
        const char* alert;
    } cases[] {
        { 200, "成功|分享成功!" },
        { 500, "注意！|分享失败，请重试!" },
    };
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        operationStatus = c.status;
        server.clearRequests();
        // Chosen directly, without opening the share menu.
        detail->sharing()->choose(MediaDetailSharing::ShareSina);
        // The indicator shows at once, before the server answers.
        EXPECT_EQ(topAlert(), QStringLiteral("loading|正在处理请求..."));
        waitForNoLoading();
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.alert));
        ASSERT_EQ(requests("POST").size(), 1);
        const FakeServerRequest sent = requests("POST").first();
        EXPECT_EQ(sent.apiPath, QStringLiteral("media/77/share.cn.json"));
        // The body marks only Sina, with 1 for Sina and 0 for Tencent.
        EXPECT_EQ(sent.jsonBody(),
            (QJsonObject {
                { "connect", QJsonObject { { "sinaStatus", 1 }, { "tencentStatus", 0 } } } }));
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    }
    // The sharing flow is still kept after both cases.
    EXPECT_NE(detail->sharing()->shareFlow(), nullptr);
}

TEST_F(MediaDetailViewControllerTest, FriendRequestFromACommentTellsHowItWent)
{
    // Each status and error body must lead to its own alert after a friend request made from a
    // comment.
    const struct
    {
        int status;
        QByteArray reply;
        const char* alert;
    } cases[] {
        { 200, "{}", "注意!|发送邀请成功！" },
        { 400, R"({"error":{"@code":2013}})", "注意!|您已经发送过好友邀请！" },
        { 304, "", "注意!|服务器正在维护，请稍后重试!" },
        { 500, R"({"error":{"@code":500}})", "注意!|好友关系更新失败，请重试!" },
    };
    auto* detail
        = open(MediaDetailViewController::initWithPhotoId(kMediaDetailViewControllerMedium));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Routed again per case, so the same friends path answers with each case's status and
        // body.
        server.route("POST", QStringLiteral("users/1001/friends/5001.cn.json"),
            FakeServerReply::json(c.reply, c.status));
        // Asks to befriend the comment's writer 5001; the request goes under the member's id,
        // 1001.
        detail->addUserId(5001);
        ASSERT_TRUE(QTest::qWaitFor([] { return !topAlert().isEmpty(); }, 5000));
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.alert));
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    }
}

// A guest on the welcome wall's photo: every action asks to sign in, no delete button,
// the creator's row opens nothing.
TEST_F(MediaDetailViewControllerTest, GuestGetsTheSignInPrompt)
{
    // A guest; TearDown sets the own account back.
    AppAccount::account().setType(QXAccountTypeAnonymous);
    // The creator is the fixture member's id, yet a guest still gets no delete button.
    medium["creator"] = detailtest::userJson(kOwnId, QStringLiteral("拍照的人"));
    auto* detail
        = open(WelcomeDetailViewController::initWithMediaId(kMediaDetailViewControllerMedium));
    EXPECT_EQ(detail->rightBarItem(), nullptr);
    for (const char* button : { "分享", "评论", "举报" }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(driver->tap(QString::fromUtf8(button)).ok);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return driver->isShowing(QStringLiteral("赶快加入duv!")); }, 3000));
        // No composer was pushed; only the sign-in prompt appeared.
        EXPECT_EQ(stack->count(), 2);
        // At most the medium and comment loads have been sent; no action reached the server.
        EXPECT_TRUE(server.requests().size() <= 2);
        // Dismissed so the next button's prompt is the only one.
        for (QXSignInAlertView* prompt : window->findChildren<QXSignInAlertView*>())
            prompt->dismiss();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->findChildren<QXSignInAlertView*>().isEmpty(); }, 3000));
    }
    // A creator row built from the loaded medium, so the tap does not depend on the table's
    // layout.
    detail->didSelectObject(
        TableObjectItem<QXUser>::itemWithObject(detail->mediaModel()->media()->creator()),
        { 0, 0 });
    settle();
    // A guest opens no profile, so the detail stays on top.
    EXPECT_EQ(stack->topScreen(), detail);
}

} // namespace
