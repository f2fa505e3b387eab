/*
 * Drives the real Keyboard of a Window through focus changes and taps, checking what it announces
 * and what reaches the focused field. The fixture builds a window whose root screen holds one line
 * edit and one button, activates it and starts with the focus on the button, so each test brings
 * the keys up by focusing the field. Showing and hiding are seen through the willShow, willHide,
 * didShow and didHide signals, whose notices carry the begin and end frames. Typing goes through
 * ScreenDriver, which taps keys by name. The animator's time scale is a shared setting: SetUp sets
 * it to zero and TearDown sets it back to one.
 */
#include "platform/kit/Keyboard.h"

#include "platform/kit/Animator.h"
#include "platform/kit/KeyboardPanel.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// A window with a root screen holding a field and a button, made active so the
// field can take the focus.
class KeyboardTest : public ::testing::Test
{
protected:
    // Builds a fresh window for each test; the field and button are children of the root screen,
    // so the window owns them.
    void SetUp() override
    {
        // A zero time scale lets slides finish without real waiting; tests that look at the
        // animation set it back to one themselves.
        Animator::setTimeScale(0);
        auto* screen = new Screen;
        m_window.setRootScreen(screen);
        m_field = new QLineEdit(screen);
        m_field->setGeometry(10, 10, 300, 30);
        m_button = new QPushButton(QStringLiteral("按钮"), screen);
        m_button->setGeometry(10, 60, 300, 30);
        m_button->setFocusPolicy(Qt::StrongFocus);
        m_window.makeKeyAndVisible();
        // The field can only become Qt's focus widget inside the active window, so the window is
        // made active before any focus change.
        QApplication::setActiveWindow(&m_window);
        m_keyboard = m_window.keyboard();
        // Activation hands the focus to the first field; start from the button.
        m_button->setFocus();
        // Lets the focus change settle so each test starts with the keyboard down and no notice
        // pending.
        QCoreApplication::processEvents();
    }

    // Puts the shared time scale back so later tests run with normal timing.
    void TearDown() override { Animator::setTimeScale(1); }

    // Returns false when the platform would not hand the focus to the field; every test that needs
    // the keys then skips rather than fails.
    bool focusField()
    {
        m_field->setFocus();
        QCoreApplication::processEvents();
        return QApplication::focusWidget() == m_field;
    }

    Window m_window;
    QLineEdit* m_field = nullptr;
    QPushButton* m_button = nullptr;
    Keyboard* m_keyboard = nullptr;
};

TEST_F(KeyboardTest, FocusOnAFieldBringsItUpWithFramesInsideTheWindow)
{
    ASSERT_NE(m_keyboard, nullptr);
    // Keyboard::of finds the keyboard of the window that holds the widget, which is the one the
    // fixture took from the window.
    EXPECT_EQ(Keyboard::of(m_field), m_keyboard);
    EXPECT_FALSE(m_keyboard->isVisible());
    QSignalSpy willShow(m_keyboard, &Keyboard::willShow);
    QSignalSpy didShow(m_keyboard, &Keyboard::didShow);
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";

    ASSERT_EQ(willShow.count(), 1);
    // The notice travels as the signal's first argument, wrapped in a QVariant.
    const auto notice = willShow.at(0).at(0).value<KeyboardNotice>();
    const QRect window(0, 0, Window::kWidth, Window::kHeight);
    // The end frame sits flush with the bottom of the 480-high window: its top is 480 - 216 = 264,
    // and it spans the full 320 width.
    EXPECT_EQ(notice.endFrame, QRect(0, 480 - 216, 320, 216));
    EXPECT_TRUE(window.contains(notice.endFrame)) << "the keys end up on screen";
    EXPECT_EQ(notice.beginFrame, QRect(0, 480, 320, 216)) << "they come up from below the edge";
    EXPECT_TRUE(m_keyboard->isVisible());
    // frame() already reports the end frame when willShow fires, while the panel widget only
    // reaches that geometry by the time didShow arrives.
    EXPECT_EQ(m_keyboard->frame(), notice.endFrame);

    ASSERT_TRUE(QTest::qWaitFor([&] { return didShow.count() == 1; }, 2000));
    EXPECT_EQ(m_keyboard->panel()->geometry(), notice.endFrame);
    EXPECT_TRUE(m_keyboard->panel()->isVisible());
    // With no focus policy the panel never takes focus from the field it types into.
    EXPECT_EQ(m_keyboard->panel()->focusPolicy(), Qt::NoFocus) << "the keys never take the text";
}

TEST_F(KeyboardTest, FocusLeavingForAButtonTakesItDown)
{
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    QSignalSpy willHide(m_keyboard, &Keyboard::willHide);
    QSignalSpy didHide(m_keyboard, &Keyboard::didHide);
    m_button->setFocus();
    QCoreApplication::processEvents();

    ASSERT_EQ(willHide.count(), 1);
    const auto notice = willHide.at(0).at(0).value<KeyboardNotice>();
    // The hide notice mirrors the show: it starts at y 264 and ends just below the bottom edge at
    // y 480.
    EXPECT_EQ(notice.beginFrame, QRect(0, 264, 320, 216));
    EXPECT_EQ(notice.endFrame, QRect(0, 480, 320, 216));
    EXPECT_FALSE(m_keyboard->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return didHide.count() == 1; }, 2000));
    EXPECT_FALSE(m_keyboard->panel()->isVisible());

    // Losing focus again while the keys are already down must not send another willHide.
    m_field->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(willHide.count(), 1) << "no second notice while it is down";
}

TEST_F(KeyboardTest, MovingBetweenFieldsSendsNothingAndTypingStillReachesTheField)
{
    auto* second = new QLineEdit(m_window.rootScreen());
    second->setGeometry(10, 100, 300, 30);
    second->show();
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    QSignalSpy willShow(m_keyboard, &Keyboard::willShow);
    QSignalSpy willHide(m_keyboard, &Keyboard::willHide);
    second->setFocus();
    QCoreApplication::processEvents();
    // Moving focus from one field to another leaves the keyboard up and sends neither notice.
    EXPECT_EQ(willShow.count() + willHide.count(), 0);

    ScreenDriver driver(&m_window);
    ASSERT_TRUE(driver.type(QStringLiteral("你好")).ok);
    EXPECT_EQ(second->text(), QStringLiteral("你好"));
    EXPECT_TRUE(m_keyboard->isVisible());
}

TEST_F(KeyboardTest, AReadOnlyFieldBringsNoKeyboard)
{
    // A read-only field takes focus but must not raise the keys.
    m_field->setReadOnly(true);
    QSignalSpy willShow(m_keyboard, &Keyboard::willShow);
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    EXPECT_EQ(willShow.count(), 0);
    EXPECT_FALSE(m_keyboard->isVisible());
}

// acceptsText is checked without any window: only enabled, writable line, rich and plain text
// edits accept text; read-only or disabled editors, a button and a null pointer do not.
TEST(Keyboard, TextInputsTakeTypingAndOtherWidgetsDoNot)
{
    QLineEdit line;
    QTextEdit rich;
    QPlainTextEdit plain;
    QLineEdit readOnlyLine;
    readOnlyLine.setReadOnly(true);
    QTextEdit readOnlyRich;
    readOnlyRich.setReadOnly(true);
    QLineEdit disabled;
    disabled.setEnabled(false);
    QPushButton button;
    const QList<QPair<QWidget*, bool>> cases { { &line, true }, { &rich, true }, { &plain, true },
        { &readOnlyLine, false }, { &readOnlyRich, false }, { &disabled, false },
        { &button, false }, { nullptr, false } };
    for (const auto& [widget, takes] : cases)
        EXPECT_EQ(Keyboard::acceptsText(widget), takes)
            << (widget ? widget->metaObject()->className() : "null");
}

// With real timing the show notice is marked animated and lasts 300 ms, the panel is sliding, and
// didShow waits until the slide ends.
TEST_F(KeyboardTest, NoticesAreAnimatedOverAThirdOfASecondWhenAnimationsRun)
{
    Animator::setTimeScale(1);
    QSignalSpy willShow(m_keyboard, &Keyboard::willShow);
    QSignalSpy didShow(m_keyboard, &Keyboard::didShow);
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    ASSERT_EQ(willShow.count(), 1);
    const auto notice = willShow.at(0).at(0).value<KeyboardNotice>();
    EXPECT_TRUE(notice.animated);
    EXPECT_EQ(notice.durationMs, 300);
    EXPECT_TRUE(Animator::isAnimating(m_keyboard->panel()));
    EXPECT_EQ(didShow.count(), 0) << "did-show waits for the end of the slide";
    ASSERT_TRUE(QTest::qWaitFor([&] { return didShow.count() == 1; }, 3000));
}

// The overlay covers y 300 to 400, over the keys' top at 264, so a point at y 350 must hit the
// overlay and one at y 450, below it, the panel.
TEST_F(KeyboardTest, OverlaysStayAboveTheKeys)
{
    auto* overlay = new QWidget;
    m_window.pushOverlay(overlay, QRect(0, 300, 320, 100));
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Animator::isAnimating(m_keyboard->panel()); }, 2000));
    EXPECT_EQ(m_window.childAt(QPoint(160, 350)), overlay);
    EXPECT_EQ(m_window.childAt(QPoint(160, 450)), m_keyboard->panel());
}

// Taps the keys named in order, as a finger on the screen would.
void tapKeys(ScreenDriver& driver, const QStringList& names)
{
    // Stops at the first key the driver cannot find or tap, naming that key in the failure.
    for (const QString& name : names)
        ASSERT_TRUE(driver.key(name).ok) << qPrintable(name);
}

TEST_F(KeyboardTest, TappedKeysTypeIntoTheFocusedField)
{
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    ScreenDriver driver(&m_window);
    // Traced: shift then H gives Hi, space and tom give "Hi tom", two deletes leave "Hi t", and w
    // o give "Hi two"; the lowercase i after H shows that shift lasts for one key only.
    tapKeys(driver, { "shift", "H", "i", "space", "t", "o", "m", "delete", "delete", "w", "o" });
    EXPECT_EQ(m_field->text(), QStringLiteral("Hi two")) << "shift makes one capital";
    EXPECT_TRUE(m_keyboard->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m_field) << "the keys never take the focus";

    // The digits and signs, and back to the letters.
    tapKeys(driver, { "123", "2", "。", "ABC", "x" });
    EXPECT_EQ(m_field->text(), QStringLiteral("Hi two2。x"));
    // Back on the letters face there is no ABC key left to tap.
    EXPECT_FALSE(driver.key("ABC").ok) << "the letters show again";
}

TEST_F(KeyboardTest, TheReturnKeyIsTitledAsTheFieldAsksAndReturnsInIt)
{
    // The title shown for each Qt enter-key type; the default type gets a title of its own rather
    // than an empty one.
    const QList<QPair<Qt::EnterKeyType, QString>> titles { { Qt::EnterKeyDefault, "换行" },
        { Qt::EnterKeyDone, "完成" }, { Qt::EnterKeySend, "发送" }, { Qt::EnterKeySearch, "搜索" },
        { Qt::EnterKeyNext, "下一项" }, { Qt::EnterKeyGo, "前往" } };
    for (const auto& [type, title] : titles)
        EXPECT_EQ(Keyboard::returnKeyTitle(type), title);

    Keyboard::setReturnKeyType(m_field, Qt::EnterKeySend);
    EXPECT_EQ(Keyboard::returnKeyType(m_field), Qt::EnterKeySend);
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    auto* panel = qobject_cast<KeyboardPanel*>(m_keyboard->panel());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->key(QStringLiteral("return")));
    EXPECT_EQ(panel->key(QStringLiteral("return"))->label, QStringLiteral("发送"));

    // A field changing its mind while it has the keys shows at once.
    Keyboard::setReturnKeyType(m_field, Qt::EnterKeySearch);
    EXPECT_EQ(panel->key(QStringLiteral("return"))->label, QStringLiteral("搜索"));

    QSignalSpy returned(m_field, &QLineEdit::returnPressed);
    ScreenDriver driver(&m_window);
    // Tapping return makes the line edit emit returnPressed once and adds no character to its
    // text.
    tapKeys(driver, { "o", "k", "return" });
    EXPECT_EQ(returned.count(), 1);
    EXPECT_EQ(m_field->text(), QStringLiteral("ok"));
}

TEST_F(KeyboardTest, NumberFieldsGetANumberPadAndOthersTheLetters)
{
    auto* code = new QLineEdit(m_window.rootScreen());
    code->setGeometry(10, 140, 300, 30);
    // Digits-only hints give the number pad and e-mail hints the e-mail letters; the fixture's
    // field has no hints and gets the plain letters.
    code->setInputMethodHints(Qt::ImhDigitsOnly);
    code->show();
    auto* mail = new QLineEdit(m_window.rootScreen());
    mail->setGeometry(10, 180, 300, 30);
    mail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    mail->show();
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    auto* panel = qobject_cast<KeyboardPanel*>(m_keyboard->panel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->face(), KeyboardLayout::Face::Letters);

    code->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->face(), KeyboardLayout::Face::NumberPad);
    ScreenDriver driver(&m_window);
    // Traced: 1, 3, 8 and 0 give 1380, delete removes the 0, and 9 makes 1389.
    tapKeys(driver, { "1", "3", "8", "0", "delete", "9" });
    EXPECT_EQ(code->text(), QStringLiteral("1389"));
    EXPECT_FALSE(driver.key("q").ok) << "no letters on the pad";

    mail->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->face(), KeyboardLayout::Face::EmailLetters);
    tapKeys(driver, { "a", "@", "b", ".", "c" });
    EXPECT_EQ(mail->text(), QStringLiteral("a@b.c"));
}

TEST_F(KeyboardTest, APhysicalKeyboardStillTypesWhileTheKeysAreUp)
{
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    // Key events sent straight to the field still edit it while the panel is up, and the panel's
    // keys go on working afterwards.
    QTest::keyClicks(m_field, QStringLiteral("abc"));
    QTest::keyClick(m_field, Qt::Key_Backspace);
    EXPECT_EQ(m_field->text(), QStringLiteral("ab"));
    ScreenDriver driver(&m_window);
    ASSERT_TRUE(driver.key(QStringLiteral("c")).ok);
    EXPECT_EQ(m_field->text(), QStringLiteral("abc"));
}

TEST_F(KeyboardTest, KeysAreOnlyThereWhileTheKeyboardIsUp)
{
    ScreenDriver driver(&m_window);
    // keyCenter returns nothing while the keyboard is down, and the driver then cannot tap either.
    EXPECT_FALSE(m_keyboard->keyCenter(QStringLiteral("a")));
    EXPECT_FALSE(driver.key(QStringLiteral("a")).ok);
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    const std::optional<QPoint> a = m_keyboard->keyCenter(QStringLiteral("a"));
    ASSERT_TRUE(a);
    // keyCenter gives a point in window coordinates, inside the frame the keys are shown in; an
    // unknown name yields nothing.
    EXPECT_TRUE(m_keyboard->shownFrame().contains(*a));
    EXPECT_FALSE(m_keyboard->keyCenter(QStringLiteral("no such key")));
}

TEST_F(KeyboardTest, HoldingDeleteKeepsDeleting)
{
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    m_field->setText(QStringLiteral("abcdef"));
    const std::optional<QPoint> del = m_keyboard->keyCenter(QStringLiteral("delete"));
    ASSERT_TRUE(del);
    QWidget* panel = m_keyboard->panel();
    // The key's centre is in window coordinates, so it is mapped into the panel before pressing
    // there.
    const QPoint at = panel->mapFrom(&m_window, *del);
    QTest::mousePress(panel, Qt::LeftButton, {}, at);
    // The press is held until repeats have cut the text to three characters or fewer, waiting up
    // to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_field->text().size() <= 3; }, 5000));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, at);
    // Exactly abc remains: deletion works from the end, and releasing the key deletes nothing
    // more.
    EXPECT_EQ(m_field->text(), QStringLiteral("abc"))
        << "from the end, and not once more on release";
}

TEST_F(KeyboardTest, AScriptsKeyWaitsForTheKeyboardToStopSliding)
{
    Animator::setTimeScale(1);
    if (!focusField())
        GTEST_SKIP() << "no keyboard focus on this platform";
    // With real timing the keys are still sliding right after the focus change, so the script
    // starts mid-slide.
    ASSERT_TRUE(m_keyboard->isMoving());
    ScreenDriver driver(&m_window);
    bool finished = false;
    bool ok = false;
    // The callback receives the script's success, an int and two strings; only the success flag is
    // kept.
    driver.runScript({ QStringLiteral("key o"), QStringLiteral("key k") },
        [&](bool success, int, const QString&, const QString&) {
            finished = true;
            ok = success;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    EXPECT_TRUE(ok);
    // Both keys reach the field, so the script's first key waited until the panel had stopped
    // moving.
    EXPECT_EQ(m_field->text(), QStringLiteral("ok"));
}

} // namespace
