/*
 * Drives the sign-up form through the test driver and a fake API server: its layout and terms
 * link, the on-screen keyboard's faces and return key, the ordered checks on email, nickname and
 * password that stop a request, the body posted to accounts.cn.json, and the alert and focus after
 * each refusal. Tests open the form by URL through the shared AccountFormTest fixture, fill fields
 * by placeholder, tap 完成 or press return, then read the fake server's recorded requests, the event
 * list, the signed-in account and the defaults file. The check table and the failure table each
 * run through one parameterized test body, and the last test stores a terms site in the user
 * defaults and reads back the agreement URL derived from it.
 */
#include "account/signin/SignupViewController.h"

#include "account/signin/AccountFormTestSupport.h"
#include "account/signin/SignupActionView.h"
#include "core/model/QXEncoding.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/KeyboardPanel.h"
#include "platform/kit/Switch.h"
#include "support/WarningLog.h"

namespace {

// Route the form is opened by.
const QString kSignupUrl = QStringLiteral("qx://account/signup");

class SignupViewControllerTest : public AccountFormTest
{
protected:
    // EXPECT only records a null screen; tests that go on to use it assert again.
    SignupViewController* openSignup()
    {
        auto* screen = open<SignupViewController>(kSignupUrl);
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Empty values are skipped so a case can leave a field untouched, as NoPassword does; a blank
    // string such as a single space is not empty and is typed.
    void fill(const QString& email, const QString& nickname, const QString& password)
    {
        if (!email.isEmpty())
            typeInto(QStringLiteral("邮箱"), email);
        if (!nickname.isEmpty())
            typeInto(QStringLiteral("昵称"), nickname);
        if (!password.isEmpty())
            typeInto(QStringLiteral("密码"), password);
    }

    // Sends the form, as pressing return on the password field also does.
    void tapDone() { tap(QStringLiteral("完成")); }
};

TEST_F(SignupViewControllerTest, ShowsTheFormModally)
{
    SignupViewController* screen = openSignup();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("注册新帐号"));
    EXPECT_NE(ModalPresenter::forWindow(&m_window)->stackHolding(screen), nullptr);
    for (const char* text : { "完成", "显示密码" })
        EXPECT_TRUE(m_driver->isShowing(QString::fromUtf8(text))) << text;
    // The terms view is found by type anywhere in the window; its only link must point at the fake
    // server's agreement page.
    auto* terms = m_window.findChild<SignupActionView*>();
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->termsLabel()->styledText()->plainText(), QStringLiteral("查看duv使用协议"));
    EXPECT_EQ(terms->termsLabel()->styledText()->links(),
        QStringList { m_server.origin() + QStringLiteral("/abouts/agreement") });
    fill(QStringLiteral("new@duv.local"), QStringLiteral("小新"), QStringLiteral("secret"));
    // A touch beside the fields puts the keyboard away; the terms stay tappable.
    ASSERT_TRUE(m_driver->tapAt(QPoint(300, 255)).ok);
    settle();
    EXPECT_FALSE(screen->passwordField()->hasFocus());
    EXPECT_FALSE(m_window.keyboard()->isVisible());
    keepScreenshot(QStringLiteral("signup.png"));
}

TEST_F(SignupViewControllerTest, TheKeysFillTheFormAndTheReturnKeyLeadsOn)
{
    SignupViewController* screen = openSignup();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(m_driver->focus(QStringLiteral("邮箱")).ok);
    settle();
    // The keyboard's panel is cast to KeyboardPanel to read its face and the label of its return
    // key.
    auto* panel = qobject_cast<KeyboardPanel*>(m_window.keyboard()->panel());
    ASSERT_NE(panel, nullptr);
    // A key that fails ends this call only, skipping its remaining keys and the settle, while the
    // test itself goes on.
    const auto keys = [this](const QStringList& names) {
        for (const QString& name : names) {
            const DriverResult result = m_driver->key(name);
            ASSERT_TRUE(result.ok) << qPrintable(result.message);
        }
        settle();
    };
    // Empty when the panel has no return key, so a missing key fails the comparison instead of
    // dereferencing nothing.
    const auto returnTitle = [panel] {
        const std::optional<KeyboardKey> key = panel->key(QStringLiteral("return"));
        return key ? key->label : QString();
    };
    // The email field opens the email face of the letters, with return labelled 下一项 to move on.
    EXPECT_EQ(panel->face(), KeyboardLayout::Face::EmailLetters);
    EXPECT_EQ(returnTitle(), QStringLiteral("下一项"));
    keys({ "a", "@", "b", ".", "c", "return" });
    EXPECT_EQ(screen->emailField()->text(), QStringLiteral("a@b.c"));

    EXPECT_TRUE(screen->nicknameField()->hasFocus()) << "the return key led on";
    EXPECT_EQ(panel->face(), KeyboardLayout::Face::Letters);
    EXPECT_EQ(returnTitle(), QStringLiteral("下一项"));
    // shift capitalizes only the next letter, giving Xin.
    keys({ "shift", "X", "i", "n", "return" });
    EXPECT_EQ(screen->nicknameField()->text(), QStringLiteral("Xin"));

    EXPECT_TRUE(screen->passwordField()->hasFocus());
    // On the last field the return key is labelled 完成 instead.
    EXPECT_EQ(returnTitle(), QStringLiteral("完成"));
    // 123 switches to the digits face, so p then 7 gives p7; no return is pressed, so nothing may
    // be sent.
    keys({ "p", "123", "7" });
    EXPECT_EQ(screen->passwordField()->text(), QStringLiteral("p7"));
    EXPECT_EQ(m_server.requestCount(), 0) << "nothing sent before the last return";
}

// One check case; message and focus are both empty for input that passes every check.
struct SignupViewControllerCheckCase
{
    const char* name;
    const char* email;
    const char* nickname;
    const char* password;
    const char* message; // empty: passes
    const char* focus; // placeholder of the field that gets the focus
};

void PrintTo(const SignupViewControllerCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignupCheckTest : public SignupViewControllerTest,
                        public ::testing::WithParamInterface<SignupViewControllerCheckCase>
{
};

TEST_P(SignupCheckTest, ChecksInOrderBeforeSending)
{
    const SignupViewControllerCheckCase& c = GetParam();
    // Every request gets a 400 with an unlisted sub-code, so a passing case is recognized by its
    // one request rather than by a completed sign-up.
    m_server.route("POST", QStringLiteral("accounts.cn.json"), FakeServerReply::error(400, 2099));
    SignupViewController* screen = openSignup();
    fill(QString::fromUtf8(c.email), QString::fromUtf8(c.nickname), QString::fromUtf8(c.password));
    tapDone();
    // Empty message means the input passed: one request must have gone out, and the rest of the
    // test applies only to refusals.
    if (*c.message == 0) {
        waitForAnswer();
        EXPECT_EQ(m_server.requestCount(), 1);
        return;
    }
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.message));
    EXPECT_EQ(m_server.requestCount(), 0);
    // The nickname is kept exactly as typed, blanks included, after a refusal.
    EXPECT_EQ(screen->nicknameField()->text(), QString::fromUtf8(c.nickname));

    // The member closes the alert and types on: the keys reach the field it named.
    QLineEdit* const fields[]
        = { screen->emailField(), screen->nicknameField(), screen->passwordField() };
    // Texts are taken in the same field order as the loop below, so takeFirst pairs each field
    // with its own earlier text.
    QStringList before;
    for (QLineEdit* field : fields)
        before << field->text();
    closeAlertAndType(QStringLiteral("lulu"));
    for (QLineEdit* field : fields) {
        // The field that should get the keys is matched by its placeholder against the case's
        // focus value.
        const bool named = field->placeholderText() == QString::fromUtf8(c.focus);
        const QString expected = before.takeFirst() + (named ? QStringLiteral("lulu") : QString());
        EXPECT_EQ(field->text().toStdString(), expected.toStdString())
            << qPrintable(field->placeholderText());
    }
}

// Cases follow the check order: email, then nickname, then password. ElevenCharacters is ten CJK
// characters plus a, one over the limit of ten, while TenCharacters passes. An underscore or a dot
// alone passes, but both together or an inner blank are refused. TwentyCharacters counts its two
// spaces to reach exactly 20; TwentyOneCharacters is refused.
INSTANTIATE_TEST_SUITE_P(Checks, SignupCheckTest,
    ::testing::Values(
        SignupViewControllerCheckCase { "NoEmail", " ", "小新", "secret", "请输入邮箱", "邮箱" },
        SignupViewControllerCheckCase {
            "NoDotAfterAt", "new@duv", "小新", "secret", "请输入有效邮箱", "邮箱" },
        SignupViewControllerCheckCase {
            "NoNickname", "new@duv.local", " \t", "secret", "请输入昵称", "昵称" },
        SignupViewControllerCheckCase { "ElevenCharacters", "new@duv.local",
            "小新小新小新小新小新a", "secret", "请输入1-10位昵称", "昵称" },
        SignupViewControllerCheckCase {
            "TenCharacters", "new@duv.local", "小新小新小新小新小新", "secret", "", "" },
        SignupViewControllerCheckCase { "UnderscoreAndDot", "new@duv.local", "a_b.c", "secret",
            "昵称不能包含非法字符", "昵称" },
        SignupViewControllerCheckCase {
            "BlankInside", "new@duv.local", "小 新", "secret", "昵称不能包含非法字符", "昵称" },
        SignupViewControllerCheckCase {
            "UnderscoresOnly", "new@duv.local", "小新_2", "secret", "", "" },
        SignupViewControllerCheckCase { "DotsOnly", "new@duv.local", "xin.2号", "secret", "", "" },
        SignupViewControllerCheckCase {
            "NoPassword", "new@duv.local", "小新", "", "请输入密码", "密码" },
        SignupViewControllerCheckCase {
            "ThreeCharacters", "new@duv.local", "小新", "abc", "请输入4-20位密码", "密码" },
        SignupViewControllerCheckCase { "FourCharacters", "new@duv.local", "小新", "abcd", "", "" },
        SignupViewControllerCheckCase {
            "TwentyCharacters", "new@duv.local", "小新", "abcdefghij klmnopqr ", "", "" },
        SignupViewControllerCheckCase { "TwentyOneCharacters", "new@duv.local", "小新",
            "abcdefghijklmnopqrstu", "请输入4-20位密码", "密码" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignupViewControllerTest, ANicknameTypedAfterTheRefusalIsSentAsTheNickname)
{
    m_server.route("POST", QStringLiteral("accounts.cn.json"),
        FakeServerReply::json(R"({"sessionToken": "S-3", "user": {"id": 78}})"));
    ASSERT_NE(openSignup(), nullptr);
    // No nickname, so the first tap is refused and the focus goes back to the nickname field.
    fill(QStringLiteral("lulu@duv.local"), QString(), QStringLiteral("passw"));
    tapDone();
    ASSERT_EQ(topAlert(), QStringLiteral("注意!|请输入昵称"));
    // Closes the alert and types lulu, which lands in the nickname field.
    closeAlertAndType(QStringLiteral("lulu"));
    tapDone();
    waitForAnswer();
    ASSERT_EQ(m_server.requestCount(), 1);
    const QJsonObject account = m_server.lastRequest().jsonBody().value(u"account").toObject();
    // The late text is sent as the nickname and the password is untouched: base64-decoding the
    // sent value gives back passw.
    EXPECT_EQ(account.value(u"nickname").toString().toStdString(), "lulu");
    EXPECT_EQ(
        QByteArray::fromBase64(account.value(u"password").toString().toLatin1()).toStdString(),
        "passw")
        << "the password is the one chosen";
}

TEST_F(SignupViewControllerTest, CreatesTheAccountAndLandsTheNewMemberOnTheMenu)
{
    m_server.route("POST", QStringLiteral("accounts.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json(
            R"({"sessionToken": "S-2", "user": {"id": 77, "nickname": "小新"}})");
        // The delay keeps the loading alert up long enough to read.
        reply.delayMs = 200;
        return reply;
    });
    const QPointer<SignupViewController> screen = openSignup();
    const QString password = QStringLiteral("my pass");
    WarningLog log;
    // Blanks and capitals in the email and blanks around the nickname: the body must carry both
    // trimmed and the email lowercased.
    fill(QStringLiteral("  New@DUV.local "), QStringLiteral(" 小新 "), password);
    // "Done" on the password field is "完成".
    pressReturn();
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在注册"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen || !screen->isVisibleTo(&m_window); }, 8000));
    settle();

    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.apiPath, QStringLiteral("accounts.cn.json"));
    // Everything travels in the JSON body; the query string stays empty.
    EXPECT_TRUE(sent.queryItems.isEmpty());
    EXPECT_TRUE(sent.header("content-type").startsWith("application/json"));
    const QJsonObject account = sent.jsonBody().value(u"account").toObject();
    EXPECT_EQ(account.value(u"email").toString(), QStringLiteral("new@duv.local"));
    EXPECT_EQ(account.value(u"nickname").toString(), QStringLiteral("小新"));
    EXPECT_EQ(account.value(u"password").toString(), QXEncoding::stringByBase64String(password));
    EXPECT_EQ(account.value(u"loginType").toInt(-1), 0);
    // Only the presence of clientType and the numeric type of clientNetwork are checked, not their
    // values.
    EXPECT_TRUE(account.contains(u"clientType"));
    EXPECT_TRUE(account.value(u"clientNetwork").isDouble());

    EXPECT_EQ(topAlert(),
        QStringLiteral("注册成功|欢迎加入duv大家庭,请尽快完善您的资料以方便您更容易交到朋友!"));
    EXPECT_EQ(m_events, QStringList { QStringLiteral("signup|Website") });
    const AppAccount& member = AppAccount::account();
    // The member is a new own account whose access id is the normalized email.
    EXPECT_TRUE(member.isNewUser());
    EXPECT_EQ(member.type(), QXAccountTypeOwn);
    EXPECT_EQ(member.accessId(), QStringLiteral("new@duv.local"));
    ASSERT_NE(visibleScreen(), nullptr);
    EXPECT_EQ(visibleScreen()->title(), QStringLiteral("主菜单"));

    // Neither the password nor its encoded form may reach the defaults file, and no logged warning
    // may contain the password.
    const QByteArray defaults = defaultsFile();
    EXPECT_FALSE(defaults.isEmpty());
    EXPECT_FALSE(defaults.contains(password.toUtf8()));
    EXPECT_FALSE(defaults.contains(QXEncoding::stringByBase64String(password).toUtf8()));
    for (const QString& line : log.messages())
        EXPECT_FALSE(line.contains(password)) << qPrintable(line);
}

class SignupFailureTest : public SignupViewControllerTest,
                          public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(SignupFailureTest, SaysWhyAndKeepsTheForm)
{
    const FailureCase& c = GetParam();
    // A status of 0 closes the server, so the request fails without any reply.
    if (c.status == 0)
        m_server.close();
    else
        m_server.route("POST", QStringLiteral("accounts.cn.json"), replyFor(c));
    SignupViewController* screen = openSignup();
    fill(QStringLiteral("new@duv.local"), QStringLiteral("小新"), QStringLiteral("secret"));
    tapDone();
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("注册失败|") + QString::fromUtf8(c.message));
    EXPECT_EQ(visibleScreen(), screen);
    EXPECT_EQ(screen->emailField()->text(), QStringLiteral("new@duv.local"));
    // The nickname field is left out here; email and password must survive the failure unchanged.
    EXPECT_EQ(screen->passwordField()->text(), QStringLiteral("secret"));
    EXPECT_TRUE(AppAccount::account().isAnonymous());
    EXPECT_TRUE(m_events.isEmpty());
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();
    // Only EmailTaken and NicknameTaken set focuses: sub-code 2004 sends the focus to the
    // nickname, the other to the email.
    if (c.focuses) {
        const bool nickname = c.subCode == 2004;
        EXPECT_EQ(screen->emailField()->hasFocus(), !nickname);
        EXPECT_EQ(screen->nicknameField()->hasFocus(), nickname);
    }
}

// 2009, which the sign-in form reads as a wrong password, is unlisted here and gets the
// unknown-error message; every other status and the closed server get the generic one.
INSTANTIATE_TEST_SUITE_P(Failures, SignupFailureTest,
    ::testing::Values(FailureCase { "Maintenance", 304, 304, "服务器或网络异常,请稍侯重试" },
        FailureCase { "EmailTaken", 400, 2003, "邮箱地址已存在", true },
        FailureCase { "NicknameTaken", 400, 2004, "昵称已存在", true },
        FailureCase { "OtherRefusal", 400, 2009, "未知错误" },
        FailureCase { "Unauthorized", 401, 401, "服务器或网络异常,请稍侯重试" },
        FailureCase { "NotFound", 404, 404, "服务器或网络异常,请稍侯重试" },
        FailureCase { "Precondition", 412, 412, "服务器或网络异常,请稍侯重试" },
        FailureCase { "NetworkDown", 0, 0, "服务器或网络异常,请稍侯重试" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignupViewControllerTest, NoSessionInTheReplyIsAFailure)
{
    // A successful reply without sessionToken must still count as a failed sign-up and leave the
    // account anonymous.
    m_server.route("POST", QStringLiteral("accounts.cn.json"), FakeServerReply::json("{}"));
    openSignup();
    fill(QStringLiteral("new@duv.local"), QStringLiteral("小新"), QStringLiteral("secret"));
    tapDone();
    waitForAnswer();
    EXPECT_EQ(topAlert(), QStringLiteral("注册失败|服务器或网络异常,请稍侯重试"));
    EXPECT_TRUE(AppAccount::account().isAnonymous());
}

TEST_F(SignupViewControllerTest, SwitchShowsThePasswordAndHidesItAgain)
{
    SignupViewController* screen = openSignup();
    typeInto(QStringLiteral("密码"), QStringLiteral("secret"));
    Switch* toggle = screen->passwordSwitch();
    ASSERT_NE(toggle, nullptr);
    // The switch's centre mapped into window coordinates; two taps turn the field to plain text
    // and back without changing what it holds.
    const QPoint at = toggle->mapTo(&m_window, toggle->rect().center());
    ASSERT_TRUE(m_driver->tapAt(at).ok);
    settle();
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Normal);
    ASSERT_TRUE(m_driver->tapAt(at).ok);
    settle();
    EXPECT_EQ(screen->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(screen->passwordField()->text(), QStringLiteral("secret"));
}

TEST_F(SignupViewControllerTest, TermsLinkLeadsToTheSitesAgreementPage)
{
    // With no site stored, the agreement page lives on the API server's origin.
    EXPECT_EQ(SignupActionView::termsUrl(), QUrl(m_server.origin() + "/abouts/agreement"));
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(QString::fromLatin1(SignupActionView::kTermsSiteKey),
        QStringLiteral("https://www.example.org/any?x=1"));
    // A stored https site keeps only its scheme and host: its path and query are dropped and
    // /abouts/agreement is appended.
    EXPECT_EQ(SignupActionView::termsUrl(), QUrl("https://www.example.org/abouts/agreement"));
    // Only web pages: another scheme falls back to the API server's site.
    defaults.setValue(
        QString::fromLatin1(SignupActionView::kTermsSiteKey), QStringLiteral("file:///etc/"));
    EXPECT_EQ(SignupActionView::termsUrl(), QUrl(m_server.origin() + "/abouts/agreement"));
}

} // namespace
