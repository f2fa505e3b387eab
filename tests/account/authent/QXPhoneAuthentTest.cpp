/*
 * Tests the phone authentication screen. A code request is a POST and a verification is a PUT,
 * both to the same path. Covered are the number and code checks, the 60-second countdown, failure
 * messages for each request, confirmation on back, the number pads and QXRectedTextField's
 * geometry. SetUp routes both methods to success. requestCode and verify wait until the screen's
 * request handler is idle, so later checks see the settled state. Tests that need the countdown to
 * move create a FakeClock and advance it.
 */
#include "AuthentTestSupport.h"
#include "account/authent/QXAuthentFinishViewController.h"
#include "account/authent/QXPhoneAuthentViewController.h"
#include "platform/kit/Button.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/KeyboardPanel.h"
#include "platform/kit/Label.h"
#include "platform/kit/Window.h"

namespace {

const QString kPhoneAuthentAuthPath = QStringLiteral("accounts/authentication.cn.json");
const QString kPhonePlaceholder = QStringLiteral("请输入手机号码");
const QString kCodePlaceholder = QStringLiteral("请输入六位验证码");

class PhoneAuthentTest : public AuthentTest
{
protected:
    void SetUp() override
    {
        AuthentTest::SetUp();
        m_server.route("POST", kPhoneAuthentAuthPath, FakeServerReply::json("{}"));
        m_server.route("PUT", kPhoneAuthentAuthPath, FakeServerReply::json("{}"));
    }

    QXPhoneAuthentViewController* openPhone()
    {
        m_screen = open(new QXPhoneAuthentViewController);
        return m_screen;
    }

    /// Types the number and asks for the code; waits for the answer.
    void requestCode(const QString& number = QStringLiteral("13912345678"))
    {
        typeInto(kPhonePlaceholder, number);
        // The wait is measured from the current count, so the helper works in loops and after
        // earlier requests.
        const qsizetype before = m_server.requestCount();
        tap(QStringLiteral("发送验证码"));
        ASSERT_TRUE(waitForRequests(before + 1));
        // The count only proves the request left. Waiting for the handler to go idle makes sure
        // its reply has been handled.
        waitForReply([this] { return !m_screen->requestHandler()->hasRequestsInFlight(); });
    }

    // Unlike requestCode, this waits on no request count, because a refused code sends nothing.
    void verify(const QString& code = QStringLiteral("123456"))
    {
        typeInto(kCodePlaceholder, code);
        tap(QStringLiteral("立即验证"));
        waitForReply([this] { return !m_screen->requestHandler()->hasRequestsInFlight(); });
    }

    QPointer<QXPhoneAuthentViewController> m_screen;
};

// When code is null the number check is tested. Otherwise a code is requested for phone first, and
// then the code is checked.
struct CheckCase
{
    const char* name;
    const char* phone; // null: no code is asked for first
    const char* code; // null: the phone check is tested
    const char* alert;
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class PhoneCheckTest : public PhoneAuthentTest, public ::testing::WithParamInterface<CheckCase>
{
};

// Both paths check that the alert came up, that no request went out, and that the refused text was
// left in its field.
TEST_P(PhoneCheckTest, RefusesBeforeSendingAndKeepsTheText)
{
    const CheckCase& c = GetParam();
    openPhone();
    if (!c.code) {
        typeInto(kPhonePlaceholder, QString::fromUtf8(c.phone));
        tap(QStringLiteral("发送验证码"));
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
        EXPECT_EQ(m_server.requestCount(), 0);
        EXPECT_EQ(m_screen->phoneField()->text(), QString::fromUtf8(c.phone));
        return;
    }
    // A valid number is sent first, so the code check runs in the usual order.
    if (c.phone)
        requestCode(QString::fromUtf8(c.phone));
    const qsizetype before = m_server.requestCount();
    typeInto(kCodePlaceholder, QString::fromUtf8(c.code));
    tap(QStringLiteral("立即验证"));
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
    EXPECT_EQ(m_server.requestCount(), before);
    EXPECT_EQ(m_screen->validField()->text(), QString::fromUtf8(c.code));
    EXPECT_FALSE(AppAccount::account().isAdvanceAuthenticate());
}

// A number must be 11 characters starting with 1. A code must be present, six characters long and
// contain no letter.
INSTANTIATE_TEST_SUITE_P(Checks, PhoneCheckTest,
    ::testing::Values(CheckCase { "NoNumber", "   ", nullptr, "请输入手机号码" },
        CheckCase { "TenDigits", "1391234567", nullptr, "请输入有效手机号码" },
        CheckCase { "TwelveDigits", "139123456789", nullptr, "请输入有效手机号码" },
        CheckCase { "NotStartingWithOne", "23912345678", nullptr, "请输入有效手机号码" },
        CheckCase { "NoCode", "13912345678", " ", "请输入验证码" },
        CheckCase { "FiveDigits", "13912345678", "12345", "请输入6位验证码" },
        CheckCase { "LetterInCode", "13912345678", "12a456", "验证码为数字，请重新输入" }));

// The third number ends in a letter and is still sent, so only the length and the leading 1 are
// checked.
TEST_F(PhoneAuthentTest, ElevenCharactersBeginningWithOneAreANumber)
{
    FakeClock clock;
    openPhone();
    for (const QString& number : { QStringLiteral("13912345678"), QStringLiteral("10000000000"),
             QStringLiteral("1391234567a") }) {
        const qsizetype before = m_server.requestCount();
        requestCode(number);
        EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 0) << qPrintable(number);
        ASSERT_EQ(m_server.requestCount(), before + 1) << qPrintable(number);
        EXPECT_EQ(credentialOf(m_server.lastRequest()).value(u"phone").toString(), number);
        // 61 s takes the 60-second countdown past its end, so the send button is enabled again for
        // the next number.
        clock.advance(61 * 1000); // the countdown ends; the next number may go
    }
}

// No code was requested on this visit, yet the PUT goes out with the typed code. The stored number
// stays because no new number was sent.
TEST_F(PhoneAuthentTest, ACodeIsVerifiedWithoutAskingForOneHere)
{
    // A code the member received earlier, on another visit.
    AppAccount::account().setPhone(QStringLiteral("13800000009"));
    openPhone();
    verify(QStringLiteral("204816"));
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 0);
    ASSERT_EQ(m_server.requestCount(), 1);
    EXPECT_EQ(m_server.lastRequest().method, "PUT");
    EXPECT_EQ(credentialOf(m_server.lastRequest()).value(u"phoneAuthCode").toString(),
        QStringLiteral("204816"));
    AppAccount& account = AppAccount::account();
    EXPECT_TRUE(account.isAdvanceAuthenticate());
    // No number went out from here: the stored one stays.
    EXPECT_EQ(account.phone(), QStringLiteral("13800000009"));
    EXPECT_NE(qobject_cast<QXAuthentFinishViewController*>(m_stack->topScreen()), nullptr);
}

// The blanks around the number are trimmed before sending. "12_456" passes the code check while
// "12a456" is refused, so only letters are rejected.
TEST_F(PhoneAuthentTest, NumberIsSentTrimmedAndAUnderscoreCodePasses)
{
    openPhone();
    requestCode(QStringLiteral("  13912345678 "));
    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.apiPath, kPhoneAuthentAuthPath);
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("token"));
    EXPECT_EQ(credentialOf(sent).value(u"phone").toString(), QStringLiteral("13912345678"));

    verify(QStringLiteral("12_456"));
    ASSERT_EQ(m_server.requestCount(), 2);
    EXPECT_EQ(m_server.lastRequest().method, "PUT");
    EXPECT_EQ(credentialOf(m_server.lastRequest()).value(u"phoneAuthCode").toString(),
        QStringLiteral("12_456"));
}

TEST_F(PhoneAuthentTest, NumberAndCodeAreTappedOnANumberPad)
{
    openPhone();
    // Each digit a finger on the keyboard's keys.
    const auto tapDigits = [this](const QString& placeholder, const QString& digits) {
        ASSERT_TRUE(m_driver->focus(placeholder).ok);
        settle();
        auto* panel = qobject_cast<KeyboardPanel*>(m_window.keyboard()->panel());
        ASSERT_NE(panel, nullptr);
        // Each field should bring up the number-pad face of the window keyboard.
        ASSERT_EQ(panel->face(), KeyboardLayout::Face::NumberPad) << qPrintable(placeholder);
        for (const QChar digit : digits) {
            const DriverResult result = m_driver->key(QString(digit));
            ASSERT_TRUE(result.ok) << qPrintable(result.message);
        }
        settle();
    };
    tapDigits(kPhonePlaceholder, QStringLiteral("13912345670"));
    // "delete" removes the trailing 0 and "8" replaces it, giving 13912345678.
    ASSERT_TRUE(m_driver->key(QStringLiteral("delete")).ok);
    ASSERT_TRUE(m_driver->key(QStringLiteral("8")).ok);
    EXPECT_EQ(m_screen->phoneField()->text(), QStringLiteral("13912345678"));
    const qsizetype before = m_server.requestCount();
    tap(QStringLiteral("发送验证码"));
    ASSERT_TRUE(waitForRequests(before + 1));
    waitForReply([this] { return !m_screen->requestHandler()->hasRequestsInFlight(); });
    EXPECT_EQ(credentialOf(m_server.lastRequest()).value(u"phone").toString(),
        QStringLiteral("13912345678"));

    tapDigits(kCodePlaceholder, QStringLiteral("204816"));
    tap(QStringLiteral("立即验证"));
    waitForReply([this] { return !m_screen->requestHandler()->hasRequestsInFlight(); });
    EXPECT_EQ(m_server.lastRequest().method, "PUT");
    EXPECT_EQ(credentialOf(m_server.lastRequest()).value(u"phoneAuthCode").toString(),
        QStringLiteral("204816"));
}

// The label starts at 60 s, and the button and number field are disabled. After 1 s it reads 59,
// after 58 s more it reads 1, and the last second hides it and re-enables both.
TEST_F(PhoneAuthentTest, CountdownDisablesAskingAgainForSixtySeconds)
{
    FakeClock clock;
    openPhone();
    requestCode();
    EXPECT_TRUE(m_screen->timeLabel()->isVisible());
    EXPECT_EQ(m_screen->timeLabel()->text(), QStringLiteral("60秒"));
    EXPECT_FALSE(m_screen->phoneButton()->isEnabled());
    EXPECT_FALSE(m_screen->phoneField()->isEnabled());
    // A finger on the disabled button does nothing.
    EXPECT_FALSE(m_driver->tap(QStringLiteral("发送验证码")).ok);
    EXPECT_EQ(m_server.requestCount(), 1);

    clock.advance(1000);
    EXPECT_EQ(m_screen->timeLabel()->text(), QStringLiteral("59秒"));
    clock.advance(58 * 1000);
    EXPECT_EQ(m_screen->timeLabel()->text(), QStringLiteral("1秒"));
    EXPECT_FALSE(m_screen->phoneButton()->isEnabled());
    clock.advance(1000);
    EXPECT_FALSE(m_screen->timeLabel()->isVisible());
    EXPECT_TRUE(m_screen->phoneButton()->isEnabled());
    EXPECT_TRUE(m_screen->phoneField()->isEnabled());
    EXPECT_FALSE(m_screen->isCountingDown());

    // Asking again works and counts down afresh.
    tap(QStringLiteral("发送验证码"));
    ASSERT_TRUE(waitForRequests(2));
    // This waits for the new countdown rather than for an idle handler, because the label reset
    // follows the reply.
    waitForReply([this] { return m_screen->isCountingDown(); });
    EXPECT_EQ(m_screen->timeLabel()->text(), QStringLiteral("60秒"));
}

// An alert from another screen is not dismissed or answered when the countdown ends.
TEST_F(PhoneAuthentTest, AnotherScreensConfirmationSurvivesTheCountdownsEnd)
{
    FakeClock clock;
    openPhone();
    requestCode();
    bool answered = false;
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(QStringLiteral("确认"), QStringLiteral("确定要退出当前账号？"),
        QStringLiteral("确定"), QStringLiteral("取消"), [&](bool) { answered = true; });
    alerts->show();
    settle();
    clock.advance(61 * 1000);
    settle();
    EXPECT_FALSE(m_screen->isCountingDown());
    EXPECT_EQ(topAlert(), QStringLiteral("确认|确定要退出当前账号？"));
    EXPECT_FALSE(answered);
    EXPECT_EQ(alerts->count(), 1);
}

// Destroying the screen must remove its countdown timer, so advancing the clock afterwards fires
// nothing.
TEST_F(PhoneAuthentTest, CountdownStopsWhenTheScreenGoes)
{
    FakeClock clock;
    openPhone();
    requestCode();
    ASSERT_TRUE(m_screen->isCountingDown());
    ASSERT_GE(clock.pendingTimers(), 1);
    // Empty both fields so the back button leaves at once.
    m_screen->phoneField()->setEnabled(true);
    m_screen->phoneField()->clear();
    tapBarItem(m_screen->leftBarItem());
    settle();
    EXPECT_TRUE(m_screen.isNull());
    EXPECT_EQ(clock.pendingTimers(), 0);
    clock.advance(61 * 1000); // nothing left to fire
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 0);
}

// The number is edited after the code was sent. Verification still marks the account with the
// number the code went to. The finish screen's info label is empty.
TEST_F(PhoneAuthentTest, RightCodeAuthenticatesTheNumberTheCodeWentTo)
{
    openPhone();
    requestCode(QStringLiteral("13912345678"));
    // The member edits the number afterwards: the code still proves the first one.
    m_screen->phoneField()->setEnabled(true);
    m_screen->phoneField()->setText(QStringLiteral("13700000000"));
    verify();
    AppAccount& account = AppAccount::account();
    EXPECT_TRUE(account.isAdvanceAuthenticate());
    EXPECT_EQ(account.phone(), QStringLiteral("13912345678"));
    auto* finish = qobject_cast<QXAuthentFinishViewController*>(m_stack->topScreen());
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->title(), QStringLiteral("手机认证"));
    ASSERT_NE(finish->userInfoLabel(), nullptr);
    EXPECT_EQ(finish->userInfoLabel()->text(), QString());

    // Nothing edited: saving sends nothing and leaves the phone screen too.
    const qsizetype before = m_server.requestCount();
    // With no edits, save sends nothing and pops both the finish screen and the phone screen,
    // leaving one screen.
    tapBarItem(finish->rightBarItem());
    settle();
    EXPECT_EQ(m_server.requestCount(), before);
    EXPECT_EQ(m_stack->count(), 1);
    EXPECT_TRUE(m_screen.isNull());
}

// A 412 verification delayed by 400 ms is overtaken by a new code request. Afterwards the
// countdown runs, from the POST, and the only alert is the wrong-code message, from the PUT. Each
// reply went to its own callback.
TEST_F(PhoneAuthentTest, EachAnswerReachesTheCallbackOfItsOwnRequest)
{
    FakeClock clock;
    openPhone();
    requestCode();
    // The countdown from the first request must end, or the send button would still be disabled.
    clock.advance(61 * 1000); // the countdown is over: a new code may be asked for
    // A slow verification, and a new code request overtaking it.
    m_server.route("PUT", kPhoneAuthentAuthPath, [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::error(412, 412);
        reply.delayMs = 400;
        return reply;
    });
    typeInto(kCodePlaceholder, QStringLiteral("654321"));
    tap(QStringLiteral("立即验证"));
    ASSERT_TRUE(waitForRequests(2));
    tap(QStringLiteral("发送验证码"));
    ASSERT_TRUE(waitForRequests(3));
    waitForReply([this] { return !m_screen->requestHandler()->hasRequestsInFlight(); });
    EXPECT_TRUE(m_screen->isCountingDown());
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|认证失败,验证码有误,请重新输入"));
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 1);
    EXPECT_FALSE(AppAccount::account().isAdvanceAuthenticate());
}

class CodeRequestFailureTest : public PhoneAuthentTest,
                               public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(CodeRequestFailureTest, ShowsTheMessageAndStartsNoCountdown)
{
    m_server.route("POST", kPhoneAuthentAuthPath, failureReply(GetParam()));
    openPhone();
    requestCode();
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(m_screen->isCountingDown());
    EXPECT_TRUE(m_screen->phoneButton()->isEnabled());
    // requestedPhone stays empty after a failed request, so no number is bound to a later code.
    EXPECT_TRUE(m_screen->requestedPhone().isEmpty());
    // A code that came earlier may still be verified.
    answer(QStringLiteral("确定"));
    verify();
    EXPECT_EQ(m_server.lastRequest().method, "PUT");
    EXPECT_TRUE(AppAccount::account().isAdvanceAuthenticate());
}

// 304, 404 and a dropped connection give the generic message. 400 means the number is taken, and
// 401 and 412 mean sending failed.
INSTANTIATE_TEST_SUITE_P(Failures, CodeRequestFailureTest,
    ::testing::Values(FailureCase { "Maintenance304", 304, "认证失败,服务器或网络错误" },
        FailureCase { "Taken400", 400, "认证失败,该手机号码已经认证过，换一个试试" },
        FailureCase { "Refused401", 401, "认证失败,发送验证号码失败,请稍后重试" },
        FailureCase { "Missing404", 404, "认证失败,服务器或网络错误" },
        FailureCase { "NotSent412", 412, "认证失败,发送验证号码失败,请稍后重试" },
        FailureCase { "NetworkDown", 0, "认证失败,服务器或网络错误" }));

class VerificationFailureTest : public PhoneAuthentTest,
                                public ::testing::WithParamInterface<FailureCase>
{
};

// A failed verification leaves the account's flag and phone untouched and keeps the screen and the
// typed code.
TEST_P(VerificationFailureTest, ShowsTheMessageAndLeavesTheAccount)
{
    m_server.route("PUT", kPhoneAuthentAuthPath, failureReply(GetParam()));
    openPhone();
    requestCode();
    verify();
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(AppAccount::account().isAdvanceAuthenticate());
    EXPECT_TRUE(AppAccount::account().phone().isEmpty());
    EXPECT_EQ(m_stack->topScreen(), m_screen);
    EXPECT_EQ(m_screen->validField()->text(), QStringLiteral("123456"));
}

// 401 and 412 are reported as a wrong code. 304, 400, 404 and a dropped connection share the
// generic message.
INSTANTIATE_TEST_SUITE_P(Failures, VerificationFailureTest,
    ::testing::Values(FailureCase { "Maintenance304", 304, "认证失败,服务器或网络错误" },
        FailureCase { "Bad400", 400, "认证失败,服务器或网络错误" },
        FailureCase { "WrongCode401", 401, "认证失败,验证码有误,请重新输入" },
        FailureCase { "Missing404", 404, "认证失败,服务器或网络错误" },
        FailureCase { "Expired412", 412, "认证失败,验证码有误,请重新输入" },
        FailureCase { "NetworkDown", 0, "认证失败,服务器或网络错误" }));

// The stored phone fills the field, so back asks first. Cancel keeps the screen, and confirm pops
// it.
TEST_F(PhoneAuthentTest, BackAsksFirstWhenAFieldHoldsText)
{
    AppAccount::account().setPhone(QStringLiteral("13800000009"));
    openPhone();
    EXPECT_EQ(m_screen->phoneField()->text(), QStringLiteral("13800000009"));
    tapBarItem(m_screen->leftBarItem());
    EXPECT_EQ(topAlert(), QStringLiteral("确认|是否确定放弃手机认证?"));
    answer(QStringLiteral("取消"));
    EXPECT_EQ(m_stack->topScreen(), m_screen);
    tapBarItem(m_screen->leftBarItem());
    answer(QStringLiteral("确定"));
    settle();
    EXPECT_EQ(m_stack->count(), 1);
}

// Focusing the prefilled number field empties it. The done key sits on the keyboard panel, and
// tapping it drops focus and hides the keyboard.
TEST_F(PhoneAuthentTest, FieldsClearWhenTouchedAndPadsHaveADoneKey)
{
    AppAccount::account().setPhone(QStringLiteral("13800000009"));
    openPhone();
    ASSERT_TRUE(m_driver->focus(kPhonePlaceholder).ok);
    settle();
    EXPECT_TRUE(m_screen->phoneField()->text().isEmpty());
    Keyboard* keyboard = m_window.keyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(keyboard->isVisible());
    Button* done = m_screen->phoneField()->doneButton();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->parentWidget(), keyboard->panel());
    EXPECT_TRUE(done->isVisible());
    tap(QStringLiteral("完成"));
    EXPECT_FALSE(m_screen->phoneField()->hasFocus());
    EXPECT_FALSE(done->isVisible());
    EXPECT_FALSE(keyboard->isVisible());

    // A touch on the page beside the controls puts the pad away too.
    ASSERT_TRUE(m_driver->focus(kPhonePlaceholder).ok);
    settle();
    ASSERT_TRUE(keyboard->isVisible());
    // The driver taps in window coordinates, so the blank screen point (20, 112) is mapped to the
    // window.
    const QPoint blank = m_screen->mapTo(&m_window, QPoint(20, 112));
    ASSERT_TRUE(m_driver->tapAt(blank).ok);
    settle();
    EXPECT_FALSE(m_screen->phoneField()->hasFocus());
    EXPECT_FALSE(keyboard->isVisible());
}

TEST_F(PhoneAuthentTest, CodeFieldLiftsTheScreenWhileEdited)
{
    openPhone();
    const QPoint resting = m_screen->validField()->mapTo(m_screen, QPoint());
    ASSERT_TRUE(m_driver->focus(kCodePlaceholder).ok);
    settle();
    // While the code field is edited, the screen content moves up 70 px. doneAction puts it back
    // where it was.
    EXPECT_EQ(m_screen->validField()->mapTo(m_screen, QPoint()).y(), resting.y() - 70);
    m_screen->validField()->doneAction();
    settle();
    EXPECT_EQ(m_screen->validField()->mapTo(m_screen, QPoint()), resting);
}

} // namespace

namespace {

TEST_F(PhoneAuthentTest, TextSurvivesTheFocusComingBackAfterAnAlert)
{
    openPhone();
    typeInto(kPhonePlaceholder, QStringLiteral("139"));
    tap(QStringLiteral("发送验证码"));
    // "139" is too short, so the number check refuses it before any request.
    ASSERT_EQ(topAlert(), QStringLiteral("注意!|请输入有效手机号码"));
    answer(QStringLiteral("确定"));
    // Only the member's own touch empties the field.
    EXPECT_EQ(m_screen->phoneField()->text(), QStringLiteral("139"));
}

// Every text, editing and placeholder rect equals the inner rect whatever bounds are passed, and
// the margins come from its x and y. Only number and phone pads get a done key. With no window
// keyboard the key stays a hidden child of the field itself.
TEST(RectedTextFieldTest, TextAreaIsTheFieldframeAndOnlyPadsGetADoneKey)
{
    const QRect inner(10, 12, 260, 20);
    QXRectedTextField field(QRect(10, 15, 300, 44), inner);
    for (const QRect& bounds : { QRect(0, 0, 300, 44), QRect(0, 0, 50, 10) }) {
        EXPECT_EQ(field.textRectForBounds(bounds), inner);
        EXPECT_EQ(field.editingRectForBounds(bounds), inner);
        EXPECT_EQ(field.placeholderRectForBounds(bounds), inner);
    }
    EXPECT_EQ(field.textMargins().left(), 10);
    EXPECT_EQ(field.textMargins().top(), 12);
    EXPECT_EQ(field.doneButton(), nullptr);
    field.setKeyboardType(QXRectedTextField::KeyboardTypeNumberPad);
    EXPECT_NE(field.doneButton(), nullptr);
    field.setKeyboardType(QXRectedTextField::KeyboardTypePhonePad);
    EXPECT_NE(field.doneButton(), nullptr);
    field.setKeyboardType(QXRectedTextField::KeyboardTypeEmailAddress);
    EXPECT_EQ(field.doneButton(), nullptr);
    // Without a window's keyboard there is nowhere to put it, and nothing breaks.
    field.setKeyboardType(QXRectedTextField::KeyboardTypeNumberPad);
    field.showDoneButtonOnKeyboard();
    EXPECT_EQ(field.doneButton()->parentWidget(), &field);
    EXPECT_FALSE(field.doneButton()->isVisible());
}

} // namespace
