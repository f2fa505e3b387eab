#include "account/onboarding/prompt/QXSignInAlertView.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "platform/kit/ScreenDriver.h"
#include "tests/account/onboarding/OnboardingTestSupport.h"

#include <QLabel>

namespace {

// The screen a guest was on: one button that counts its taps.
class ScreenBelow final : public Screen
{
public:
    ScreenBelow()
    {
        button = new Button(this);
        button->setTitle(QStringLiteral("下面的按钮"));
        // The button lies outside the panel (x 20–300, y 146–334) but inside the full-window
        // prompt, so only the backdrop stands between it and a tap.
        button->setGeometry(20, 40, 200, 40);
        connect(button, &Control::touchUpInside, this, [this] { ++taps; });
    }
    Button* button = nullptr;
    int taps = 0;
};

class SignInPromptTest : public OnboardingTest
{
protected:
    void SetUp() override
    {
        OnboardingTest::SetUp();
        below = new ScreenBelow();
        window->setRootScreen(below);
        settle();
    }

    QPointer<QXSignInAlertView> showPrompt()
    {
        // With a 320×480 frame the 280×188 panel is centred at ((320-280)/2, (480-188)/2) = (20,
        // 146), the rectangle the layout test expects.
        auto* prompt = new QXSignInAlertView(QRect(0, 0, 320, 480));
        // The prompt starts hidden; only show() puts it up, and the layout test then finds it
        // parented to the window.
        EXPECT_FALSE(prompt->isVisible()) << "made hidden";
        prompt->show();
        settle();
        return prompt;
    }

    ScreenBelow* below = nullptr;
};

struct ButtonCase
{
    const char* tap;
    QStringList opens;
};

} // namespace

TEST_F(SignInPromptTest, ThePanelSitsInTheMiddleOfTheWindow)
{
    QPointer<QXSignInAlertView> prompt = showPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->parentWidget(), window.get());
    EXPECT_EQ(prompt->backgroundView()->geometry(), QRect(20, 146, 280, 188));
    EXPECT_EQ(prompt->titleLabel()->geometry().top(), 176);
    EXPECT_EQ(prompt->messageLabel()->geometry().top(), 206);
    EXPECT_EQ(prompt->signInButton()->geometry().top(), 256);
    // The tolerance of 0.5 accepts either rounding of a position that falls on a half pixel.
    EXPECT_NEAR(prompt->signInButton()->geometry().left(), 57.5, 0.5);
    EXPECT_NEAR(prompt->signUpButton()->geometry().left(), 167.5, 0.5);
    // The close button straddles the panel's top-right corner: its x runs from 270 to 307 across
    // the panel's right edge at 300, and its y from 139 to 176 across the panel's top at 146.
    EXPECT_EQ(prompt->deleteButton()->geometry(), QRect(270, 139, 37, 37));
    EXPECT_EQ(prompt->backdropAlpha(), QXSignInAlertView::kBackdropAlpha);
    ScreenDriver driver(window.get());
    for (const char* text : { "赶快加入duv!", "更多精彩内容等着你!", "登录", "注册", "关闭" })
        EXPECT_TRUE(driver.find(QString::fromUtf8(text), true)) << text << " shows uncovered";
}

TEST_F(SignInPromptTest, EachButtonFadesThePromptAwayAndTheScreenBelowTakesTapsAgain)
{
    const QList<ButtonCase> cases {
        { "登录", { "SigninViewController" } },
        { "注册", { "SignupViewController" } },
        { "关闭", {} },
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.tap);
        opened.clear();
        below->taps = 0;
        QPointer<QXSignInAlertView> prompt = showPrompt();
        ScreenDriver driver(window.get());
        // While the prompt shows, the screen below cannot be touched.
        EXPECT_FALSE(driver.tap(QStringLiteral("下面的按钮")).ok);
        // A tap on the button below has to fail while the backdrop is up, leaving the count at 0.
        EXPECT_EQ(below->taps, 0);

        const DriverResult tapped = driver.tap(QString::fromUtf8(c.tap));
        EXPECT_TRUE(tapped.ok) << tapped.message.toStdString();
        settle();
        EXPECT_EQ(opened, c.opens);
        // The QPointer becomes null once the prompt has been deleted; at time scale 0 its fade
        // ends inside settle().
        EXPECT_FALSE(prompt) << "gone from the window at the end of its fade";
        EXPECT_FALSE(window->overlays().contains(prompt.data()));

        // `below` is reassigned so the later count check reads the new root's button, not the old
        // one's.
        window->setRootScreen(below = new ScreenBelow()); // past any modal the tap opened
        settle();
        ASSERT_TRUE(driver.tap(QStringLiteral("下面的按钮")).ok);
        EXPECT_EQ(below->taps, 1);
    }
}

TEST_F(SignInPromptTest, AFadingPromptLetsTouchesThrough)
{
    QPointer<QXSignInAlertView> prompt = showPrompt();
    // Real timing keeps the fade running long enough for the next tap to arrive while the prompt
    // still exists.
    Animator::setTimeScale(1);
    prompt->dismiss();
    ASSERT_TRUE(prompt) << "still fading";
    ScreenDriver driver(window.get());
    ASSERT_TRUE(driver.tap(QStringLiteral("下面的按钮")).ok);
    EXPECT_EQ(below->taps, 1);
    // The fade ends and the prompt is deleted within 3 s.
    EXPECT_TRUE(QTest::qWaitFor([&prompt] { return !prompt; }, 3000));
}

TEST_F(SignInPromptTest, AGuestWhoOpensAMembersScreenIsAskedToJoin)
{
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("QXSettingViewController"),
        [](qint64) { return std::make_unique<StandIn>(QStringLiteral("settings")); });
    // The sign-in route is opened first so that openAfterFirstScreen has a first screen to follow.
    ASSERT_NE(map->openUrl(QStringLiteral("qx://account/signin")), nullptr); // a first screen
    settle();
    map->openAfterFirstScreen(QStringLiteral("qx://main/setting"));
    settle();
    ScreenDriver driver(window.get());
    // The prompt is polled for because it may appear only after queued steps have run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&driver] { return driver.isShowing(QStringLiteral("赶快加入duv!")); }, 3000));
    EXPECT_FALSE(driver.isShowing(QStringLiteral("settings")));
    ASSERT_TRUE(driver.tap(QStringLiteral("关闭")).ok);
    settle();
    EXPECT_FALSE(driver.isShowing(QStringLiteral("赶快加入duv!")));
}
