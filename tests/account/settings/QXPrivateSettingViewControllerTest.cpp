/*
 * Tests the private settings screen against a fake server. SetUp gives the account a friends-only
 * footprint, encounter 0 and a sound recommend, and stores a vibrate tone under the screen's own
 * key, so each row's source can be told apart. Each test opens settings, pushes the screen by
 * class name and picks answers from the row sheets through `choose`. It then taps save and checks
 * the fake server's requests, the account's settings and the stored tone. Gated replies let the
 * tests check what happens when the answer arrives after the screen is gone.
 */
#include "account/settings/QXPrivateSettingViewController.h"

#include "SettingsTestSupport.h"
#include "tools/fakeserver/FakeServerGate.h"

namespace {

class PrivateSettingTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // A fresh settings object replaces whatever the base fixture left, so every test starts
        // from footprint 1 and encounter 0.
        auto settings = std::make_shared<QXSetting>();
        settings->setFootprint(QXFootprintFriendsOnly);
        settings->setEncounter(0);
        settings->setRecommend(QXRecommendSound);
        AppAccount::account().setSettings(settings);
        // The stored tone differs from the account's recommend on purpose: the screen's tone row
        // reads 1 from here, not from the account.
        UserDefaults::standard().setValue(
            QString(QXPrivateSettingViewController::kRecommendTypeKey), QXRecommendVibrate);
        // The default route answers at once with an empty object, so a save succeeds unless a test
        // routes the path again.
        m_server.route("PUT", QStringLiteral("users/1001.cn.json"), FakeServerReply::json("{}"));
    }

    QXPrivateSettingViewController* open()
    {
        openSettings();
        // m_screen is a QPointer, so it turns null once the screen is destroyed; the leave-early
        // tests wait for exactly that.
        m_screen = pushScreen<QXPrivateSettingViewController>(
            QString(QXPrivateSettingViewController::kClassName));
        return m_screen;
    }

    /// A row, then a choice of its sheet.
    void choose(const QString& row, const QString& choice)
    {
        tap(row);
        // The "alert <choice>" driver line taps that button in the open sheet; a failed ASSERT
        // here only returns from the helper, and the calling test goes on.
        ASSERT_TRUE(runLine(QStringLiteral("alert ") + choice).ok) << qPrintable(choice);
        settle();
    }

    static int storedTone()
    {
        // The default of -1 tells a missing key apart from tone 0.
        return int(UserDefaults::standard().integerValue(
            QString(QXPrivateSettingViewController::kRecommendTypeKey), -1));
    }

    bool isOpen() const { return m_screen && topScreen() == m_screen; }

    QPointer<QXPrivateSettingViewController> m_screen;
};

TEST_F(PrivateSettingTest, RowsShowTheAccountsSettingsAndTheStoredTone)
{
    QXPrivateSettingViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("个人设置"));
    for (const char* text : { "分享足迹", "仅好友", "邂逅", "允许", "提示音", "震动提示" })
        EXPECT_TRUE(m_driver->isShowing(QString::fromUtf8(text))) << text;
    // Footprint 1 comes from the account's friends-only setting, while recommend 1 comes from the
    // stored tone rather than the account's sound value.
    EXPECT_EQ(screen->footPrint(), 1);
    EXPECT_EQ(screen->encounter(), 0);
    EXPECT_EQ(screen->recommend(), 1);
}

TEST_F(PrivateSettingTest, EachSheetOffersItsChoicesAndCancelKeepsThePreviousOne)
{
    open();
    tap(QStringLiteral("分享足迹"));
    for (const char* text : { "可以查看我足迹的人", "所有人", "仅好友", "全部禁止", "取消" })
        EXPECT_TRUE(m_driver->isShowing(QString::fromUtf8(text))) << text;
    ASSERT_TRUE(runLine(QStringLiteral("alert 取消")).ok);
    settle();
    EXPECT_EQ(m_screen->footPrint(), 1);

    choose(QStringLiteral("邂逅"), QStringLiteral("不允许"));
    EXPECT_EQ(m_screen->encounter(), 1);
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("不允许")));
    choose(QStringLiteral("提示音"), QStringLiteral("静音"));
    EXPECT_EQ(m_screen->recommend(), 2);
    // Nothing is kept before "确认".
    EXPECT_EQ(storedTone(), 1);
    EXPECT_EQ(m_server.requestCount(), 0);
}

// Changing only the tone ("声音提示" stores 0) is kept on the device, sends no request and still
// closes the screen.
TEST_F(PrivateSettingTest, OnlyTheToneChangedIsStoredHereAndSendsNothing)
{
    open();
    choose(QStringLiteral("提示音"), QStringLiteral("声音提示"));
    tapSave(m_screen);
    EXPECT_EQ(storedTone(), 0);
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_FALSE(isOpen());
}

TEST_F(PrivateSettingTest, ChangedFootprintSendsAllThreeCodesAsTexts)
{
    open();
    choose(QStringLiteral("分享足迹"), QStringLiteral("全部禁止"));
    tapSave(m_screen);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isOpen(); }, 8000));
    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.apiPath, QStringLiteral("users/1001.cn.json"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), kToken);
    // All three codes travel as strings, even unchanged ones: footprint "2" from "全部禁止", encounter
    // "0" untouched, and system_recommend "1", which is the screen's tone and not the account's
    // recommend.
    EXPECT_EQ(sent.jsonBody(),
        QJsonObject({ { "user",
            QJsonObject { { "settings",
                QJsonObject { { "footprint", "2" }, { "encounter", "0" },
                    { "system_recommend", "1" } } } } } }));
    const QXSettingPtr& settings = AppAccount::account().settings();
    EXPECT_EQ(settings->footprint(), 2);
    EXPECT_EQ(settings->encounter(), 0);
    EXPECT_EQ(settings->recommend(), QXRecommendSound);
}

TEST_F(PrivateSettingTest, ASecondSaveWhileTheFirstTravelsSendsNothing)
{
    // The 300 ms delay keeps the first save in flight while the second tap lands.
    m_server.route("PUT", QStringLiteral("users/1001.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json("{}");
        reply.delayMs = 300;
        return reply;
    });
    open();
    choose(QStringLiteral("邂逅"), QStringLiteral("不允许"));
    tapSave(m_screen);
    tapSave(m_screen);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isOpen(); }, 8000));
    EXPECT_EQ(m_server.requestCount(), 1);
}

class PrivateSettingFailureTest : public PrivateSettingTest,
                                  public ::testing::WithParamInterface<FailureReply>
{
};

TEST_P(PrivateSettingFailureTest, IsToldAndKeepsTheChoices)
{
    const FailureReply& c = GetParam();
    open();
    choose(QStringLiteral("分享足迹"), QStringLiteral("所有人"));
    choose(QStringLiteral("提示音"), QStringLiteral("静音"));
    failWith("PUT", QStringLiteral("users/1001.cn.json"), c);
    tapSave(m_screen);
    ASSERT_TRUE(QTest::qWaitFor([] { return !topAlert().isEmpty(); }, 8000));
    settle();
    EXPECT_EQ(topAlert(),
        QStringLiteral("保存失败|")
            + (c.isMaintenance() ? QStringLiteral("服务器正在维护，请稍后重试!")
                                 : QStringLiteral("服务器或网络异常,请稍侯重试")));
    EXPECT_TRUE(isOpen());
    // The screen keeps the failed choice ("所有人", code 0), while the account still holds its
    // earlier 1.
    EXPECT_EQ(m_screen->footPrint(), 0);
    EXPECT_EQ(AppAccount::account().settings()->footprint(), 1);
    // The tone is the device's own and was kept before anything was sent.
    EXPECT_EQ(storedTone(), 2);
}

INSTANTIATE_TEST_SUITE_P(Failures, PrivateSettingFailureTest, ::testing::ValuesIn(failureReplies()),
    [](const auto& info) { return std::string(info.param.name); });

// The member leaves the screen before the server answers: what the server took, the
// account keeps, so the screen opened again shows it, and going back to the old choice
// is a change that is sent.
struct LeftEarlyCase
{
    const char* name;
    // Footprint and encounter hold sheet button texts; the matching codes are what the server and
    // the account should end up with.
    const char* footprint; // the choice made
    int footprintCode;
    const char* encounter; // null: left as it was
    int encounterCode;
};

void PrintTo(const LeftEarlyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrivateSettingLeftEarlyTest : public PrivateSettingTest,
                                    public ::testing::WithParamInterface<LeftEarlyCase>
{
};

TEST_P(PrivateSettingLeftEarlyTest, TheAnswerStillSetsTheAccount)
{
    const LeftEarlyCase& c = GetParam();
    FakeServerGate gate;
    m_server.route("PUT", QStringLiteral("users/1001.cn.json"), [&gate](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json("{}");
        reply.heldBy = &gate;
        return reply;
    });
    open();
    choose(QStringLiteral("分享足迹"), QString::fromUtf8(c.footprint));
    if (c.encounter)
        choose(QStringLiteral("邂逅"), QString::fromUtf8(c.encounter));
    tapSave(m_screen);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount() == 1; }, 8000));
    const DriverResult back = m_driver->back();
    ASSERT_TRUE(back.ok) << qPrintable(back.message);
    // The screen is destroyed before the gate opens, so only code outliving the screen can apply
    // the answer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_screen.isNull(); }, 8000));

    gate.open();
    const QXSettingPtr& settings = AppAccount::account().settings();
    // The answer is applied asynchronously after the gate opens, so the test polls the account
    // instead of checking it once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->footprint() == c.footprintCode; }, 8000))
        << "the account kept " << settings->footprint();
    EXPECT_EQ(settings->encounter(), c.encounterCode);
    EXPECT_EQ(topAlert(), QString());

    open();
    EXPECT_EQ(m_screen->footPrint(), c.footprintCode);
    EXPECT_TRUE(m_driver->isShowing(QString::fromUtf8(c.footprint)));
    // "仅好友" is SetUp's original value, yet it is still sent as a change, because the account now
    // holds the server's answer.
    choose(QStringLiteral("分享足迹"), QStringLiteral("仅好友"));
    tapSave(m_screen);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isOpen(); }, 8000));
    ASSERT_EQ(m_server.requestCount(), 2);
    const QJsonObject sent
        = m_server.lastRequest().jsonBody().value(u"user").toObject().value(u"settings").toObject();
    EXPECT_EQ(sent.value(u"footprint"), QStringLiteral("1"));
    // The encounter sent is whatever the first save left in the account: 1 if it was changed,
    // otherwise 0.
    EXPECT_EQ(sent.value(u"encounter"), QString::number(c.encounterCode));
    EXPECT_EQ(settings->footprint(), QXFootprintFriendsOnly);
}

INSTANTIATE_TEST_SUITE_P(LeftEarly, PrivateSettingLeftEarlyTest,
    ::testing::Values(LeftEarlyCase { "Nobody", "全部禁止", 2, nullptr, 0 },
        LeftEarlyCase { "Everyone", "所有人", 0, nullptr, 0 },
        LeftEarlyCase { "EveryoneAndNoEncounters", "所有人", 0, "不允许", 1 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
