/*
 * Tests the event detail screen against the fake server. It covers the toolbar each relation of
 * the member to the event gives, sign-up and its proof rule, reporting, commenting, and comment
 * deletion racing "更多" paging. It also covers a vanished event, share texts, the place map,
 * participant avatars, the organiser row, micro-blog sharing, binding failures and friend
 * requests. The fixture answers sign-up and deletion requests according to `refuseSignUp` and
 * `refuseDelete`, and can hold deletion replies behind a gate, so a test picks which of two
 * pending answers arrives first. `served.asked` records each event or comment-page request as a
 * short word, in order, and tests compare it against an expected list.
 */
#include "content/actions/MicroBlogShareFlow.h"
#include "content/detail/SendMessageViewController.h"
#include "content/eventdetail/ActivityAppendageView.h"
#include "content/eventdetail/ActivityBodyView.h"
#include "content/eventdetail/ActivityCreatorView.h"
#include "content/eventdetail/ActivityDetailCell.h"
#include "content/eventdetail/ActivityParticipatorView.h"
#include "content/eventdetail/InstallEventDetail.h"
#include "content/events/ActivityCommentViewController.h"
#include "content/events/ActivityReportViewController.h"
#include "content/place/MapScanViewController.h"
#include "core/app/AppAccount.h"
#include "core/app/QXBroadcasts.h"
#include "core/model/QXThirdPart.h"
#include "core/model/QXUtilities.h"
#include "platform/device/TextMessageSender.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/QXImageButton.h"
#include "shell/style/QXIndexButton.h"
#include "shell/style/QXToolBar.h"
#include "shell/widgets/QXLinkLabel.h"
#include "tests/content/eventdetail/EventDetailTestSupport.h"
#include "tests/support/BidiTestSupport.h"

#include <algorithm>

namespace {

using namespace eventtest;

class RecordingSender final : public TextMessageSender
{
public:
    // Every send counts as delivered; only the bodies are kept, in order.
    bool send(const QStringList&, const QString& body) override
    {
        sent << body;
        return true;
    }
    QStringList sent;
};

class ActivityDetailScreenTest : public EventDetailFixture
{
protected:
    void SetUp() override
    {
        EventDetailFixture::SetUp();
        installShellAlerts();
        // The flag is read as each request arrives, so a test can set it after SetUp: 403 when
        // set, an empty success otherwise.
        server.route(
            "POST", QStringLiteral("events/*/applicant.cn.json"), [this](const FakeServerRequest&) {
                return refuseSignUp ? FakeServerReply::json("{}", 403) : FakeServerReply::json("");
            });
        // The server drops the comment as the deletion comes, whenever it answers.
        server.route("DELETE", QStringLiteral("comments/*.cn.json"),
            [this](const FakeServerRequest& request) {
                // The reply starts as a 500 refusal; only when deletions are allowed does the
                // comment leave `served.comments` and the reply become a success.
                FakeServerReply reply = FakeServerReply::json("{}", 500);
                if (!refuseDelete) {
                    // The id comes from the path: for "comments/26.cn.json", the first section
                    // after '/' is "26.cn.json", and the part before the first '.' is "26".
                    served.comments.removeAll(
                        request.apiPath.section(u'/', 1).section(u'.', 0, 0).toLongLong());
                    reply = FakeServerReply::json("");
                }
                // The reply carries whatever gate is current; the QPointer reads null once a gate
                // that was a loop-local has been destroyed.
                reply.heldBy = deleteGate;
                return reply;
            });
        // By default the member is email-proven, so signing up needs no proof prompt; one test
        // turns this off.
        AppAccount::account().setIsPrimaryAuthenticate(true);
    }

    void TearDown() override
    {
        // The composer's sender is process-wide, and tests set it to a local RecordingSender;
        // clearing it keeps a destroyed sender from reaching the next test.
        MessageComposer::setSender(nullptr);
        EventDetailFixture::TearDown();
    }

    ActivityDetailCell* eventCell(ActivityDetailViewController* screen)
    {
        // Row 0 of section 0 holds the event; the result is null when that cell isn't built or
        // isn't an ActivityDetailCell.
        return qobject_cast<ActivityDetailCell*>(
            screen->tableView()->cellForRowAtIndexPath(IndexPath { 0, 0 }));
    }

    void tapSignUp(ActivityDetailViewController* screen)
    {
        // The sign-up button is the screen's right bar item; processing events afterwards lets its
        // request go out before the caller looks.
        auto* item = qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
        ASSERT_NE(item, nullptr);
        item->trigger();
        QCoreApplication::processEvents();
    }

    bool refuseSignUp = false;
    bool refuseDelete = false;
    // A QPointer, so it reads null once the gate it points at is destroyed at the end of a loop
    // pass.
    QPointer<FakeServerGate> deleteGate;
};

// Who the member is to the event, and which buttons that gives.
struct ButtonCase
{
    const char* name;
    qint64 creator;
    bool ended;
    bool joinedBefore; // the event's id is among the member's sign-ups
    bool participant; // the member is among the participants
    bool guest;
    // `signUp` is whether the sign-up button should show; `bar` is the expected toolbar titles, in
    // order.
    bool signUp;
    QStringList bar;
};

class ActivityDetailButtons : public ActivityDetailScreenTest,
                              public ::testing::WithParamInterface<ButtonCase>
{
};

TEST_P(ActivityDetailButtons, FollowTheMembersPlaceInTheEvent)
{
    const ButtonCase& c = GetParam();
    // The server's event and the account are set before `open`, so the first build already sees
    // them.
    served.creator = c.creator;
    served.ended = c.ended;
    if (c.participant)
        served.participants << kOwnId;
    if (c.joinedBefore)
        AppAccount::account().setApplyEventsId({ QString::number(served.id) });
    if (c.guest)
        AppAccount::account().setType(QXAccountTypeAnonymous);
    auto* screen = open();
    EXPECT_EQ(screen->title(), QStringLiteral("活动详情"));
    EXPECT_EQ(screen->hasSignUpButton(), c.signUp);
    EXPECT_EQ(screen->toolbarTitles(), c.bar);
    ActivityDetailCell* cell = eventCell(screen);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->finishedIcon()->isVisible(), c.ended);
    // The bar lies below the list, the list 44 points shorter than the screen.
    EXPECT_EQ(screen->toolbar()->geometry(), QRect(0, screen->height() - 44, screen->width(), 44));
    EXPECT_EQ(screen->tableView()->height(), screen->height() - 44);
}

// Invite shows only in the Own, JoinedBefore and Participant cases below; an ended event, even the
// member's own, or a guest loses it.
const QStringList kWithInvite { "分享", "邀请", "评论", "举报" };
const QStringList kWithoutInvite { "分享", "评论", "举报" };

// Only "Others" gives the sign-up button: another's event, not ended, not joined, not a
// participant and not a guest.
INSTANTIATE_TEST_SUITE_P(States, ActivityDetailButtons,
    ::testing::Values(ButtonCase { "Own", kMember, false, false, false, false, false, kWithInvite },
        ButtonCase { "Others", kOrganiser, false, false, false, false, true, kWithoutInvite },
        ButtonCase { "JoinedBefore", kOrganiser, false, true, false, false, false, kWithInvite },
        ButtonCase { "Participant", kOrganiser, false, false, true, false, false, kWithInvite },
        ButtonCase { "Ended", kOrganiser, true, false, false, false, false, kWithoutInvite },
        ButtonCase { "OwnEnded", kMember, true, false, false, false, false, kWithoutInvite },
        ButtonCase { "Guest", kOrganiser, false, false, false, true, false, kWithoutInvite }),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(ActivityDetailScreenTest, OnceShownInviteStaysThroughARebuild)
{
    served.creator = kMember;
    auto* screen = open();
    ASSERT_EQ(screen->toolbarTitles(), kWithInvite);
    // The event ends meanwhile; the reload rebuilds the rows with its finished mark.
    served.ended = true;
    // The reload rebuilds the cells, so the wait fetches the event cell again on each poll instead
    // of holding the old one.
    screen->reload();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ActivityDetailCell* cell = eventCell(screen);
            return cell && cell->finishedIcon()->isVisible();
        },
        5000));
    // An ended event opened fresh would give no invite (the Ended and OwnEnded cases), yet a
    // toolbar already showing it keeps it.
    EXPECT_EQ(screen->toolbarTitles(), kWithInvite);
}

TEST_F(ActivityDetailScreenTest, AnEventUrlWithA64BitIdOpensThatEvent)
{
    // The route is installed first so that the URL opens the screen; the id above 32 bits must
    // reach both the screen and the request path whole.
    installEventDetail();
    window->makeKeyAndVisible();
    auto* screen = qobject_cast<ActivityDetailViewController*>(
        AppMap::map()->openUrl(QStringLiteral("qx://activity/4294967301"), false));
    ASSERT_NE(screen, nullptr);
    waitIdle(screen);
    EXPECT_EQ(screen->activityId(), kFarEvent);
    EXPECT_EQ(requestsTo(QStringLiteral("events/4294967301.cn.json")).size(), 1);
    EXPECT_EQ(screen->activity()->body(), served.body);
}

TEST_F(ActivityDetailScreenTest, SigningUpShowsTheMemberAtOnceAndCountsTheEventOnce)
{
    auto* screen = open();
    ASSERT_TRUE(screen->hasSignUpButton());
    tapSignUp(screen);
    // Alerts are compared as title and message joined by '|'.
    ASSERT_TRUE(waitForAlert(QStringLiteral("成功|活动报名成功!")));
    const FakeServerRequest sent
        = requestsTo(QStringLiteral("events/%1/applicant.cn.json").arg(kFarEvent)).value(0);
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_FALSE(screen->hasSignUpButton());
    EXPECT_EQ(screen->toolbarTitles(), kWithInvite);
    EXPECT_EQ(AppAccount::account().applyEventsId(), QStringList { QString::number(kFarEvent) });
    EXPECT_TRUE(screen->activity()->isApplyUser(kOwnId));
    ActivityDetailCell* cell = eventCell(screen);
    ASSERT_NE(cell, nullptr);
    const QList<QXIndexButton*> avatars = cell->bodyView()->participatorView()->avatarButtons();
    // The member joins the avatar row without a reload, as the last of four.
    ASSERT_EQ(avatars.size(), 4);
    EXPECT_EQ(avatars.last()->index(), kOwnId);

    // A second success (another screen's) adds nothing twice.
    screen->didFinishApply();
    EXPECT_EQ(AppAccount::account().applyEventsId().size(), 1);
    EXPECT_EQ(screen->activity()->participators().size(), 4);
}

TEST_F(ActivityDetailScreenTest, ARefusedSignUpSaysSoAndKeepsTheButton)
{
    refuseSignUp = true;
    auto* screen = open();
    tapSignUp(screen);
    ASSERT_TRUE(waitForAlert(QStringLiteral("失败|活动请求失败，请重试!")));
    EXPECT_TRUE(screen->hasSignUpButton());
    // A refused sign-up stores no event id on the account.
    EXPECT_TRUE(AppAccount::account().applyEventsId().isEmpty());
}

TEST_F(ActivityDetailScreenTest, SigningUpNeedsAProvenAddressOrPhone)
{
    // With both proofs off, the tap only asks for proof; cancelling sends no request and leaves
    // this screen on top.
    AppAccount::account().setIsPrimaryAuthenticate(false);
    AppAccount::account().setIsAdvanceAuthenticate(false);
    auto* screen = open();
    tapSignUp(screen);
    EXPECT_EQ(topAlert(), QStringLiteral("认证|需要邮箱认证才能报名活动"));
    answerAlert(QStringLiteral("取消"));
    EXPECT_TRUE(requestsTo(QStringLiteral("events/%1/applicant.cn.json").arg(kFarEvent)).isEmpty());
    EXPECT_EQ(stack->topScreen(), screen);

    // A proven phone number is enough.
    AppAccount::account().setIsAdvanceAuthenticate(true);
    tapSignUp(screen);
    ASSERT_TRUE(waitForAlert(QStringLiteral("成功|活动报名成功!")));
}

TEST_F(ActivityDetailScreenTest, ReportingOnesOwnEventIsRefused)
{
    // The member created this event, so reporting it is refused by an alert and no report screen
    // is pushed.
    served.creator = kOwnId;
    auto* screen = open();
    EXPECT_TRUE(screen->isOwnMediaDetail());
    ASSERT_TRUE(driver->tap(QStringLiteral("举报")).ok);
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|你不能举报自己！"));
    EXPECT_EQ(stack->topScreen(), screen);
}

TEST_F(ActivityDetailScreenTest, TheBarOpensTheComposersForThisEvent)
{
    auto* screen = open();
    ASSERT_TRUE(driver->tap(QStringLiteral("举报")).ok);
    auto* report = qobject_cast<ActivityReportViewController*>(stack->topScreen());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->itemId(), kFarEvent);
    EXPECT_EQ(report->delegate(), screen);
    // The report screen is popped without animation, so the comment tap happens on the detail
    // screen again.
    stack->pop(false);
    ASSERT_TRUE(driver->tap(QStringLiteral("评论")).ok);
    auto* comment = qobject_cast<ActivityCommentViewController*>(stack->topScreen());
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->itemId(), kFarEvent);
    EXPECT_EQ(comment->itemType(), int(ActivityCommentViewController::OnEvent));
}

TEST_F(ActivityDetailScreenTest, ANewCommentShowsFirstWithoutReloadingAndAReplyReloads)
{
    served.setCommentCount(2);
    auto* screen = open();
    const qsizetype asked = served.asked.size();
    // A comment's JSON goes in front at once and raises the count from 2 to 3, with no request;
    // the empty reply further on makes the screen read the event and page one again.
    screen->didFinishCommentUpdating(commentJson(99));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(screen),
        (QStringList { "event", "[评论(3)]", "comment 99", "comment 2", "comment 1" }));
    EXPECT_EQ(served.asked.size(), asked);

    screen->didFinishCommentUpdating({});
    // The wait covers both re-read requests, the event first and then page 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return served.asked.size() >= asked + 2; }, 5000));
    waitIdle(screen);
    EXPECT_EQ(served.asked.mid(asked), (QStringList { "event", "comments 1" }));
}

// The lists showing the event take the count the detail shows: once read, after a
// comment written here and after one deleted here.
TEST_F(ActivityDetailScreenTest, TellsTheListsTheCommentCountItShows)
{
    QObject observer;
    QList<QXCommentCount> told;
    QXBroadcasts::kCommentCountChange.observe(
        &observer, [&](const QXCommentCount& count) { told.append(count); });
    // Formats the latest broadcast as "id kind count", so one string comparison checks all three;
    // empty when none has come.
    const auto last = [&] {
        return told.isEmpty() ? QString()
                              : QStringLiteral("%1 %2 %3")
                                    .arg(told.last().entityId)
                                    .arg(told.last().kind)
                                    .arg(told.last().commentsSize);
    };
    const auto expected = [](int count) {
        return QStringLiteral("%1 %2 %3")
            .arg(kFarEvent)
            .arg(int(QXEntity::Kind::Activity))
            .arg(count);
    };
    served.setCommentCount(2);
    auto* screen = open();
    EXPECT_EQ(last(), expected(2));

    screen->didFinishCommentUpdating(commentJson(99));
    QCoreApplication::processEvents();
    EXPECT_EQ(last(), expected(3));

    screen->deleteCommentId(1);
    // Confirming deletes comment 1, and once the server answers the count falls back to 2.
    answerAlert(QStringLiteral("删除"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return last() == expected(2); }, 5000)) << qPrintable(last());
}

// The same event opened twice on the stack: the lower detail shows the count the upper
// one ended with once it is back on top; a medium of the same id does not disturb it.
TEST_F(ActivityDetailScreenTest, ADetailDownTheStackShowsTheNewCountWhenBackOnTop)
{
    served.setCommentCount(4);
    auto* lower = open();
    ASSERT_EQ(lower->activityModel()->maxCommentCount(), 4);
    const auto eventLoads = [&] { return served.asked.count(QStringLiteral("event")); };

    // A Media-kind broadcast with this event's id and 9 comments must leave the event detail
    // alone: coming back on top afterwards loads nothing.
    QXBroadcasts::kCommentCountChange.post({ kFarEvent, int(QXEntity::Kind::Media), 9 });
    stack->push(std::make_unique<Screen>(), false);
    stack->pop(false);
    waitIdle(lower);
    EXPECT_EQ(eventLoads(), 1);

    // A second detail for the same event, pushed above the first.
    auto* upper = new ActivityDetailViewController(served.id);
    stack->push(std::unique_ptr<Screen>(upper), false);
    waitIdle(upper);
    upper->didFinishCommentUpdating(commentJson(99));
    QCoreApplication::processEvents();
    ASSERT_EQ(upper->activityModel()->maxCommentCount(), 5);
    // The server now agrees with the upper screen's count of 5, so the lower screen's reload finds
    // 5.
    served.setCommentCount(5);
    const int loads = eventLoads();

    stack->pop(false);
    // Returning to the lower screen brings exactly one more event load, and its count becomes 5.
    EXPECT_TRUE(QTest::qWaitFor([&] { return eventLoads() == loads + 1; }, 5000));
    waitIdle(lower);
    EXPECT_EQ(lower->activityModel()->maxCommentCount(), 5);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return driver->isShowing(QStringLiteral("评论(5)")); }, 5000));

    // Back once more with nothing changed: no other load.
    stack->push(std::make_unique<Screen>(), false);
    stack->pop(false);
    waitIdle(lower);
    EXPECT_EQ(eventLoads(), loads + 1);
}

TEST_F(ActivityDetailScreenTest, CommentsPastAServersShorterPagesAreReadWithMoreEachOnce)
{
    // The server serves three comments a page.
    served.setCommentCount(30);
    served.commentPageSize = 3;
    auto* screen = open();
    // At three a page, page 1 shows comments 30, 29 and 28 and the more row; taps for pages 2 to
    // 10 read the other 27, and each page is asked for once.
    EXPECT_EQ(rowsOf(screen),
        (QStringList { "event", "[评论(30)]", "comment 30", "comment 29", "comment 28", "更多" }));
    QStringList pages { "event", "comments 1" };
    for (int page = 2; page <= 10; ++page) {
        SCOPED_TRACE(page);
        // `describeWindow` shows what was on screen if the more row can't be brought into reach.
        ASSERT_TRUE(scrollToTappable(kMoreRow)) << str(driver->describeWindow());
        ASSERT_TRUE(driver->tap(kMoreRow).ok);
        waitIdle(screen);
        pages << QStringLiteral("comments %1").arg(page);
        ASSERT_EQ(served.asked, pages);
    }
    QStringList all { "event", "[评论(30)]" };
    for (int id = 30; id >= 1; --id)
        all << QStringLiteral("comment %1").arg(id);
    EXPECT_EQ(rowsOf(screen), all);
    // After page 10 (3 × 10 = 30) there is no more row left.
    EXPECT_FALSE(scrollToTappable(kMoreRow));
}

// Comments deleted elsewhere while the member reads: the next page starts late, so "更多"
// reads back from where the gap may begin. What a page read again finds goes where the
// server's order puts it, as the member would read the list from the top.
struct ReadAgainCase
{
    const char* name;
    int comments; // comment 1 first
    int pagesBefore; // read before the deletion
    // `firstDeleted` to `lastDeleted` is an inclusive range removed on the server; `asked` is the
    // expected request order.
    qint64 firstDeleted;
    qint64 lastDeleted;
    QStringList asked;
};

// Lets gtest print a failing case by its name.
void PrintTo(const ReadAgainCase& c, std::ostream* out)
{
    *out << c.name;
}

class ActivityDetailCommentsReadAgain : public ActivityDetailScreenTest,
                                        public ::testing::WithParamInterface<ReadAgainCase>
{
};

TEST_P(ActivityDetailCommentsReadAgain, KeepTheServersOrder)
{
    const ReadAgainCase& c = GetParam();
    // Comments 1 to `comments` go in order, so comment 1 leads the server's list.
    for (qint64 id = 1; id <= c.comments; ++id)
        served.comments << id;
    auto* screen = open();
    const auto tapMore = [&] {
        ASSERT_TRUE(driver->tap(kMoreRow).ok);
        waitIdle(screen);
    };
    // `pagesBefore` counts every page read before the deletion: the first comes with `open`, the
    // rest with taps, 25 comments each.
    for (int page = 1; page < c.pagesBefore; ++page) {
        ASSERT_TRUE(scrollToTappable(kMoreRow));
        tapMore();
    }
    ASSERT_EQ(screen->activityModel()->activity()->comments().size(), 25 * c.pagesBefore);
    for (qint64 id = c.firstDeleted; id <= c.lastDeleted; ++id)
        served.comments.removeOne(id);
    // At most eight taps, so a more row that never goes away cannot keep the loop running.
    for (int taps = 0; taps < 8 && scrollToTappable(kMoreRow); ++taps)
        tapMore();
    EXPECT_EQ(served.asked, c.asked);
    // The deleted ones stay until a refresh, as nothing told of them.
    QStringList all { "event",
        QStringLiteral("[评论(%1)]").arg(c.comments - (c.lastDeleted - c.firstDeleted + 1)) };
    for (int id = 1; id <= c.comments; ++id)
        all << QStringLiteral("comment %1").arg(id);
    EXPECT_EQ(str(rowsOf(screen).join(u' ')), str(all.join(u' ')));
}

INSTANTIATE_TEST_SUITE_P(Deletions, ActivityDetailCommentsReadAgain,
    ::testing::Values(
        // Comments 26 and 27 move up into page 1: after comment 25, not under 40.
        ReadAgainCase {
            "TwoOfPage1", 40, 1, 3, 4, { "event", "comments 1", "comments 2", "comments 1" } },
        // More than a page goes: page 3 brings comments 77..100, then pages 1 and 2 read
        // again bring comments 51 and 52..76, which lie before them.
        ReadAgainCase { "MoreThanAPage", 100, 2, 1, 26,
            { "event", "comments 1", "comments 2", "comments 3", "comments 1", "comments 2" } }),
    [](const ::testing::TestParamInfo<ReadAgainCase>& info) {
        return std::string(info.param.name);
    });

// The server answers a comment with one that has no id: the screen reads its comments
// again, so the member sees what was posted.
TEST_F(ActivityDetailScreenTest, ACommentPostedAndAnsweredWithoutAnIdShowsAfterAReload)
{
    served.setCommentCount(3);
    // The posted comment comes back without an id, so the screen can't place it and reads again:
    // the event is asked for twice, as checked at the end.
    server.route("POST", QStringLiteral("events/*/comments.cn.json"),
        [this](const FakeServerRequest&) {
            // Prepending makes the new comment the server's first, as a fresh read will show.
            served.comments.prepend(4);
            QJsonObject posted = commentJson(4);
            posted.remove("id");
            return FakeServerReply::json(QJsonDocument(posted).toJson());
        });
    auto* screen = open();
    screen->onCommentItemTap();
    auto* composer = qobject_cast<ActivityCommentViewController*>(stack->topScreen());
    ASSERT_NE(composer, nullptr);
    composer->setText(QStringLiteral("评论4"));
    qobject_cast<QXBarButtonItem*>(composer->rightBarItem())->trigger();
    // Up to 8000 ms for the composer to post its comment and pop back to the detail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == screen; }, 8000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rowsOf(screen)
                == QStringList { "event", "[评论(4)]", "comment 4", "comment 3", "comment 2",
                       "comment 1" };
        },
        5000))
        << str(rowsOf(screen).join(u' '));
    EXPECT_EQ(served.asked.count(QStringLiteral("event")), 2);
}

TEST_F(ActivityDetailScreenTest, DeletingACommentAsksFirst)
{
    served.setCommentCount(3);
    auto* screen = open();
    // The first ask is cancelled and the second confirmed; only the confirmed one reaches the
    // server.
    screen->deleteCommentId(2);
    EXPECT_EQ(topAlert(), QStringLiteral("确认|确定要删除评论吗？"));
    answerAlert(QStringLiteral("取消"));

    screen->deleteCommentId(2);
    answerAlert(QStringLiteral("删除"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return rowsOf(screen) == QStringList { "event", "[评论(2)]", "comment 3", "comment 1" };
        },
        5000));
    // One deletion asked for: the cancelled one sent nothing.
    const QList<FakeServerRequest> asked = requestsTo(QStringLiteral("comments/2.cn.json"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().method, QByteArray("DELETE"));
}

TEST_F(ActivityDetailScreenTest, AFailedDeletionSaysSoAndKeepsTheComment)
{
    served.setCommentCount(1);
    // The server answers 500 and keeps the comment, so its row must stay.
    refuseDelete = true;
    auto* screen = open();
    screen->deleteCommentId(1);
    answerAlert(QStringLiteral("删除"));
    ASSERT_TRUE(waitForAlert(QStringLiteral("失败|评论删除失败，请重试!")));
    EXPECT_EQ(rowsOf(screen), (QStringList { "event", "[评论(1)]", "comment 1" }));
}

// A comment deleted here and "更多" asked around it: whichever the server answers first,
// every other comment is read once and none is skipped; a refused deletion keeps its row.
TEST_F(ActivityDetailScreenTest, ACommentDeletedAsMoreIsAskedSkipsNoOtherComment)
{
    // `moreFirst` and `pageAnsweredFirst` together give all four orders of sending and answering;
    // the refused cases also check that the row stays.
    const struct
    {
        const char* name;
        bool moreFirst; // "更多" tapped before the deletion is sent
        bool pageAnsweredFirst;
        bool refused;
    } cases[] {
        { "更多 while the deletion waits, the page answered first", false, true, false },
        { "更多 while the deletion waits, the deletion answered first", false, false, false },
        { "the deletion sent as the page travels, the page answered first", true, true, false },
        { "the deletion sent as the page travels, the deletion answered first", true, false,
            false },
        { "更多 while a refused deletion waits, the page answered first", false, true, true },
        { "a deletion refused as the page travels, the deletion answered first", true, false,
            true },
    };
    constexpr qint64 kDeleted = 26; // on the second page of three
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        served.setCommentCount(30);
        served.commentPageSize = 3;
        // `served` lives across passes while the gates are locals of each pass, so both the gate
        // pointers and the record are reset here.
        served.pageGate = nullptr;
        served.asked.clear();
        refuseDelete = c.refused;
        FakeServerGate deletionGate;
        FakeServerGate pageGate;
        deleteGate = &deletionGate;
        auto* screen = open();
        ActivityDetailModel* model = screen->activityModel();
        // Page 2 is read before any gate is set, so comment 26 is on screen and the next tap asks
        // for page 3.
        model->load(RequestModel::kCachePolicyNetwork, true);
        waitIdle(screen);
        ASSERT_TRUE(rowsOf(screen).contains(QStringLiteral("comment %1").arg(kDeleted)));
        // The server's list before the deletion, compared with the list afterwards when the
        // deletion is refused.
        const QList<qint64> kept = served.comments;

        // A page counts as in flight when any Request child of the model is; a page held back for
        // the deletion has no request out yet.
        const auto pageInFlight = [&] {
            const QList<Request*> requests = model->findChildren<Request*>();
            return std::any_of(requests.cbegin(), requests.cend(),
                [](const Request* request) { return request->isInFlight(); });
        };
        const auto tapMore = [&] {
            ASSERT_TRUE(scrollToTappable(kMoreRow)) << str(driver->describeWindow());
            ASSERT_TRUE(driver->tap(kMoreRow).ok);
            QCoreApplication::processEvents();
            // The loading row shows at once, whether the page went out or was held back.
            EXPECT_TRUE(driver->isShowing(QStringLiteral("正在加载...")));
        };
        const auto deleteIt = [&] {
            const QString path = QStringLiteral("comments/%1.cn.json").arg(kDeleted);
            // Counts earlier deletions of this path, so the wait sees this one arrive.
            const qsizetype sent = requestsTo(path).size();
            screen->deleteCommentId(kDeleted);
            answerAlert(QStringLiteral("删除"));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return requestsTo(path).size() == sent + 1; }, 5000));
        };
        const auto answerDeletion = [&] {
            deletionGate.open();
            if (c.refused) {
                ASSERT_TRUE(waitForAlert(QStringLiteral("失败|评论删除失败，请重试!")));
                answerAlert(QStringLiteral("确定"));
            } else {
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return !rowsOf(screen).contains(QStringLiteral("comment %1").arg(kDeleted));
                    },
                    5000));
            }
        };
        const auto answerPage = [&] {
            pageGate.open();
            // A page held back until the deletion is answered is not on its way yet.
            if (pageInFlight()) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !model->isLoading(); }, 5000));
            }
        };
        // From here on, page replies wait on `pageGate` until `answerPage` opens it.
        served.pageGate = &pageGate;
        if (c.moreFirst) {
            tapMore();
            // In the `moreFirst` order, page 3's request must already be at the server before the
            // deletion is sent.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return served.asked.contains(QStringLiteral("comments 3")); }, 5000));
            deleteIt();
        } else {
            deleteIt();
            tapMore();
        }
        if (c.pageAnsweredFirst) {
            answerPage();
            answerDeletion();
        } else {
            answerDeletion();
            answerPage();
        }
        served.pageGate = nullptr;
        waitIdle(screen);
        // Reads on to the end, with at most 20 loads, so every comment can be checked exactly
        // once.
        for (int loads = 0; model->hasMore() && loads < 20; ++loads) {
            model->load(RequestModel::kCachePolicyNetwork, true);
            waitIdle(screen);
        }
        EXPECT_EQ(served.comments.size(), c.refused ? 30 : 29);
        if (c.refused) {
            EXPECT_EQ(served.comments, kept);
        }
        // The expected rows follow the server's own list, with no gap and no repeat.
        QStringList all { "event", QStringLiteral("[评论(%1)]").arg(served.comments.size()) };
        for (qint64 id : std::as_const(served.comments))
            all << QStringLiteral("comment %1").arg(id);
        EXPECT_EQ(str(rowsOf(screen).join(u' ')), str(all.join(u' ')));
        EXPECT_EQ(model->maxCommentCount(), served.comments.size());
        // Popping the screen lets the next case open a fresh one.
        stack->pop(false);
        QCoreApplication::processEvents();
    }
    // Cleared, so later requests carry no gate.
    deleteGate = nullptr;
}

// "更多" held back while a deletion waits leaves the screen free: a cancel or a refresh
// drops it, and the deletion's answer then asks for no page.
TEST_F(ActivityDetailScreenTest, ACancelOrARefreshDropsAPageHeldForADeletion)
{
    for (const bool refresh : { false, true }) {
        SCOPED_TRACE(refresh ? "refresh" : "cancel");
        served.setCommentCount(30);
        served.commentPageSize = 3;
        served.asked.clear();
        FakeServerGate deletionGate;
        deleteGate = &deletionGate;
        auto* screen = open();
        ActivityDetailModel* model = screen->activityModel();
        // Comment 29 is on page 1 (30, 29, 28); the wait is only for the request to reach the
        // server, while its answer waits on the gate.
        screen->deleteCommentId(29);
        answerAlert(QStringLiteral("删除"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !requestsTo(QStringLiteral("comments/29.cn.json")).isEmpty(); }, 5000));
        ASSERT_TRUE(scrollToTappable(kMoreRow)) << str(driver->describeWindow());
        ASSERT_TRUE(driver->tap(kMoreRow).ok);
        QCoreApplication::processEvents();
        // The model reports loading and the loading row shows, even though the page is held back
        // until the deletion's answer.
        EXPECT_TRUE(model->isLoading());
        EXPECT_TRUE(driver->isShowing(QStringLiteral("正在加载...")));
        if (refresh) {
            // The composer's reply held no comment: the screen reads the event again.
            screen->didFinishCommentUpdating({});
            waitIdle(screen);
            // The refresh reads the event and page 1 again while the deletion is still unanswered.
            EXPECT_EQ(str(served.asked.join(u' ')), "event comments 1 event comments 1");
        } else {
            // Cancelling drops the held page, and the more row comes back.
            model->cancel();
            QCoreApplication::processEvents();
            EXPECT_FALSE(model->isLoading());
            EXPECT_TRUE(driver->isShowing(kMoreRow));
        }
        // A snapshot of the requests, so any page asked for by the deletion's answer would show up
        // as a difference.
        const QStringList asked = served.asked;
        // The server dropped comment 29 when the request came, so the refreshed page 1 is 30, 28,
        // 27, while the cancelled case keeps the old 30, 29, 28 less 29.
        deletionGate.open();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !rowsOf(screen).contains(QStringLiteral("comment 29")); }, 5000));
        QCoreApplication::processEvents();
        EXPECT_FALSE(model->isLoading());
        EXPECT_EQ(served.asked, asked);
        // A refresh reads the first page as the server has it after the deletion.
        EXPECT_EQ(str(rowsOf(screen).join(u' ')),
            refresh ? "event [评论(29)] comment 30 comment 28 comment 27 更多"
                    : "event [评论(29)] comment 30 comment 28 更多");
        stack->pop(false);
        QCoreApplication::processEvents();
    }
    deleteGate = nullptr;
}

TEST_F(ActivityDetailScreenTest, AnEventTheServerNoLongerHasClosesTheScreen)
{
    // A 404 on the event brings an alert, and confirming it pops back to the root.
    served.status = 404;
    auto* screen = open();
    ASSERT_TRUE(waitForAlert(QStringLiteral("确认|你所查看的活动已被删除！")));
    EXPECT_EQ(stack->topScreen(), screen);
    answerAlert(QStringLiteral("确定"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stack->topScreen() == root; }, 3000));
}

TEST_F(ActivityDetailScreenTest, OtherFailuresLeaveTheScreenOpen)
{
    // A 500 shows the error view, raises no alert and keeps the screen.
    served.status = 500;
    auto* screen = open();
    // The failure has been taken in once the screen shows it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen->viewState() == TableScreen::ViewState::Error; }, 5000));
    // Lets any alert post before the check that there is none.
    QCoreApplication::processEvents();
    EXPECT_EQ(topAlert(), QString());
    EXPECT_EQ(stack->topScreen(), screen);
    EXPECT_EQ(screen->viewState(), TableScreen::ViewState::Error);
}

// The text a text-message share sends.
struct TextCase
{
    const char* name;
    bool withDates;
    bool located;
    QString remark;
    // `body` and `remark` are the event's text and place remark; `expected` marks where the date
    // span goes with "<span>".
    QString body;
    QString expected; // before the line break
};

class ActivityShareText : public ActivityDetailScreenTest,
                          public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(ActivityShareText, NeverCarriesAPlaceholder)
{
    const TextCase& c = GetParam();
    // Builds the event JSON from a ServedEvent with only the case's fields changed, then parses it
    // as the screen would.
    auto activity = QXActivity::objectWithDictionary([&] {
        ServedEvent event;
        event.withDates = c.withDates;
        event.located = c.located;
        event.remark = c.remark;
        event.body = c.body;
        return event.event();
    }());
    // The span comes from the same start and finish times the share text uses, so it can stand in
    // for "<span>".
    const QString span = QXUtilities::formaterDayintervalStringFrom(
        activity->startTime(), activity->finishedTime());
    QString expected = c.expected;
    expected.replace(QStringLiteral("<span>"), span);
    EXPECT_EQ(ActivityDetailViewController::shareMessage(*activity),
        expected + QStringLiteral("\n 下载duv：") + SendMessageViewController::kDownloadLink);
    EXPECT_FALSE(ActivityDetailViewController::shareMessage(*activity).contains(u"(null)"));
}

// With both dates and a remark, the two share one bracket with a separator; a missing part leaves
// no separator, and nothing at all leaves no bracket.
INSTANTIATE_TEST_SUITE_P(Texts, ActivityShareText,
    ::testing::Values(TextCase { "WithPlace", true, true, QStringLiteral("香山公园东门"),
                          QStringLiteral("看日落"),
                          QStringLiteral("来自duv活动分享:看日落（<span>、香山公园东门）") },
        TextCase { "WithoutRemark", true, true, QString(), QStringLiteral("看日落"),
            QStringLiteral("来自duv活动分享:看日落（<span>）") },
        TextCase { "WithoutPlace", true, false, QString(), QStringLiteral("看日落"),
            QStringLiteral("来自duv活动分享:看日落（<span>）") },
        TextCase { "WithoutDates", false, true, QStringLiteral("东门"), QString(),
            QStringLiteral("来自duv活动分享:（东门）") },
        TextCase {
            "Nothing", false, false, QString(), QString(), QStringLiteral("来自duv活动分享:") }),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(ActivityDetailScreenTest, ShareByTextPresentsTheComposerWithTheText)
{
    // The sender is a local here; TearDown clears the registration before it goes.
    RecordingSender sender;
    MessageComposer::setSender(&sender);
    auto* screen = open();
    ASSERT_TRUE(driver->tap(QStringLiteral("分享")).ok);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver->tap(QStringLiteral("短信分享")).ok);
    QCoreApplication::processEvents();
    ModalPresenter* presenter = ModalPresenter::forWidget(screen);
    ASSERT_NE(presenter, nullptr);
    ASSERT_NE(presenter->topStack(), nullptr);
    // The composer is the top screen of the stack presented over the detail.
    auto* composer = qobject_cast<SendMessageViewController*>(presenter->topStack()->topScreen());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->body(), ActivityDetailViewController::shareMessage(*screen->activity()));
    EXPECT_TRUE(
        composer->body().startsWith(QStringLiteral("来自duv活动分享:周六一起去香山看日落（")));
}

TEST_F(ActivityDetailScreenTest, WithoutTextMessagesTheShareDoesNothing)
{
    auto* screen = open();
    // With no sender installed, choosing the sheet button at index 2 presents nothing.
    screen->actionSheetClickedButtonAtIndex(2);
    QCoreApplication::processEvents();
    ModalPresenter* presenter = ModalPresenter::forWidget(screen);
    ASSERT_NE(presenter, nullptr);
    EXPECT_TRUE(presenter->isEmpty());
}

TEST_F(ActivityDetailScreenTest, ThePlaceButtonOpensTheMapOfTheEventsPlace)
{
    auto* screen = open();
    ActivityDetailCell* cell = eventCell(screen);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->positionButton()->isVisible());
    ASSERT_TRUE(driver->tap(QStringLiteral("地理位置")).ok);
    auto* map = qobject_cast<MapScanViewController*>(stack->topScreen());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->title(), QStringLiteral("详细地点"));
    // The subtitle is the served event's place remark.
    EXPECT_EQ(map->mark().subtitle(), QStringLiteral("香山公园东门"));
    EXPECT_DOUBLE_EQ(map->mark().coordinate().latitude, 39.99);
}

TEST_F(ActivityDetailScreenTest, AnEventWithoutAPlaceHasNoPlaceButton)
{
    // Without a place there is no button, the position label is empty and the source line ends in
    // a blank.
    served.located = false;
    auto* screen = open();
    ActivityDetailCell* cell = eventCell(screen);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->positionButton()->isVisible());
    EXPECT_TRUE(cell->bodyView()->appendageView()->positionLabel()->text().isEmpty());
    // No city: the source line ends in a blank, never "(null)".
    EXPECT_TRUE(cell->sourceLabel()->text().startsWith(QStringLiteral("发布于")));
    EXPECT_TRUE(cell->sourceLabel()->text().endsWith(u' '));
}

// Participants drawn in the row.
struct CrowdCase
{
    int count;
    int avatars;
    bool more;
};

class ActivityParticipators : public ActivityDetailScreenTest,
                              public ::testing::WithParamInterface<CrowdCase>
{
};

TEST_P(ActivityParticipators, ShowSixAtMost)
{
    const CrowdCase& c = GetParam();
    served.participants.clear();
    // Participant ids run from 3000 upwards, one per count.
    for (int i = 0; i < c.count; ++i)
        served.participants << 3000 + i;
    auto* screen = open();
    ActivityDetailCell* cell = eventCell(screen);
    ASSERT_NE(cell, nullptr);
    ActivityParticipatorView* view = cell->bodyView()->participatorView();
    EXPECT_EQ(view->isVisible(), c.count > 0);
    EXPECT_EQ(view->avatarButtons().size(), c.avatars);
    EXPECT_EQ(view->fetchMoreButton()->isVisible(), c.more);
    for (int i = 0; i < view->avatarButtons().size(); ++i)
        EXPECT_EQ(view->avatarButtons().at(i)->geometry(), QRect(5 + 38 * i, 20, 30, 30));
    if (c.more) {
        EXPECT_EQ(view->fetchMoreButton()->geometry(), QRect(233, 20, 50, 30));
    }
    // The row's height follows from the text and whether anyone signed up.
    const int expected = ActivityBodyView::textHeight(served.body) + (c.count ? 250 : 185);
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(IndexPath { 0, 0 }).height(), expected);
    // The body view is 90 points shorter than the row with participants and 85 without.
    EXPECT_EQ(cell->bodyView()->height(),
        ActivityBodyView::textHeight(served.body) + (c.count ? 160 : 100));

    // Filled again after every rebuild, the avatars never pile up.
    qobject_cast<ActivityDetailModel*>(screen->model())->activityDidChange();
    QCoreApplication::processEvents();
    cell = eventCell(screen);
    EXPECT_EQ(cell->bodyView()->participatorView()->avatarButtons().size(), c.avatars);
}

INSTANTIATE_TEST_SUITE_P(Crowds, ActivityParticipators,
    ::testing::Values(CrowdCase { 0, 0, false }, CrowdCase { 1, 1, false },
        CrowdCase { 6, 6, false }, CrowdCase { 7, 6, true }, CrowdCase { 30, 6, true }));

TEST_F(ActivityDetailScreenTest, TheParticipantsButtonAndAvatarsOpenTheirRoutes)
{
    served.participants.clear();
    for (int i = 0; i < 8; ++i)
        served.participants << 3000 + i;
    QStringList routes;
    // The route records the id it was given and returns no screen, so nothing is pushed.
    AppMap::map()->registerScreen(QStringLiteral("ParticipatorViewController"),
        QStringLiteral("initWithActivityId:"), [&](qint64 id) -> std::unique_ptr<Screen> {
            routes << QStringLiteral("participants %1").arg(id);
            return nullptr;
        });
    auto* screen = open();
    ActivityDetailCell* cell = eventCell(screen);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver->tap(QStringLiteral("查看更多")).ok);
    EXPECT_EQ(routes, QStringList { QStringLiteral("participants %1").arg(kFarEvent) });
    cell->bodyView()->participatorView()->onAvatarTapped(3002);
    cell->creatorView()->onAvatarTapped();
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ActivityDetailScreenTest, TheOrganiserRowShowsWhoOrganisedIt)
{
    auto* screen = open();
    ActivityDetailCell* cell = eventCell(screen);
    ASSERT_NE(cell, nullptr);
    ActivityCreatorView* creator = cell->creatorView();
    EXPECT_EQ(creator->userId(), kOrganiser);
    EXPECT_EQ(creator->nameLink()->url(), QStringLiteral("qx://user/2001"));
    EXPECT_EQ(creator->genderView()->imageName(), QStringLiteral("profile_gender_male.png"));
    // The creator row is 40 high at y 10, and the body starts 10 below it: 10 + 40 + 10 = 60.
    EXPECT_EQ(creator->geometry(), QRect(10, 10, 300, 40));
    EXPECT_EQ(cell->bodyView()->geometry().topLeft(), QPoint(10, 60));

    // A user of no known gender leaves no icon of the last one behind.
    auto nobody = std::make_shared<QXUser>();
    nobody->setGender(-1);
    creator->setCreator(nobody);
    EXPECT_FALSE(creator->genderView()->isVisible());
}

TEST_F(ActivityDetailScreenTest, SharingToABoundMicroBlogPostsAtOnce)
{
    server.route("POST", QStringLiteral("events/*/share.cn.json"), FakeServerReply::json(""));
    // An account already bound to Sina makes the share post straight away, with no binding step.
    AppAccount::account().setThirdpart(QXThirdPartSina,
        std::make_shared<QXThirdPart>(
            QXThirdPartSina, QStringLiteral("sina-1"), QStringLiteral("token"), QString()));
    auto* screen = open();
    ASSERT_TRUE(driver->tap(QStringLiteral("分享")).ok);
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver->tap(QStringLiteral("新浪微博分享")).ok);
    ASSERT_TRUE(waitForAlert(QStringLiteral("成功|活动分享成功!")));
    EXPECT_EQ(requestsTo(QStringLiteral("events/%1/share.cn.json").arg(kFarEvent)).size(), 1);
    answerAlert(QStringLiteral("确定"));

    // A binding that has just finished shares to that micro-blog; another kind shares nothing.
    screen->shareFlow()->bindDidFinish(std::make_shared<QXThirdPart>(QXThirdPartRenren));
    screen->shareFlow()->bindDidFinish(std::make_shared<QXThirdPart>(QXThirdPartTencent));
    ASSERT_TRUE(waitForAlert(QStringLiteral("成功|活动分享成功!")));
    // Only the second binding shared.
    EXPECT_EQ(requestsTo(QStringLiteral("events/%1/share.cn.json").arg(kFarEvent)).size(), 2);
}

TEST_F(ActivityDetailScreenTest, AFailedBindingIsSaidButALeftAuthorizationIsNot)
{
    auto* screen = open();
    // A cancelled authorization raises no alert; any other failure, here 500, does.
    screen->shareFlow()->bindDidFailWithError(
        QXError::withCode(NetErrorCode::kCancelled), QXThirdPartSina);
    EXPECT_EQ(topAlert(), QString());
    screen->shareFlow()->bindDidFailWithError(QXError::withCode(500), QXThirdPartSina);
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|绑定第三方帐户失败"));
}

TEST_F(ActivityDetailScreenTest, ARefusedFriendRequestFromACommentIsSaid)
{
    // The server refuses the friend request, and the screen shows the refusal's text in an alert.
    server.route(
        "POST", QStringLiteral("users/1001/friends/*.cn.json"), FakeServerReply::error(400, 2015));
    auto* screen = open();
    screen->addUserId(5003);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return topAlert().endsWith(QStringLiteral("你们已经是好友关系!")); }, 5000))
        << topAlert().toStdString();
    EXPECT_EQ(requestsTo(QStringLiteral("users/1001/friends/5003.cn.json")).size(), 1);
}

// A city with bidi controls reorders nothing of the source line's own words.
TEST(ActivityDetailCellTest, AHostileCityReordersNothingOfTheSourceLine)
{
    // Both lines share one creation time, so they differ only in the city.
    const QDateTime created = QDateTime::currentDateTime().addDays(-3);
    const auto line = [&](const QString& city) {
        QXActivity activity;
        activity.setCreateTime(created);
        auto place = std::make_shared<QXLocation>();
        place->setCity(city);
        activity.setLocation(place);
        return ActivityDetailCell::sourceText(activity);
    };
    // Each hostile city must draw exactly like the plain text it reads as.
    for (const BidiTestSupport::HostileName& name : BidiTestSupport::hostileNames()) {
        SCOPED_TRACE(name.what);
        EXPECT_TRUE(BidiTestSupport::drawnLabel(line(name.text))
            == BidiTestSupport::drawnLabel(line(name.readsAs)));
    }
}

} // namespace
