#include "account/settings/QXModifyPasswordViewController.h"

#include "SettingsTestSupport.h"
#include "core/model/QXEncoding.h"
#include "platform/net/RequestsInFlight.h"
#include "tools/fakeserver/FakeServerGate.h"

#include <QFile>
#include <QLineEdit>

namespace {

class ModifyPasswordTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_server.route("PUT", QStringLiteral("accounts.cn.json"),
            FakeServerReply::json(R"({"sessionToken":"token-b"})"));
    }

    QXModifyPasswordViewController* open()
    {
        openSettings();
        m_screen = pushScreen<QXModifyPasswordViewController>(
            QString(QXModifyPasswordViewController::kClassName));
        return m_screen;
    }

    /// Types into the three fields as a member would.
    void fill(const QString& current, const QString& fresh, const QString& confirmation)
    {
        const struct
        {
            const char* placeholder;
            const QString& text;
        } fields[] = { { "请输入原密码", current }, { "请输入新密码", fresh },
            { "请重输新密码", confirmation } };
        for (const auto& field : fields) {
            ASSERT_TRUE(m_driver->focus(QString::fromUtf8(field.placeholder)).ok)
                << field.placeholder;
            if (!field.text.isEmpty()) {
                ASSERT_TRUE(m_driver->type(field.text).ok);
            }
        }
        settle();
    }

    /// Opens the screen and asks for "newpass"; the server holds the change behind
    /// `gate`, to answer with `reply`.
    void askHeld(FakeServerGate& gate, FakeServerReply reply)
    {
        reply.heldBy = &gate;
        m_server.route("PUT", QStringLiteral("accounts.cn.json"), reply);
        open();
        fill(kPassword, QStringLiteral("newpass"), QStringLiteral("newpass"));
        tap(QStringLiteral("确认"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount() == 1; }, 8000));
    }

    /// The back item, and the screen gone.
    void leave()
    {
        const DriverResult back = m_driver->back();
        ASSERT_TRUE(back.ok) << qPrintable(back.message);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_screen.isNull(); }, 8000));
    }

    bool isOpen() const { return m_screen && topScreen() == m_screen; }

    QPointer<QXModifyPasswordViewController> m_screen;
};

struct CheckCase
{
    const char* name;
    QString current;
    QString fresh;
    QString confirmation;
    const char* message;
    int field; // 0 current, 1 new, 2 confirmation
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModifyPasswordCheckTest : public ModifyPasswordTest,
                                public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(ModifyPasswordCheckTest, RefusesBeforeSendingAndPointsAtTheField)
{
    const CheckCase& c = GetParam();
    open();
    fill(c.current, c.fresh, c.confirmation);
    const QString message = QString::fromUtf8(c.message);
    EXPECT_EQ(m_screen->errorForPasswordCheck(), message);
    QLineEdit* fields[]
        = { m_screen->curPassword(), m_screen->newPassword(), m_screen->encurePassword() };
    EXPECT_EQ(QApplication::focusWidget(), fields[c.field]) << c.field;
    tapSave(m_screen);
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + message);
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_TRUE(isOpen());
}

INSTANTIATE_TEST_SUITE_P(Checks, ModifyPasswordCheckTest,
    ::testing::Values(CheckCase { "NoCurrent", {}, "newpass", "newpass", "请输入密码", 0 },
        // The length comes before the comparison with the saved password.
        CheckCase { "ShortCurrent", "abc", "newpass", "newpass", "请输入4-20位密码", 0 },
        CheckCase { "LongCurrent", QString(21, u'a'), "newpass", "newpass", "请输入4-20位密码", 0 },
        CheckCase { "WrongCurrent", "secret2", "newpass", "newpass", "当前密码错误", 0 },
        // Blanks count: the saved password has none.
        CheckCase { "CurrentWithABlank", "secret1 ", "newpass", "newpass", "当前密码错误", 0 },
        CheckCase { "NoNew", "secret1", {}, "newpass", "请输入密码", 1 },
        CheckCase { "ShortNew", "secret1", "abc", "abc", "请输入4-20位密码", 1 },
        CheckCase { "NoConfirmation", "secret1", "newpass", {}, "确认密码不能为空", 2 },
        CheckCase {
            "OtherConfirmation", "secret1", "newpass", "newpas", "确认密码与新密码不一致", 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModifyPasswordTest, TheChangeIsSentWithoutALoadingIndicatorAndSavedAsTyped)
{
    m_server.route("PUT", QStringLiteral("accounts.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json(R"({"sessionToken":"token-b"})");
        reply.delayMs = 300;
        return reply;
    });
    open();
    EXPECT_EQ(m_screen->title(), QStringLiteral("修改密码"));
    // A blank at the end is part of the password, as at sign-in.
    fill(kPassword, QStringLiteral("new pass "), QStringLiteral("new pass "));
    tapSave(m_screen);
    // The change travels with nothing over the screen; a second tap sends nothing more.
    settle();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(topAlert(), QString());
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 0);
    tapSave(m_screen);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isOpen(); }, 8000));
    settle();
    EXPECT_EQ(topAlert(), QString());

    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.apiPath, QStringLiteral("accounts.cn.json"));
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), kToken);
    EXPECT_EQ(sent.jsonBody(),
        QJsonObject({ { "account",
            QJsonObject { { "oldPassword", QXEncoding::stringByBase64String(kPassword) },
                { "newPassword", QXEncoding::stringByBase64String("new pass ") } } } }));

    const AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.accessToken(), QStringLiteral("new pass "));
    EXPECT_EQ(account.backendToken(), QStringLiteral("token-b"));
    // Saved in the secret store, never in the user defaults.
    SecretStore::resetForTests();
    EXPECT_EQ(SecretStore::standard().secret(QString(AppAccount::kAccessTokenKey)),
        QStringLiteral("new pass "));
    EXPECT_FALSE(UserDefaults::standard().contains(QString(AppAccount::kAccessTokenKey)));
    QFile defaults(UserDefaults::standard().filePath());
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    EXPECT_FALSE(defaults.readAll().contains("new pass"));
}

TEST_F(ModifyPasswordTest, AReplyWithoutATokenKeepsTheSessionInHand)
{
    m_server.route("PUT", QStringLiteral("accounts.cn.json"), FakeServerReply::json("{}"));
    open();
    fill(kPassword, QStringLiteral("newpass"), QStringLiteral("newpass"));
    tapSave(m_screen);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isOpen(); }, 8000));
    EXPECT_EQ(AppAccount::account().backendToken(), kToken);
    EXPECT_EQ(AppAccount::account().accessToken(), QStringLiteral("newpass"));
}

TEST_F(ModifyPasswordTest, TheReturnKeyLeadsFromFieldToFieldAndThenSaves)
{
    open();
    ASSERT_TRUE(m_driver->focus(QStringLiteral("请输入原密码")).ok);
    ASSERT_TRUE(m_driver->type(kPassword).ok);
    QTest::keyClick(m_screen->curPassword(), Qt::Key_Return);
    EXPECT_TRUE(m_screen->newPassword()->hasFocus());
    ASSERT_TRUE(m_driver->type(QStringLiteral("newpass")).ok);
    QTest::keyClick(m_screen->newPassword(), Qt::Key_Return);
    EXPECT_TRUE(m_screen->encurePassword()->hasFocus());
    ASSERT_TRUE(m_driver->type(QStringLiteral("newpass")).ok);
    for (QLineEdit* field :
        { m_screen->curPassword(), m_screen->newPassword(), m_screen->encurePassword() }) {
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(field->isClearButtonEnabled());
    }
    QTest::keyClick(m_screen->encurePassword(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount() == 1; }, 8000));
    // The change outlives the screen; let it end here, not in the next test.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isOpen(); }, 8000));
}

// The member leaves while the change travels; the server answers after the screen is gone.
struct LeftBehindCase
{
    const char* name;
    FakeServerReply reply;
    bool taken;
};

void PrintTo(const LeftBehindCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModifyPasswordLeftBehindTest : public ModifyPasswordTest,
                                     public ::testing::WithParamInterface<LeftBehindCase>
{
};

TEST_P(ModifyPasswordLeftBehindTest, AChangeTheServerTookReachesTheAccount)
{
    const LeftBehindCase& c = GetParam();
    FakeServerGate gate;
    askHeld(gate, c.reply);
    leave();
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([] { return RequestsInFlight::all().isEmpty(); }, 8000));
    settle();

    // The server has ended the old session with the old password: a change it took
    // must be kept, one it refused changes nothing. The screen is gone; a failure is
    // said once on the screen the member is on.
    const AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.accessToken(), c.taken ? QStringLiteral("newpass") : kPassword);
    EXPECT_EQ(account.backendToken(), c.taken ? QStringLiteral("token-b") : kToken);
    SecretStore::resetForTests();
    EXPECT_EQ(SecretStore::standard().secret(QString(AppAccount::kAccessTokenKey)),
        c.taken ? QStringLiteral("newpass") : kPassword);
    EXPECT_EQ(topAlert(), c.taken ? QString() : QStringLiteral("注意!|修改密码失败"));
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), c.taken ? 0 : 1);
    EXPECT_EQ(topScreen()->title(), QStringLiteral("设置"));
}

INSTANTIATE_TEST_SUITE_P(Leaving, ModifyPasswordLeftBehindTest,
    ::testing::Values(
        LeftBehindCase { "Taken", FakeServerReply::json(R"({"sessionToken":"token-b"})"), true },
        LeftBehindCase { "Refused", FakeServerReply::error(400, 2009), false },
        LeftBehindCase { "Maintenance", FakeServerReply::json("", 304), false },
        LeftBehindCase { "NotJson", FakeServerReply::json("<html>"), false }),
    [](const auto& info) { return std::string(info.param.name); });

// The member taps the back item and the server answers while the screen still slides
// away (drawn slowly here, so the answer surely comes within the slide): the answer is
// no longer the leaving screen's. A success leaves the settings where they are; a
// failure is said once, on the settings.
class ModifyPasswordSlidingAwayTest : public ModifyPasswordTest,
                                      public ::testing::WithParamInterface<LeftBehindCase>
{
protected:
    void TearDown() override
    {
        Animator::setTimeScale(0);
        ModifyPasswordTest::TearDown();
    }
};

TEST_P(ModifyPasswordSlidingAwayTest, TheAnswerIsNotTheLeavingScreens)
{
    const LeftBehindCase& c = GetParam();
    FakeServerGate gate;
    askHeld(gate, c.reply);
    NavigationStack* stack = m_screen->navigationStack();
    ASSERT_NE(stack, nullptr);
    const QList<Screen*> before = stack->screens();

    Animator::setTimeScale(1000);
    const DriverResult back = m_driver->back();
    ASSERT_TRUE(back.ok) << qPrintable(back.message);
    ASSERT_TRUE(stack->isTransitioning());
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([] { return RequestsInFlight::all().isEmpty(); }, 8000));
    settle();
    // The slide has not been cut short by a second pop.
    EXPECT_TRUE(stack->isTransitioning());
    EXPECT_TRUE(m_screen);
    // Everything drawn slowly ends now: the slide, the keyboard going, an alert coming.
    Animator::setTimeScale(0);
    for (QWidget* widget : m_window.findChildren<QWidget*>()) {
        if (Animator::isAnimating(widget))
            Animator::finishAll(widget);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_screen.isNull(); }, 8000));
    settle();

    if (!c.taken)
        keepScreenshot(QStringLiteral("modify-password-failed-after-leaving.png"));
    EXPECT_EQ(stack->screens(), before.mid(0, before.size() - 1));
    EXPECT_EQ(topScreen()->title(), QStringLiteral("设置"));
    EXPECT_EQ(topAlert(), c.taken ? QString() : QStringLiteral("注意!|修改密码失败"));
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), c.taken ? 0 : 1);
    EXPECT_EQ(AppAccount::account().accessToken(), c.taken ? QStringLiteral("newpass") : kPassword);
}

INSTANTIATE_TEST_SUITE_P(Sliding, ModifyPasswordSlidingAwayTest,
    ::testing::Values(
        LeftBehindCase { "Taken", FakeServerReply::json(R"({"sessionToken":"token-b"})"), true },
        LeftBehindCase { "Refused", FakeServerReply::error(400, 2009), false }),
    [](const auto& info) { return std::string(info.param.name); });

// The member leaves while a change waits for its answer and opens "修改密码" again. The
// second change goes out once the first is answered, from the password the account
// holds then: the member ends with the later password, whatever the first answer.
struct ReopenedCase
{
    const char* name;
    FakeServerReply first;
    // What the second change is sent from, and the first change's failure said.
    QString sentFrom;
    bool firstFailureSaid;
};

void PrintTo(const ReopenedCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModifyPasswordReopenedTest : public ModifyPasswordTest,
                                   public ::testing::WithParamInterface<ReopenedCase>
{
};

TEST_P(ModifyPasswordReopenedTest, TheSecondChangeFollowsTheFirstAnswer)
{
    const ReopenedCase& c = GetParam();
    FakeServerGate gate;
    int answered = 0;
    m_server.route("PUT", QStringLiteral("accounts.cn.json"), [&](const FakeServerRequest&) {
        if (answered++ == 0) {
            FakeServerReply reply = c.first;
            reply.heldBy = &gate;
            return reply;
        }
        return FakeServerReply::json(R"({"sessionToken":"token-c"})");
    });
    open();
    fill(kPassword, QStringLiteral("pass-b"), QStringLiteral("pass-b"));
    tap(QStringLiteral("确认"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount() == 1; }, 8000));
    leave();

    // The password in hand is still the one the member knows.
    open();
    fill(kPassword, QStringLiteral("pass-c"), QStringLiteral("pass-c"));
    tap(QStringLiteral("确认"));
    // A second tap asks nothing more.
    tap(QStringLiteral("确认"));
    EXPECT_EQ(topAlert(), QString());
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(m_server.requestCount(), 1);

    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_server.requestCount() == 2; }, 8000))
        << "the second change was never sent";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !isOpen(); }, 8000));
    settle();
    const FakeServerRequest second = m_server.lastRequest();
    EXPECT_EQ(second.jsonBody(),
        QJsonObject({ { "account",
            QJsonObject { { "oldPassword", QXEncoding::stringByBase64String(c.sentFrom) },
                { "newPassword", QXEncoding::stringByBase64String("pass-c") } } } }));
    EXPECT_EQ(second.queryValue(QStringLiteral("session")),
        c.sentFrom == kPassword ? kToken : QStringLiteral("token-b"));
    EXPECT_EQ(topScreen()->title(), QStringLiteral("设置"));
    EXPECT_EQ(topAlert(), c.firstFailureSaid ? QStringLiteral("注意!|修改密码失败") : QString());
    EXPECT_EQ(AppAccount::account().accessToken(), QStringLiteral("pass-c"));
    EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("token-c"));
}

INSTANTIATE_TEST_SUITE_P(Reopened, ModifyPasswordReopenedTest,
    ::testing::Values(
        ReopenedCase { "FirstTaken", FakeServerReply::json(R"({"sessionToken":"token-b"})"),
            QStringLiteral("pass-b"), false },
        ReopenedCase {
            "FirstRefused", FakeServerReply::error(400, 2009), QStringLiteral("secret1"), true }),
    [](const auto& info) { return std::string(info.param.name); });

// Signed out, and another member in, before the answer: it is not theirs to keep.
TEST_F(ModifyPasswordTest, AnAnswerForAMemberWhoSignedOutIsDropped)
{
    FakeServerGate gate;
    askHeld(gate, FakeServerReply::json(R"({"sessionToken":"token-b"})"));

    AppAccount& account = AppAccount::account();
    account.cleanAccount();
    account.setType(QXAccountTypeOwn);
    account.setId(1002);
    account.setAccessToken(QStringLiteral("other22"));
    account.setBackendToken(QStringLiteral("token-c"));
    account.saveAccount();
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([] { return RequestsInFlight::all().isEmpty(); }, 8000));
    settle();
    EXPECT_EQ(account.accessToken(), QStringLiteral("other22"));
    EXPECT_EQ(account.backendToken(), QStringLiteral("token-c"));
}

class ModifyPasswordFailureTest : public ModifyPasswordTest,
                                  public ::testing::WithParamInterface<FailureReply>
{
};

// The server also refuses a wrong old password (400 with 2009).
TEST_P(ModifyPasswordFailureTest, SaysSoAndChangesNothing)
{
    open();
    fill(kPassword, QStringLiteral("newpass"), QStringLiteral("newpass"));
    failWith("PUT", QStringLiteral("accounts.cn.json"), GetParam());
    tapSave(m_screen);
    // No loading indicator to wait out: the answer is the alert.
    EXPECT_TRUE(QTest::qWaitFor([] { return !topAlert().isEmpty(); }, 8000));
    settle();
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|修改密码失败"));
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(AppAccount::account().accessToken(), kPassword);
    EXPECT_EQ(AppAccount::account().backendToken(), kToken);
    EXPECT_EQ(SecretStore::standard().secret(QString(AppAccount::kAccessTokenKey)), kPassword);
}

INSTANTIATE_TEST_SUITE_P(Failures, ModifyPasswordFailureTest, ::testing::ValuesIn(failureReplies()),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
