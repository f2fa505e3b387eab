#include "content/eventlists/ActivitiesListViewController.h"
#include "content/eventlists/MainActivityCell.h"
#include "content/eventlists/MainActivityModel.h"
#include "content/eventlists/MainActivityViewController.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"
#include "tests/content/eventlists/EventListsTestSupport.h"

using namespace eventliststest;

namespace {

// The path carries the member's whole id, so the request is only routed when the id survives
// intact.
const QString kMainPage = QStringLiteral("compound/eventMainPage/%1/events.cn.json").arg(kMe);

class MainActivityTest : public EventListsTest
{
protected:
    void answer(const QJsonObject& reply)
    {
        // The route answers every later request with the same body. answer({}) gives an object
        // with no summaries.
        server.route("GET", kMainPage,
            FakeServerReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
    }

    static QJsonObject summary(const QList<QJsonObject>& events)
    {
        // Wraps events as an "event" array, the list form a summary dictionary accepts.
        QJsonArray list;
        for (const QJsonObject& event : events)
            list.append(event);
        return QJsonObject { { "event", list } };
    }

    MainActivityViewController* open()
    {
        window->makeKeyAndVisible();
        auto* screen = qobject_cast<MainActivityViewController*>(
            AppMap::map()->openUrl(QStringLiteral("qx://main/activity"), false));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. Callers
        // still assert on the returned pointer.
        EXPECT_NE(screen, nullptr);
        if (screen)
            waitIdle(screen);
        settle();
        return screen;
    }

    static MainActivityCell* summaryCell(MainActivityViewController* screen, int row)
    {
        // Summary rows live in section 1, where the tests use row 0 for own, 1 for friends' and 2
        // for nearby.
        return qobject_cast<MainActivityCell*>(
            screen->tableView()->cellForRowAtIndexPath(IndexPath { 1, row }));
    }

    // The texts the slots of a summary row show, hidden ones left out.
    static QStringList slotTexts(const MainActivityCell* cell)
    {
        QStringList texts;
        for (int i = 0; i < MainActivityCell::kSlots; ++i) {
            QString line;
            // Each visible slot gives "item | description", or just the description when its item
            // is hidden. For example, the own row with one event gives "06月01日 | 爬山" and then
            // "暂无安排" for each empty slot.
            if (cell->activityItems()[i]->isVisibleTo(cell))
                line = cell->activityItems()[i]->text() + QStringLiteral(" | ");
            if (cell->descriptions()[i]->isVisibleTo(cell))
                line += cell->descriptions()[i]->text();
            if (!line.isEmpty())
                texts << line;
        }
        // The no-activity pair is appended after the slots when it is visible.
        if (cell->noActivity()->isVisibleTo(cell))
            texts << cell->noActivity()->text() << cell->subNoActivity()->text();
        return texts;
    }
};

TEST_F(MainActivityTest, AsksOnceWithTheWholeIdThePositionAndTheSession)
{
    answer({});
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("活动站"));
    const QList<FakeServerRequest> asked = requestsTo(kMainPage);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().queryValue(QStringLiteral("pageFilter")),
        QStringLiteral("latitude==39.904200;longitude==116.407400"));
    EXPECT_EQ(asked.first().queryValue(QStringLiteral("session")), kToken);
    EXPECT_EQ(asked.first().header("content-type"), QByteArray("application/json; charset=UTF-8"));
}

TEST_F(MainActivityTest, AGuestSendsTheGuestSession)
{
    // For an anonymous account the token goes out as anonymitySession, and no session item is
    // sent.
    AppAccount::account().setType(QXAccountTypeAnonymous);
    answer({});
    ASSERT_NE(open(), nullptr);
    const FakeServerRequest asked = requestsTo(kMainPage).value(0);
    EXPECT_EQ(asked.queryValue(QStringLiteral("anonymitySession")), kToken);
    EXPECT_FALSE(asked.hasQueryItem(QStringLiteral("session")));
}

TEST_F(MainActivityTest, EveryKindGetsItsRowAndItsOwnTexts)
{
    // Own: one event; friends': five (three shown); nearby: the single event given bare.
    QList<QJsonObject> five;
    for (int i = 0; i < 5; ++i)
        five << eventJson(20 + i, kJune1Noon + i * kDayMs, QStringLiteral("好友活动%1").arg(i));
    answer(QJsonObject {
        { "selfEvents", summary({ eventJson(11, kJune1Noon, QStringLiteral("爬山")) }) },
        { "friendsEvents", summary(five) },
        { "nearbyEvents",
            QJsonObject { { "event", eventJson(31, kJune1Noon, QStringLiteral("读书会"), 1.5) } } },
    });
    // The friends' row shows only the first three of five events. The nearby summary arrives as a
    // bare object, and its slot shows 1.50km where the other rows show a date.
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->tableView()->numberOfSections(), 2);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 3);

    const struct
    {
        int row;
        const char* image;
        QStringList texts;
    } cases[] {
        { 0, "bg_2001.png",
            { QStringLiteral("06月01日 | 爬山"), QStringLiteral("暂无安排"),
                QStringLiteral("暂无安排") } },
        { 1, "bg_2002.png",
            { QStringLiteral("06月01日 | 好友活动0"), QStringLiteral("06月02日 | 好友活动1"),
                QStringLiteral("06月03日 | 好友活动2") } },
        { 2, "bg_2003.png",
            { QStringLiteral("1.50km | 读书会"), QStringLiteral("附近暂无活动"),
                QStringLiteral("附近暂无活动") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        MainActivityCell* cell = summaryCell(screen, c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->activityKind()->imageName(), QString::fromLatin1(c.image));
        EXPECT_EQ(slotTexts(cell), c.texts);
        // Every summary row is 124 high whatever it holds.
        EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(IndexPath { 1, c.row }).height(), 124);
    }
    // An empty slot's text starts right of the picture, an event's right of its date.
    const MainActivityCell* own = summaryCell(screen, 0);
    EXPECT_EQ(own->descriptions()[0]->x(), 152);
    EXPECT_EQ(own->descriptions()[1]->x(), 87);
    keepScreenshot(QStringLiteral("events-main.png"));
}

TEST_F(MainActivityTest, AReplyWithOnlyOwnEventsStillShowsThreeRows)
{
    // With only selfEvents in the reply, the friends' and nearby rows still appear, showing their
    // no-activity pair instead of slots.
    answer(QJsonObject {
        { "selfEvents", summary({ eventJson(11, kJune1Noon, QStringLiteral("爬山")) }) } });
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(1), 3);
    EXPECT_EQ(slotTexts(summaryCell(screen, 1)),
        (QStringList {
            QStringLiteral("最近朋友都很忙"), QStringLiteral("组织活动让朋友一起玩吧") }));
    EXPECT_EQ(slotTexts(summaryCell(screen, 2)),
        (QStringList { QStringLiteral("周围人太忙了"), QStringLiteral("邀请附近的朋友一起玩吧") }));
}

TEST_F(MainActivityTest, SummariesReadEventAsAListOneObjectOrNothing)
{
    const QJsonObject one = eventJson(1, kJune1Noon, QStringLiteral("一"));
    const struct
    {
        const char* name;
        QJsonObject dictionary;
        int count;
    } cases[] {
        { "list", QJsonObject { { "event", QJsonArray { one, one } } }, 2 },
        { "one object", QJsonObject { { "event", one } }, 1 },
        { "a text", QJsonObject { { "event", "x" } }, 0 },
        { "no key", QJsonObject {}, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An array gives all of its events, a single object gives one, and a text or a missing key
        // gives none. The list type passed in is kept in every case.
        const QXMainActivityPtr summary
            = QXMainActivity::objectWithDictionary(c.dictionary, QXActivityListTypes::kFriends);
        EXPECT_EQ(summary->activityType(), QXActivityListTypes::kFriends);
        EXPECT_EQ(summary->activites().size(), c.count);
    }
}

TEST_F(MainActivityTest, ASummaryRowOpensTheListOfItsKindForTheMember)
{
    answer({});
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // Tapping the friends' row by its empty text opens the friends' list for the member's own id,
    // titled as the list route titles it.
    ASSERT_TRUE(driver->tap(QStringLiteral("最近朋友都很忙")).ok);
    settle();
    auto* list
        = qobject_cast<ActivitiesListViewController*>(AppMap::map()->navigator()->visibleScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->type(), QXActivityListTypes::kFriends);
    EXPECT_EQ(list->userId(), kMe);
    EXPECT_EQ(list->title(), QStringLiteral("好友的活动"));
}

TEST_F(MainActivityTest, OrganisingAsksForPhoneAuthenticationFirst)
{
    AppAccount::account().setIsAdvanceAuthenticate(false);
    answer({});
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver->tap(QStringLiteral("发起活动")).ok);
    settle();
    // The first tap only raises the alert. 取消 keeps the home screen on top and opens nothing,
    // while 认证 pushes a screen titled 手机认证.
    EXPECT_TRUE(driver->isShowing(QStringLiteral("需要手机号码认证才能组织活动")));
    ASSERT_TRUE(runLine(QStringLiteral("alert 取消")).ok);
    settle();
    EXPECT_EQ(AppMap::map()->navigator()->visibleScreen(), screen) << "取消 leaves the page";
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(driver->tap(QStringLiteral("发起活动")).ok);
    settle();
    ASSERT_TRUE(runLine(QStringLiteral("alert 认证")).ok);
    settle();
    Screen* top = AppMap::map()->navigator()->visibleScreen();
    ASSERT_NE(top, screen);
    EXPECT_EQ(top->title(), QStringLiteral("手机认证"));
}

TEST_F(MainActivityTest, APhoneAuthenticatedMemberGetsTheComposer)
{
    AppAccount::account().setIsAdvanceAuthenticate(true);
    answer({});
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // With phone authentication the tap opens the composer directly, and the screen the composer
    // factory returns ends up on top.
    ASSERT_TRUE(driver->tap(QStringLiteral("发起活动")).ok);
    settle();
    EXPECT_EQ(opened, QStringList { QStringLiteral("composer") });
    EXPECT_EQ(AppMap::map()->navigator()->visibleScreen()->title(), QStringLiteral("发起活动"));
}

TEST_F(MainActivityTest, AFailedLoadShowsTheErrorStateAndARefreshRecovers)
{
    // Every request fails with 500 here, so the summary section never appears.
    server.route("GET", kMainPage, FakeServerReply::error(500, 1001));
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->tableView()->numberOfSections() > 1, false);
    // The route is replaced before reload, so the second request succeeds and brings the three
    // summary rows back.
    answer({});
    screen->reload();
    waitIdle(screen);
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 3);
}

} // namespace
