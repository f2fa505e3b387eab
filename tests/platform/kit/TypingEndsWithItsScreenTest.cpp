#include "platform/kit/Animator.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/SidePanelContainer.h"
#include "platform/kit/Window.h"
#include "tests/support/TapScreen.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A screen with a field at its top. Logs, in order, the keyboard going down, the
// field losing the focus (with the screen's appearance then) and its own
// will-disappear.
class TypingScreen final : public Screen
{
public:
    explicit TypingScreen(QStringList* log)
        : m_log(log)
        , m_field(new QLineEdit(this))
    {
        m_field->setGeometry(10, 10, 300, 30);
        m_field->installEventFilter(this);
    }

    [[nodiscard]] QLineEdit* field() const { return m_field; }

protected:
    void viewWillAppear(bool) override
    {
        if (Keyboard* keyboard = Keyboard::of(this); keyboard && !m_hearing)
            m_hearing = connect(
                keyboard, &Keyboard::willHide, this, [this] { m_log->append("willHide"); });
    }
    void viewWillDisappear(bool) override { m_log->append("willDisappear"); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field && event->type() == QEvent::FocusOut)
            m_log->append(appearance() == Appearance::Disappearing ? "focusOut:disappearing"
                                                                   : "focusOut:other");
        return Screen::eventFilter(watched, event);
    }

private:
    QStringList* m_log;
    QLineEdit* m_field;
    QMetaObject::Connection m_hearing;
};

// How the screen being typed in stops being the top: pushed over, popped, or covered
// by a modal while it is the top of the window's stack.
struct Leaving
{
    const char* name;
    bool typingScreenPushed; // the typing screen sits above the root, else it is the root
    std::function<TapScreen*(NavigationStack* stack)> leave; // answers what comes on top
};

void PrintTo(const Leaving& leaving, std::ostream* out)
{
    *out << leaving.name;
}

class TypingEndsWithItsScreenTest : public ::testing::TestWithParam<Leaving>
{
protected:
    void SetUp() override { Animator::setTimeScale(0); }
    void TearDown() override { Animator::setTimeScale(1); }
};

TEST_P(TypingEndsWithItsScreenTest, TheKeyboardGoesAndAKeysPlaceReachesTheScreenOnTop)
{
    const Leaving& leaving = GetParam();
    QStringList log;
    Window window;
    auto typingOwned = std::make_unique<TypingScreen>(&log);
    TypingScreen* typing = typingOwned.get();
    NavigationStack* stack = nullptr;
    TapScreen* root = nullptr;
    if (leaving.typingScreenPushed) {
        auto rootOwned = std::make_unique<TapScreen>();
        root = rootOwned.get();
        stack = new NavigationStack(std::move(rootOwned));
        window.setRootScreen(stack);
        window.makeKeyAndVisible();
        stack->push(std::move(typingOwned), false);
    } else {
        stack = new NavigationStack(std::move(typingOwned));
        window.setRootScreen(stack);
        window.makeKeyAndVisible();
    }
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    Keyboard* keyboard = window.keyboard();
    typing->field()->setFocus();
    QCoreApplication::processEvents();
    if (!typing->field()->hasFocus())
        GTEST_SKIP() << "no keyboard focus on this platform";
    ASSERT_TRUE(keyboard->isVisible());
    const std::optional<QPoint> key = keyboard->keyCenter(QStringLiteral("a"));
    ASSERT_TRUE(key);

    // A popped screen is deleted once its slide is over.
    const QPointer<QLineEdit> field = typing->field();
    TapScreen* top = leaving.leave(stack);
    if (!top)
        top = root;
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !keyboard->isMoving(); }, 2000));
    QCoreApplication::processEvents();

    EXPECT_FALSE(keyboard->isVisible()) << leaving.name;
    EXPECT_FALSE(keyboard->panel()->isVisible()) << leaving.name;
    EXPECT_TRUE(!field || !field->hasFocus()) << leaving.name;
    // The screen hears its keyboard go while it is still listening (before its own
    // will-disappear), and its field's focus goes as part of its own disappearance.
    EXPECT_EQ(log.join(u' ').toStdString(), "focusOut:disappearing willHide willDisappear")
        << leaving.name;

    ScreenDriver driver(&window);
    ASSERT_TRUE(driver.tapAt(*key).ok) << leaving.name;
    EXPECT_EQ(top->taps(), 1) << leaving.name << ": the tap where a key stood";
}

INSTANTIATE_TEST_SUITE_P(Ways, TypingEndsWithItsScreenTest,
    ::testing::Values(Leaving { "PushedOver", false,
                          [](NavigationStack* stack) {
                              auto over = std::make_unique<TapScreen>();
                              TapScreen* shown = over.get();
                              stack->push(std::move(over), true);
                              return shown;
                          } },
        Leaving { "Popped", true,
            [](NavigationStack* stack) -> TapScreen* {
                stack->pop(true);
                return nullptr;
            } },
        Leaving { "CoveredByAModal", false,
            [](NavigationStack* stack) {
                auto over = std::make_unique<TapScreen>();
                TapScreen* shown = over.get();
                ModalPresenter::presentOver(stack, std::move(over), { .animated = true });
                return shown;
            } }),
    [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

// Typing into a field elsewhere goes on: a screen that takes the typing as it arrives
// keeps the keyboard the screen below gave up.
class ArrivingTypingScreen final : public Screen
{
public:
    ArrivingTypingScreen()
        : m_field(new QLineEdit(this))
    {
        m_field->setGeometry(10, 10, 300, 30);
    }
    [[nodiscard]] QLineEdit* field() const { return m_field; }

protected:
    void viewDidAppear(bool) override { m_field->setFocus(); }

private:
    QLineEdit* m_field;
};

TEST(TypingEndsWithItsScreen, AScreenTypingAsItArrivesKeepsTheKeyboard)
{
    Animator::setTimeScale(0);
    QStringList log;
    Window window;
    auto typingOwned = std::make_unique<TypingScreen>(&log);
    TypingScreen* typing = typingOwned.get();
    auto* stack = new NavigationStack(std::move(typingOwned));
    window.setRootScreen(stack);
    window.makeKeyAndVisible();
    QApplication::setActiveWindow(&window);
    typing->field()->setFocus();
    QCoreApplication::processEvents();
    if (!typing->field()->hasFocus()) {
        Animator::setTimeScale(1);
        GTEST_SKIP() << "no keyboard focus on this platform";
    }

    auto arrivingOwned = std::make_unique<ArrivingTypingScreen>();
    ArrivingTypingScreen* arriving = arrivingOwned.get();
    stack->push(std::move(arrivingOwned), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), arriving->field());
    EXPECT_TRUE(window.keyboard()->isVisible());
    ScreenDriver driver(&window);
    EXPECT_TRUE(driver.key(QStringLiteral("a")).ok);
    EXPECT_EQ(arriving->field()->text(), QStringLiteral("a"));
    EXPECT_TRUE(typing->field()->text().isEmpty());
    Animator::setTimeScale(1);
}

// A screen that goes leaves the typing of another alone: the menu panel closing over a
// centre being typed in keeps the keyboard and the field.
TEST(TypingEndsWithItsScreen, AScreenGoingLeavesTheTypingOfAnotherAlone)
{
    Animator::setTimeScale(0);
    QStringList log;
    Window window;
    auto* centre = new TypingScreen(&log);
    auto* container = new SidePanelContainer(centre, new TapScreen());
    window.setRootScreen(container);
    window.makeKeyAndVisible();
    QApplication::setActiveWindow(&window);
    container->openLeftView(false);
    QCoreApplication::processEvents();
    ASSERT_TRUE(container->isLeftViewOpen());
    centre->field()->setFocus();
    QCoreApplication::processEvents();
    if (!centre->field()->hasFocus()) {
        Animator::setTimeScale(1);
        GTEST_SKIP() << "no keyboard focus on this platform";
    }

    container->closeLeftView(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(container->isLeftViewOpen());
    EXPECT_TRUE(centre->field()->hasFocus());
    EXPECT_TRUE(window.keyboard()->isVisible());
    ScreenDriver driver(&window);
    EXPECT_TRUE(driver.key(QStringLiteral("a")).ok);
    EXPECT_EQ(centre->field()->text(), QStringLiteral("a"));
    Animator::setTimeScale(1);
}

} // namespace
