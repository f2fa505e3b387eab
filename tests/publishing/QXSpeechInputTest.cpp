/*
 * Tests voice input on the compose screen against a fake recognition service, with buffered PCM in
 * place of a microphone. SetUp writes the service URL and app id into user defaults under
 * QXRecognizeControl's keys and installs an audio factory through feed, before the compose fixture
 * opens anything. Each test taps the voice tab, then waits for the shared SpeechRecognizer to
 * return to Idle before it checks the screen. The recogniser is a process-wide singleton, so each
 * test leaves it idle for the next one.
 */
#include "platform/services/BufferSpeechAudioInput.h"
#include "platform/services/SpeechDialog.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"
#include "publishing/compose/QXRecognizeControl.h"
#include "tests/publishing/ComposeTestSupport.h"
#include "tools/fakeserver/FakeServer.h"
#include "tools/fakespeech/FakeSpeechService.h"

#include <QTemporaryDir>

namespace {

// Speech input against the fake recognition service, with a buffer for a microphone.
class SpeechInputTest : public ComposeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        AppPaths::setDataDirectory(m_data.path());
        ASSERT_TRUE(m_server.listen());
        UserDefaults::standard().setValue(
            QXRecognizeControl::kServiceUrlKey, m_server.origin() + SpeechRecognizer::kServicePath);
        UserDefaults::standard().setValue(QXRecognizeControl::kAppIdKey, QStringLiteral("app-7"));
        // The fake service accepts only this id, which is the value stored for the control. The
        // x-app-id header check later confirms that it was sent.
        m_service.setRequiredAppId(QStringLiteral("app-7"));
        // A tone is the default input, and a test can call feed again to replace it.
        feed(BufferSpeechAudioInput::tone(400), 5);
        ComposeTest::SetUp();
    }

    void TearDown() override
    {
        ComposeTest::TearDown();
        AppPaths::resetForTests();
    }

    static void feed(const QByteArray& pcm, int intervalMs)
    {
        // pcm and intervalMs are captured by value. Each recognition then gets a fresh
        // BufferSpeechAudioInput parented to the object the recogniser passes in.
        SpeechRecognizer::shared().setAudioInputFactory([pcm, intervalMs](QObject* parent) {
            return new BufferSpeechAudioInput(pcm, intervalMs, parent);
        });
    }

    static bool waitForIdle()
    {
        // Returns true once the shared recogniser is Idle again, or false after 8 seconds.
        return QTest::qWaitFor(
            [] { return SpeechRecognizer::shared().state() == SpeechRecognizer::State::Idle; },
            8000);
    }

    QTemporaryDir m_data;
    FakeServer m_server;
    FakeSpeechService m_service { m_server };
};

TEST_F(SpeechInputTest, SpokenTextIsAppendedAndTheScreenComesBack)
{
    m_service.setAnswer(QStringLiteral("今天天气不错"));
    TestComposeScreen* screen = open(QXPostTypeMood);
    screen->setText(QStringLiteral("你好，"));
    QTextCursor cursor = screen->textView()->textCursor();
    // The caret is moved to the start so the result can show that recognised text goes to the end,
    // not to the caret.
    cursor.setPosition(0);
    screen->textView()->setTextCursor(cursor);
    ASSERT_TRUE(screen->isKeyboardUp());

    tapTab(screen, QXPostPaneVoice);
    ASSERT_TRUE(screen->isListening());
    EXPECT_FALSE(screen->isKeyboardUp()) << "the keyboard goes";
    EXPECT_FALSE(screen->containerView()->isVisible());
    EXPECT_TRUE(screen->postBar()->tabView(QXPostPaneVoice)->isSelected());
    ASSERT_NE(SpeechRecognizer::shared().dialog(), nullptr);
    // In the emptied pane's place: clear of the text, the tab bar and its counter.
    const QRect dialog = SpeechRecognizer::shared().dialog()->geometry();
    // The post bar's rectangle in window coordinates, built from its mapped origin and its size,
    // so the dialog can be checked to lie wholly below it.
    const QRect bar(screen->postBar()->mapTo(&m_window, QPoint(0, 0)), screen->postBar()->size());
    EXPECT_GT(dialog.top(), bar.bottom());
    EXPECT_TRUE(m_window.rect().contains(dialog));
    EXPECT_EQ(dialog.center().x(), m_window.rect().center().x());
    screenshot(QStringLiteral("compose-speech.png"));
    // The screen ignores touches while it listens.
    const int before = screen->selectedPane();
    const QPoint shareTab
        = screen->postBar()->tabView(QXPostPaneShare)->mapTo(&m_window, QPoint(20, 20));
    m_driver->tapAt(shareTab);
    EXPECT_EQ(screen->selectedPane(), before);

    ASSERT_TRUE(waitForIdle());
    settle();
    EXPECT_EQ(screen->text(), QStringLiteral("你好，今天天气不错")) << "appended, not at the caret";
    // The counter starts at 140 and "你好，今天天气不错" is 9 characters long, so 131 remain.
    EXPECT_EQ(screen->hintLabel()->remaining(), 140 - 9);
    EXPECT_FALSE(screen->isListening());
    EXPECT_TRUE(screen->containerView()->isVisible());
    EXPECT_FALSE(screen->postBar()->tabView(QXPostPaneVoice)->isSelected());
    EXPECT_TRUE(screen->isKeyboardUp()) << "back to the emoji pane's keyboard";

    // The service heard real Speex frames from the compose screen's settings.
    ASSERT_EQ(m_service.heard().size(), 1);
    EXPECT_EQ(m_service.heard().at(0).frameCount, 20);
    EXPECT_EQ(m_server.lastRequest().header("x-app-id"), QByteArray("app-7"));

    // Taps reach the screen again.
    tapTab(screen, QXPostPaneShare);
    EXPECT_EQ(screen->selectedPane(), QXPostPaneShare);
}

TEST_F(SpeechInputTest, SilenceAddsNothingAndAScreenThatLeftHearsNothing)
{
    // 16000 zero bytes make the input pure silence, so the recognition adds no text.
    feed(QByteArray(16000, '\0'), 5);
    TestComposeScreen* screen = open(QXPostTypeComment);
    screen->setText(QStringLiteral("原文"));
    tapTab(screen, QXPostPaneVoice);
    ASSERT_TRUE(screen->isListening());
    ASSERT_TRUE(waitForIdle());
    settle();
    EXPECT_EQ(screen->text(), QStringLiteral("原文"));
    EXPECT_FALSE(screen->isListening());

    // A screen popped while its recognition runs is not reached by the result.
    m_service.setAnswer(QStringLiteral("迟到的话"));
    feed(BufferSpeechAudioInput::tone(400), 5);
    tapTab(screen, QXPostPaneVoice);
    ASSERT_TRUE(screen->isListening());
    // The QPointer turns null when the popped screen is deleted, which settle brings about by
    // sending deferred deletes.
    QPointer<TestComposeScreen> watched(screen);
    m_stack->popToRoot(false);
    settle();
    EXPECT_TRUE(watched.isNull());
    // The touch blocker is looked up by object name. It must be gone once its screen is.
    EXPECT_EQ(m_stack->findChild<QWidget*>(QStringLiteral("speechTouchBlocker")), nullptr)
        << "the stack takes touches again";
    // The orphaned recognition still runs. Waiting for Idle lets its result arrive with no screen
    // to reach and leaves the recogniser free.
    ASSERT_TRUE(waitForIdle());
    settle();
}

TEST_F(SpeechInputTest, WhenSpeechCannotStartTheScreenStaysAsItWas)
{
    TestComposeScreen* screen = open(QXPostTypeMood);
    ASSERT_TRUE(screen->isKeyboardUp());
    // Another recognition holds the recogniser.
    QObject other;
    // Another object becomes the receiver and starts a recognition, so the screen's own start
    // fails.
    SpeechRecognizer::shared().setReceiver(&other, {});
    ASSERT_TRUE(SpeechRecognizer::shared().start(&m_window));

    tapTab(screen, QXPostPaneVoice);
    EXPECT_FALSE(screen->isListening());
    EXPECT_TRUE(screen->isKeyboardUp());
    EXPECT_TRUE(screen->containerView()->isVisible());
    EXPECT_FALSE(screen->postBar()->tabView(QXPostPaneVoice)->isSelected());

    // Cancelling the other recognition returns the shared recogniser to Idle for the next test.
    SpeechRecognizer::shared().cancel();
    ASSERT_TRUE(waitForIdle());
}

} // namespace
