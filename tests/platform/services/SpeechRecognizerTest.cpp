/*
 * Tests speech recognition from microphone buffer to text. SpeexFrames encodes and decodes the
 * audio body, SpeechRecognizer runs a dialog over a Window, and SpeechWorker parses the service's
 * reply. The fixture starts a FakeServer with a FakeSpeechService on it and feeds the recognizer a
 * BufferSpeechAudioInput in place of a microphone. The receiver callbacks append to texts and
 * ends. Each session runs through the Listening, Recognising and ShowingError states back to Idle,
 * and ends is filled once when the session ends. Tests also cover a cancel, a lost receiver owner
 * and a destroyed recognizer, where nothing may reach the callbacks.
 */
#include "platform/services/SpeechRecognizer.h"

#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "platform/services/BufferSpeechAudioInput.h"
#include "platform/services/SpeechDialog.h"
#include "platform/services/SpeechWorker.h"
#include "platform/services/SpeexFrames.h"
#include "support/LaterReply.h"
#include "tools/fakeserver/FakeServer.h"
#include "tools/fakespeech/FakeSpeechService.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(SpeexFrames, RoundTripsSpeechAndRejectsBrokenBodies)
{
    // 1000 ms of tone in 20 ms frames is 50 frames.
    const QByteArray pcm = BufferSpeechAudioInput::tone(1000); // 50 frames
    const QByteArray body = SpeexFrames::encode(pcm);
    // An encoded body under an eighth of the PCM size shows the frames were compressed, not passed
    // through.
    EXPECT_LT(body.size(), pcm.size() / 8) << "coded, not raw";
    const auto decoded = SpeexFrames::decode(body);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frameCount, 50);
    EXPECT_EQ(decoded->pcm.size(), pcm.size());
    // The decoded loudness must be within 30 % of the input's, and clearly above silence.
    EXPECT_NEAR(decoded->rms, SpeexFrames::rms(pcm), SpeexFrames::rms(pcm) * 0.3);
    EXPECT_GT(decoded->rms, 2000);

    // 700 bytes is a little over one frame. The remainder is padded into a second frame, not
    // dropped.
    const auto partial = SpeexFrames::decode(SpeexFrames::encode(pcm.left(700)));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->frameCount, 2) << "a last partial frame is padded";

    // A body cut by three bytes, one whose frame claims more than the data holds, and a single
    // zero byte are each refused.
    EXPECT_FALSE(SpeexFrames::decode(body.left(body.size() - 3))) << "cut short";
    EXPECT_FALSE(SpeexFrames::decode(QByteArray("\x7f\xff", 2) + QByteArray(300, 'x')))
        << "oversize frame";
    EXPECT_FALSE(SpeexFrames::decode(QByteArray("\x00", 1)));
}

// A window with a screen that receives the text, a fake service and a buffer for a microphone.
class SpeechRecognizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        ASSERT_TRUE(server.listen());
        // The service URL is built on the fake server's host, and the app id matches the one some
        // tests require.
        recognizer.setSettings({ SpeechRecognizer::serviceUrlOnHostOf(QUrl(server.origin())),
            QStringLiteral("app-123"), 5000 });
        feed(BufferSpeechAudioInput::tone(600));
        screen = new Screen;
        window.setRootScreen(screen);
        window.show();
        attach(screen);
    }

    void TearDown() override { Animator::setTimeScale(1); }

    void feed(const QByteArray& pcm)
    {
        // The factory captures the PCM by value. Each start makes a fresh input from it, parented
        // to the object the recognizer passes in.
        recognizer.setAudioInputFactory(
            [pcm](QObject* parent) { return new BufferSpeechAudioInput(pcm, 0, parent); });
    }

    void attach(QObject* owner)
    {
        // The callbacks are tied to the owner object. When the owner is destroyed, the recognizer
        // stops calling them.
        recognizer.setReceiver(owner,
            { [this](const QString& text) { texts.append(text); },
                [this](SpeechError error) { ends.append(error); } });
    }

    bool waitForEnd(int ms = 5000)
    {
        return QTest::qWaitFor([&] { return !ends.isEmpty(); }, ms);
    }

    FakeServer server;
    // Built on server, so it must be declared after it.
    FakeSpeechService service { server };
    SpeechRecognizer recognizer;
    Window window;
    Screen* screen = nullptr;
    QStringList texts;
    QList<SpeechError> ends;
};

TEST_F(SpeechRecognizerTest, SpokenSoundComesBackAsTextFromTheService)
{
    service.setAnswer(QStringLiteral("今天天气不错"));
    service.setRequiredAppId(QStringLiteral("app-123"));
    ASSERT_TRUE(recognizer.start(screen));
    // The dialog is centred at 20, 70 with size 280 x 180 as the window's top overlay. A second
    // start while one runs is refused.
    EXPECT_EQ(recognizer.state(), SpeechRecognizer::State::Listening);
    ASSERT_NE(recognizer.dialog(), nullptr);
    EXPECT_EQ(recognizer.dialog()->geometry(), QRect(20, 70, 280, 180));
    EXPECT_EQ(window.topOverlay(), recognizer.dialog());
    EXPECT_FALSE(recognizer.start(screen)) << "one at a time";

    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(texts, QStringList { QStringLiteral("今天天气不错") });
    ASSERT_EQ(ends, QList<SpeechError> { SpeechError::None });
    // After a normal end the state is Idle and the dialog is gone.
    EXPECT_EQ(recognizer.state(), SpeechRecognizer::State::Idle);
    EXPECT_EQ(recognizer.dialog(), nullptr);

    // The service decoded real Speex frames: 600 ms of sound is 30 frames of 20 ms.
    ASSERT_EQ(service.heard().size(), 1);
    EXPECT_EQ(service.heard().at(0).frameCount, 30);
    EXPECT_GT(service.heard().at(0).rms, FakeSpeechService::kSilenceRms);
    EXPECT_EQ(recognizer.lastFrameCount(), 30);
    const FakeServerRequest request = server.lastRequest();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QStringLiteral("/speech/index.htm"));
    // The app id travels in the x-app-id header, not in the URL.
    EXPECT_EQ(request.header("x-app-id"), QByteArray("app-123"));
    EXPECT_FALSE(request.target.contains("app-123")) << "the app id stays out of the URL";
}

TEST_F(SpeechRecognizerTest, SilenceAddsNothingButEndsNormally)
{
    // 16000 zero bytes of silence still reach the service, and the session ends with None and no
    // text.
    feed(QByteArray(16000, '\0'));
    ASSERT_TRUE(recognizer.start(screen));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(ends, QList<SpeechError> { SpeechError::None });
    ASSERT_EQ(service.heard().size(), 1);
    EXPECT_LT(service.heard().at(0).rms, FakeSpeechService::kSilenceRms);
}

TEST_F(SpeechRecognizerTest, FailuresShowInTheDialogAndEndAfterClose)
{
    struct Case
    {
        const char* label;
        FakeServerReply reply;
        SpeechError error;
    };
    const QList<Case> cases {
        { "server error", FakeServerReply::json("{}", 500), SpeechError::Server },
        { "not json", FakeServerReply::json("<html/>"), SpeechError::BadResponse },
        { "no text", FakeServerReply::json(R"({"words":[]})"), SpeechError::BadResponse },
    };
    // Each failure first shows its message in the dialog and calls ends only when the close button
    // is tapped.
    for (const Case& c : cases) {
        server.clearRoutes();
        server.route("POST", SpeechRecognizer::kServicePath, c.reply);
        ends.clear();
        ASSERT_TRUE(recognizer.start(screen)) << c.label;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return recognizer.state() == SpeechRecognizer::State::ShowingError; }, 5000))
            << c.label;
        // Checked while the error is still on screen, so ends must still be empty here.
        EXPECT_TRUE(ends.isEmpty()) << "the error is shown first";
        ASSERT_NE(recognizer.dialog(), nullptr);
        EXPECT_EQ(recognizer.dialog()->message(), SpeechRecognizer::messageFor(c.error));
        ScreenDriver driver(&window);
        ASSERT_TRUE(driver.tap(QStringLiteral("关闭")).ok) << c.label;
        ASSERT_EQ(ends, QList<SpeechError> { c.error }) << c.label;
        EXPECT_TRUE(texts.isEmpty());
    }
}

TEST_F(SpeechRecognizerTest, AnUnreachableServiceIsANetworkFailure)
{
    const quint16 port = server.port();
    // The port was just freed, so a connection to it is refused.
    server.close();
    recognizer.setSettings({ QUrl(QStringLiteral("http://127.0.0.1:%1/speech/index.htm").arg(port)),
        QStringLiteral("app-123"), 5000 });
    ASSERT_TRUE(recognizer.start(screen));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return recognizer.state() == SpeechRecognizer::State::ShowingError; }, 5000));
    // Cancelling while the network error is shown ends with Cancelled, not with the error.
    recognizer.cancel();
    EXPECT_EQ(ends, QList<SpeechError> { SpeechError::Cancelled });
}

TEST_F(SpeechRecognizerTest, CancelWhileListeningSendsNothing)
{
    int chunks = 0;
    // QPointer becomes null when the input is destroyed, which shows the recognizer released it.
    QPointer<SpeechAudioInput> input;
    recognizer.setAudioInputFactory([&](QObject* parent) {
        input = new BufferSpeechAudioInput(BufferSpeechAudioInput::tone(3000), 20, parent);
        QObject::connect(input, &SpeechAudioInput::pcm, parent, [&] { ++chunks; });
        return input.data();
    });
    ASSERT_TRUE(recognizer.start(screen));
    // Waits for at least five chunks, so the session is really listening before the cancel tap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chunks >= 5; }, 3000));
    ScreenDriver driver(&window);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")).ok);
    EXPECT_EQ(ends, QList<SpeechError> { SpeechError::Cancelled });
    // The microphone is let go: no more sound comes to be sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return input.isNull(); }, 3000));
    // Any post from the cancelled session would have been answered before this later request, so a
    // count of one proves nothing was sent.
    ASSERT_TRUE(waitForALaterReplyFrom(server.origin()));
    EXPECT_EQ(server.requestCount(), 1) << "only the later request";
    EXPECT_EQ(recognizer.dialog(), nullptr);
}

TEST_F(SpeechRecognizerTest, DoneSendsWhatWasSaidSoFar)
{
    int chunks = 0;
    recognizer.setAudioInputFactory([&](QObject* parent) {
        // Five seconds of tone, 250 frames. Tapping done early must send only what was heard so
        // far.
        auto* input = new BufferSpeechAudioInput(BufferSpeechAudioInput::tone(5000), 5, parent);
        QObject::connect(input, &SpeechAudioInput::pcm, parent, [&] { ++chunks; });
        return input;
    });
    ASSERT_TRUE(recognizer.start(screen));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chunks >= 10; }, 3000));
    ScreenDriver driver(&window);
    ASSERT_TRUE(driver.tap(QStringLiteral("说完了")).ok);
    // Done moves to Recognising at once, before any reply arrives.
    EXPECT_EQ(recognizer.state(), SpeechRecognizer::State::Recognising);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(texts.size(), 1);
    ASSERT_EQ(service.heard().size(), 1);
    EXPECT_LT(service.heard().at(0).frameCount, 250) << "not the whole five seconds";
}

TEST_F(SpeechRecognizerTest, NoStartWithoutAServiceOrASource)
{
    SpeechRecognizer unset;
    // Settings with an empty service URL. start must refuse before opening any input.
    unset.setSettings({ QUrl(), QStringLiteral("app-123") });
    unset.setAudioInputFactory(
        [](QObject* parent) { return new BufferSpeechAudioInput(QByteArray(), 0, parent); });
    EXPECT_FALSE(unset.start(screen)) << "no recognition URL";

    struct DeadMicrophone final : SpeechAudioInput
    {
        using SpeechAudioInput::SpeechAudioInput;
        // A microphone that refuses to start makes start fail with no dialog shown and no end
        // reported.
        bool start() override { return false; }
        void stop() override { }
    };
    recognizer.setAudioInputFactory([](QObject* parent) { return new DeadMicrophone(parent); });
    EXPECT_FALSE(recognizer.start(screen));
    EXPECT_EQ(recognizer.dialog(), nullptr) << "nothing shown";
    EXPECT_TRUE(ends.isEmpty()) << "a start that failed never ends";
}

TEST_F(SpeechRecognizerTest, AScreenThatGoesMidRecognitionHearsNothing)
{
    FakeServerReply slow = FakeServerReply::json(R"({"text":"迟到"})");
    slow.delayMs = 300;
    server.clearRoutes();
    int answered = 0;
    // Counts the posts that reach the server, so the test can destroy the owner while the reply is
    // still pending.
    server.route("POST", SpeechRecognizer::kServicePath, [&](const FakeServerRequest&) {
        ++answered;
        return slow;
    });
    auto owner = std::make_unique<QObject>();
    attach(owner.get());
    ASSERT_TRUE(recognizer.start(screen));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return recognizer.state() == SpeechRecognizer::State::Recognising; }, 3000));
    // The sound has reached the service, whose answer takes 300 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered == 1; }, 3000));
    // Destroying the owner mid-recognition closes the dialog and returns to Idle straight away.
    owner.reset();
    EXPECT_EQ(recognizer.state(), SpeechRecognizer::State::Idle) << "the dialog goes with it";
    // A later post is answered after that answer.
    ASSERT_TRUE(waitForALaterReply(recognizer.settings().serviceUrl, "POST"));
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_TRUE(ends.isEmpty());
    EXPECT_EQ(recognizer.receiverOwner(), nullptr);
}

TEST_F(SpeechRecognizerTest, AResultArrivingAfterTheRecognizerIsGoneIsDropped)
{
    FakeServerReply slow = FakeServerReply::json(R"({"text":"迟到"})");
    slow.delayMs = 200;
    server.clearRoutes();
    server.route("POST", SpeechRecognizer::kServicePath, slow);
    auto doomed = std::make_unique<SpeechRecognizer>();
    doomed->setSettings(recognizer.settings());
    doomed->setAudioInputFactory([](QObject* parent) {
        return new BufferSpeechAudioInput(BufferSpeechAudioInput::tone(400), 0, parent);
    });
    QStringList late;
    // Only a text callback is set. The end callback is left empty.
    doomed->setReceiver(screen, { [&](const QString& t) { late.append(t); }, {} });
    ASSERT_TRUE(doomed->start(screen));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return doomed->state() == SpeechRecognizer::State::Recognising; }, 3000));
    // The sound has reached the service, whose answer takes 200 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 3000));
    const QUrl service = doomed->settings().serviceUrl;
    // The recognizer is destroyed while the server is still holding its 200 ms reply. The service
    // URL was read before, because the recognizer can't be asked afterwards.
    doomed.reset();
    ASSERT_TRUE(waitForALaterReply(service, "POST"));
    EXPECT_TRUE(late.isEmpty());
}

TEST(SpeechWorker, ReadsTheReplyJson)
{
    // A 200 reply with a string text is a result, and an empty string is still no error. A
    // non-string text is BadResponse, and any non-200 status is Server even when a text is
    // present.
    EXPECT_EQ(SpeechWorker::readReply(200, R"({"text":"你好"})").text, QStringLiteral("你好"));
    EXPECT_EQ(SpeechWorker::readReply(200, R"({"text":""})").error, SpeechError::None);
    EXPECT_EQ(SpeechWorker::readReply(200, R"({"text":3})").error, SpeechError::BadResponse);
    EXPECT_EQ(SpeechWorker::readReply(403, R"({"text":"x"})").error, SpeechError::Server);
}

} // namespace
