/*
 * Tests the shake-to-encounter screen using a fake clock and fake motion readings. A tilt that is
 * strong enough on a positive axis counts as a shake and starts the searching pictures. After
 * kRequestDelayMs the screen asks the encounters API. It then shows the user card on a reply with
 * a user, the nobody picture on 404, or an alert and the idle state on other failures. Tests
 * advance the clock by hand, so picture steps and request timing are exact. Further tests cover
 * listening only while on top, card layout for missing fields, chat, the profile link and adding a
 * friend.
 */
#include "people/shake/SquareEncounteViewController.h"

#include "ShakeTestSupport.h"
#include "people/shake/EncounterUserView.h"
#include "people/shake/QXEncounterRequestHandler.h"
#include "platform/framework/ShakeResponder.h"
#include "platform/kit/Button.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Label.h"
#include "shell/widgets/QXLinkLabel.h"
#include "support/FakeMotion.h"

#include <QJsonDocument>
#include <QLabel>

namespace {

using Status = SquareEncounteViewController::Status;

// Compared with each request's apiPath when counting encounter requests.
const QString kEncounters = QStringLiteral("encounters.cn.json");

// Builds {"user": {...}} with a fixed nickname and city; an empty signature leaves that field out.
QByteArray userReply(
    qint64 id, const QString& signature = QStringLiteral("周末去爬山"), int gender = 0)
{
    QJsonObject user { { QStringLiteral("id"), id },
        { QStringLiteral("nickname"), QStringLiteral("林夕") },
        { QStringLiteral("gender"), gender },
        { QStringLiteral("location"),
            QJsonObject { { QStringLiteral("city"), QStringLiteral("北京") } } } };
    if (!signature.isEmpty())
        user.insert(QStringLiteral("signature"), signature);
    return QJsonDocument(QJsonObject { { QStringLiteral("user"), user } }).toJson();
}

class EncounterTest : public ShakeTest
{
protected:
    void SetUp() override
    {
        ShakeTest::SetUp();
        m_clock = std::make_unique<FakeClock>();
        // Every encounter request is answered with user 2040 unless a test routes another reply.
        m_server.route("GET", kEncounters, FakeServerReply::json(userReply(2040)));
    }

    void TearDown() override
    {
        m_screen = nullptr;
        m_clock.reset();
        ShakeTest::TearDown();
    }

    /// Opens the screen and lets its first picture run end, so it takes shakes.
    SquareEncounteViewController* open(bool waitForPicture = true)
    {
        m_screen = push(new SquareEncounteViewController);
        // The first picture run lasts two kFirstPictureIntervalMs steps, and shakes before its end
        // are ignored.
        if (waitForPicture)
            m_clock->advance(SquareEncounteViewController::kFirstPictureIntervalMs * 2);
        return m_screen;
    }

    /// A strong swing to the right, then the second the screen waits before asking.
    void shakeAndWait()
    {
        // x 2.4 is above the threshold (1.9 passes, 1.8 does not); y -1 on its own would not
        // search.
        m_motion.tilt(2.4, -1, 0);
        m_clock->advance(SquareEncounteViewController::kRequestDelayMs);
    }

    qsizetype encounterRequests() const
    {
        qsizetype n = 0;
        for (const FakeServerRequest& r : m_server.requests())
            n += r.apiPath == kEncounters ? 1 : 0;
        return n;
    }

    bool waitForStatus(Status status)
    {
        return QTest::qWaitFor([&] { return m_screen->status() == status; }, 8000);
    }

    EncounterUserView* card() const { return m_screen->encounterView(); }

    FakeMotion m_motion;
    std::unique_ptr<FakeClock> m_clock;
    QPointer<SquareEncounteViewController> m_screen;
};

TEST_F(EncounterTest, IdleScreenInvitesToShakeAndTakesTheShakeItself)
{
    open();
    EXPECT_EQ(m_screen->title(), QStringLiteral("邂逅"));
    EXPECT_EQ(m_screen->status(), Status::Idle);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("摇一摇，精彩下一秒")));
    EXPECT_FALSE(card()->isVisible());
    EXPECT_EQ(m_screen->girlImageName(), QStringLiteral("bg_9330.jpg"));
    const auto* responder = dynamic_cast<ShakeResponder*>(m_screen.data());
    ASSERT_NE(responder, nullptr);
    EXPECT_TRUE(responder->takesShakes());
    keepScreenshot(QStringLiteral("encounter-idle.png"));
}

struct ReadingCase
{
    const char* name;
    MotionSample sample;
    bool searches;
};

void PrintTo(const ReadingCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncounterReadingTest : public EncounterTest, public ::testing::WithParamInterface<ReadingCase>
{
};

TEST_P(EncounterReadingTest, OnlyAStrongReadingInItsOwnDirectionSearches)
{
    const ReadingCase& c = GetParam();
    open();
    // The status changes at the reading itself, before any clock step.
    m_motion.tilt(c.sample.x, c.sample.y, c.sample.z);
    EXPECT_EQ(m_screen->status(), c.searches ? Status::Searching : Status::Idle);
    // The request delay passes either way, so a request would be due had the reading searched.
    m_clock->advance(SquareEncounteViewController::kRequestDelayMs);
    if (c.searches) {
        EXPECT_TRUE(waitForStatus(Status::Found));
    } else {
        // With no search, waits out a later reply so that a stray request would be counted.
        ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
    }
    EXPECT_EQ(encounterRequests(), c.searches ? 1 : 0);
}

// Each axis needs a positive reading above 1.8. A reading of 1.8 on all three axes, whose combined
// length is near 3.1, does not search, while 1.9 on a single axis does, so readings are judged
// axis by axis.
INSTANTIATE_TEST_SUITE_P(Readings, EncounterReadingTest,
    ::testing::Values(ReadingCase { "XNegative", { -2.5, 0, 0 }, false },
        ReadingCase { "YNegative", { 0, -2.5, 0 }, false },
        ReadingCase { "ZNegative", { 0, 0, -2.5 }, false },
        ReadingCase { "AtTheThreshold", { 1.8, 1.8, 1.8 }, false },
        ReadingCase { "GravityOnly", { 0, 0, -1 }, false },
        ReadingCase { "X", { 1.9, 0, -1 }, true }, ReadingCase { "Y", { 0, 1.9, 0 }, true },
        ReadingCase { "Z", { 0, 0, 1.9 }, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EncounterTest, ShakesAreIgnoredWhileTheFirstPictureRunLasts)
{
    open(false);
    EXPECT_TRUE(m_screen->isPictureAnimating());
    m_motion.tilt(2.5, 0, 0);
    // One interval in, the run still lasts, so the second shake is ignored as well.
    m_clock->advance(SquareEncounteViewController::kFirstPictureIntervalMs);
    m_motion.tilt(2.5, 0, 0);
    EXPECT_EQ(m_screen->status(), Status::Idle);
    m_clock->advance(SquareEncounteViewController::kFirstPictureIntervalMs);
    EXPECT_FALSE(m_screen->isPictureAnimating());
    // After the second interval the run has ended, and a shake now searches.
    m_motion.tilt(2.5, 0, 0);
    EXPECT_EQ(m_screen->status(), Status::Searching);
}

TEST_F(EncounterTest, AShakeAnimatesThenAsksAfterASecondAndShowsTheCard)
{
    open();
    m_motion.tilt(2.4, -1, 0);
    EXPECT_EQ(m_screen->status(), Status::Searching);
    // canEncounting stays false while searching, so further shakes start nothing.
    EXPECT_FALSE(m_screen->canEncounting());
    EXPECT_EQ(m_screen->girlImageName(), QStringLiteral("bg_9330.jpg"));
    EXPECT_EQ(m_screen->encountingImageName(), QStringLiteral("bg_9332.jpg"));
    m_clock->advance(SquareEncounteViewController::kSearchingIntervalMs);
    EXPECT_EQ(m_screen->encountingImageName(), QStringLiteral("bg_9333.jpg"));
    // One kPictureIntervalMs has now passed: the girl picture changes here and returns at two
    // intervals, ending the single run of three pictures.
    m_clock->advance(SquareEncounteViewController::kPictureIntervalMs
        - SquareEncounteViewController::kSearchingIntervalMs);
    EXPECT_EQ(m_screen->girlImageName(), QStringLiteral("bg_9331.jpg"));
    m_clock->advance(SquareEncounteViewController::kPictureIntervalMs);
    EXPECT_EQ(m_screen->girlImageName(), QStringLiteral("bg_9330.jpg"));
    EXPECT_FALSE(m_screen->isPictureAnimating()); // three pictures, one run
    // Total elapsed time is kRequestDelayMs - 1, one millisecond short of the request.
    m_clock->advance(SquareEncounteViewController::kRequestDelayMs
        - 2 * SquareEncounteViewController::kPictureIntervalMs - 1);
    ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
    EXPECT_EQ(encounterRequests(), 0); // not before the second is over
    // The last millisecond completes the request delay, so the request goes out.
    m_clock->advance(1);
    ASSERT_TRUE(waitForStatus(Status::Found));

    const FakeServerRequest request = m_server.lastRequest();
    EXPECT_EQ(request.queryValue(QStringLiteral("session")), QStringLiteral("session-7"));
    EXPECT_EQ(request.queryValue(QStringLiteral("fields")), QXEncounterRequestHandler::kFields);
    // No location is sent with the request.
    EXPECT_FALSE(request.hasQueryItem(QStringLiteral("latitude")));
    EXPECT_TRUE(m_screen->canEncounting());
    EXPECT_FALSE(m_screen->isSearchAnimating());
    EXPECT_TRUE(card()->isVisible());
    EXPECT_EQ(card()->userNickname()->text(), QStringLiteral("林夕"));
    EXPECT_EQ(card()->userSignature()->text(), QStringLiteral("周末去爬山"));
    // The nickname sits at 16 + 15 with a signature and at 16 without one, as checked for user
    // 2041.
    EXPECT_EQ(card()->userNickname()->y(), 16 + 15);
    EXPECT_EQ(card()->cityLabel()->text(), QStringLiteral("北京"));
    EXPECT_EQ(card()->link()->url(), QStringLiteral("qx://user/2040"));
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("林夕")));
    keepScreenshot(QStringLiteral("encounter-found.png"));
}

TEST_F(EncounterTest, ShakingAgainDuringASearchDoesNothing)
{
    m_server.route("GET", kEncounters, FakeServerReply::json(userReply(2040)));
    open();
    m_motion.tilt(2.4, 0, 0);
    m_clock->advance(1000); // the picture run is over, the search is not
    // Shakes on the other axes while the search is still running.
    m_motion.tilt(0, 2.4, 0);
    m_motion.tilt(0, 0, 2.4);
    ASSERT_TRUE(waitForStatus(Status::Found));
    ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
    EXPECT_EQ(encounterRequests(), 1);
}

TEST_F(EncounterTest, NobodyThereShowsTheNobodyPictureWithoutAnAlert)
{
    m_server.route("GET", kEncounters, FakeServerReply::error(404, 404));
    open();
    shakeAndWait();
    ASSERT_TRUE(waitForStatus(Status::Nobody));
    EXPECT_EQ(m_screen->girlImageName(), QStringLiteral("bg_9338.jpg"));
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("摇一摇，精彩下一秒")));
    EXPECT_EQ(topAlert(), QString());
    EXPECT_TRUE(m_screen->canEncounting());
    keepScreenshot(QStringLiteral("encounter-nobody.png"));
}

TEST_F(EncounterTest, AFailedSearchSaysSoAndGoesBackToIdleReadyForTheNextShake)
{
    m_server.route("GET", kEncounters, FakeServerReply::error(500, 500));
    open();
    shakeAndWait();
    ASSERT_TRUE(waitForAlert(QStringLiteral("注意!|邂逅失败")));
    EXPECT_EQ(m_screen->status(), Status::Idle);
    EXPECT_FALSE(m_screen->isSearchAnimating());
    EXPECT_TRUE(m_screen->canEncounting());

    // A reply without a user is no encounter either.
    QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
    // An empty user object ends in the failure alert, not in the nobody picture.
    m_server.route("GET", kEncounters, FakeServerReply::json(R"({"user":{}})"));
    m_clock->advance(1000);
    shakeAndWait();
    // The first alert was cleared, so this match comes from the second failure.
    ASSERT_TRUE(waitForAlert(QStringLiteral("注意!|邂逅失败")));
    EXPECT_EQ(m_screen->status(), Status::Idle);
}

TEST_F(EncounterTest, ListensOnlyWhileSeenAndGoesIdleOnReturn)
{
    const int others = m_motion.listeners(); // the navigator's shake-to-reload
    open();
    EXPECT_TRUE(m_screen->isListening());
    shakeAndWait();
    ASSERT_TRUE(waitForStatus(Status::Found));
    auto* over = new Screen;
    m_stack->push(std::unique_ptr<Screen>(over), false);
    settle();
    // Covered by another screen, the screen stops listening and its listener leaves the motion
    // source.
    EXPECT_FALSE(m_screen->isListening());
    EXPECT_EQ(m_motion.listeners(), others);
    m_clock->advance(1000);
    // This shake while covered sends nothing.
    shakeAndWait();
    ASSERT_TRUE(waitForALaterReplyFrom(m_server.origin()));
    EXPECT_EQ(encounterRequests(), 1);

    m_stack->pop(false);
    settle();
    // Back on top, the screen listens again, is idle and hides the old card.
    EXPECT_TRUE(m_screen->isListening());
    EXPECT_EQ(m_screen->status(), Status::Idle);
    EXPECT_FALSE(card()->isVisible());
}

TEST_F(EncounterTest, ACardWithoutSignatureOrKnownGenderShowsNothingOfThePreviousUser)
{
    open();
    shakeAndWait();
    ASSERT_TRUE(waitForStatus(Status::Found));
    EXPECT_TRUE(card()->genderIcon()->isVisibleTo(card()));

    // User 2041 comes with no signature and gender 2.
    m_server.route("GET", kEncounters, FakeServerReply::json(userReply(2041, QString(), 2)));
    m_clock->advance(1000);
    shakeAndWait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_screen->encounter().id() == 2041; }, 8000));
    // With no signature, its label takes no height and the nickname moves up to 16.
    EXPECT_EQ(card()->userSignature()->height(), 0);
    EXPECT_EQ(card()->userNickname()->y(), 16);
    // Gender 2 hides the icon that gender 0 showed.
    EXPECT_FALSE(card()->genderIcon()->isVisibleTo(card()));
    EXPECT_EQ(card()->link()->url(), QStringLiteral("qx://user/2041"));
}

TEST_F(EncounterTest, ChatRecordsTheEncounterThenOpensTheChat)
{
    open();
    shakeAndWait();
    ASSERT_TRUE(waitForStatus(Status::Found));
    ASSERT_TRUE(m_driver->tap(QStringLiteral("聊天")).ok);
    // The tap records 2040 as an encounter, then opens the chat URL.
    EXPECT_TRUE(AppAccount::account().isEncounterId(2040));
    EXPECT_EQ(m_opened, QStringList { QStringLiteral("qx://message/chat/2040") });

    // A friend is no encounter, but the chat still opens.
    AppAccount::account().setFriendsId({ 2040 });
    // Once 2040 is a friend, the tap does not add it back as an encounter.
    AppAccount::account().removeEncounterId(2040);
    ASSERT_TRUE(m_driver->tap(QStringLiteral("聊天")).ok);
    EXPECT_FALSE(AppAccount::account().isEncounterId(2040));
    // The chat still opens a second time.
    EXPECT_EQ(m_opened.size(), 2);
}

TEST_F(EncounterTest, TheCardLinksToTheProfile)
{
    // Links go through the route table, as in the app.
    AppMap* map = AppMap::map();
    // Loads the app's route table, so the link tap resolves through it.
    map->loadMap();
    map->registerScreen(QStringLiteral("ProfileViewController"), QStringLiteral("initWithUserId:"),
        [this](qint64 id) -> std::unique_ptr<Screen> {
            m_opened.append(QStringLiteral("qx://user/%1").arg(id));
            return nullptr;
        });
    open();
    shakeAndWait();
    ASSERT_TRUE(waitForStatus(Status::Found));
    // The frame over the texts is the link.
    QXLinkLabel* link = card()->link();
    // Taps the link's centre, mapped into window coordinates.
    ASSERT_TRUE(m_driver->tapAt(link->mapTo(&m_window, link->rect().center())).ok);
    EXPECT_EQ(m_opened, QStringList { QStringLiteral("qx://user/2040") });
}

TEST_F(EncounterTest, AddingAFriendMarksTheButtonUntilTheNextShake)
{
    // The friend request path joins member 1001 and user 2040.
    m_server.route(
        "POST", QStringLiteral("users/1001/friends/2040.cn.json"), FakeServerReply::json({}));
    open();
    shakeAndWait();
    ASSERT_TRUE(waitForStatus(Status::Found));
    ASSERT_TRUE(m_driver->tap(QStringLiteral("加为好友")).ok);
    // The button is disabled once the reply arrives, which can be after the tap returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card()->addFriend()->isEnabled(); }, 8000));
    EXPECT_EQ(card()->addFriend()->title(), QStringLiteral("已经邀请"));
    EXPECT_TRUE(AppAccount::account().friendsInvitedId().contains(2040));

    m_clock->advance(1000);
    // The next shake resets the button for the coming user.
    m_motion.tilt(2.4, 0, 0);
    EXPECT_EQ(card()->addFriend()->title(), QStringLiteral("加为好友"));
    EXPECT_TRUE(card()->addFriend()->isEnabled());
}

struct AddFailureCase
{
    const char* name;
    int subCode;
    QString alert;
};

void PrintTo(const AddFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncounterAddFailureTest : public EncounterTest,
                                public ::testing::WithParamInterface<AddFailureCase>
{
};

TEST_P(EncounterAddFailureTest, AFailedRequestSaysWhyAndKeepsTheButton)
{
    const AddFailureCase& c = GetParam();
    m_server.route("POST", QStringLiteral("users/1001/friends/2040.cn.json"),
        FakeServerReply::error(c.subCode == 500 ? 500 : 400, c.subCode));
    open();
    shakeAndWait();
    ASSERT_TRUE(waitForStatus(Status::Found));
    ASSERT_TRUE(m_driver->tap(QStringLiteral("加为好友")).ok);
    ASSERT_TRUE(waitForAlert(QStringLiteral("注意!|") + c.alert));
    EXPECT_EQ(card()->addFriend()->title(), QStringLiteral("加为好友"));
    EXPECT_TRUE(card()->addFriend()->isEnabled());
}

// 2013 has its own message, while 2015 and a server error share the generic one.
INSTANTIATE_TEST_SUITE_P(Failures, EncounterAddFailureTest,
    ::testing::Values(
        AddFailureCase { "AlreadyInvited", 2013, QStringLiteral("您已经发送过好友邀请！") },
        AddFailureCase { "AlreadyFriends", 2015, QStringLiteral("好友关系更新失败，请重试!") },
        AddFailureCase { "ServerError", 500, QStringLiteral("好友关系更新失败，请重试!") }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
