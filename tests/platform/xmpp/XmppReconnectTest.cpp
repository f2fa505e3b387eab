/*
 * Checks when XmppReconnect schedules a new connection attempt after an XmppStream disconnects,
 * and how long it waits. FakeTimer stands in for the reconnector's timer: it records every delay
 * it is asked for and runs the callback only when a test calls fire(), so delays are compared by
 * value without waiting. SetUp aims the stream at a loopback port with no listener and hands the
 * fake timer to the reconnector, keeping a raw pointer to it. Tests either really connect and wait
 * for the failure, or emit the stream's signals directly to simulate a drop.
 */
#include "platform/xmpp/XmppReconnect.h"

#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using StreamErrorKind = XmppStreamError::Kind;

// Stands in for time: records what was asked for and fires when the test says so.
class FakeTimer final : public XmppTimer
{
public:
    // A new start replaces any pending callback, while requested keeps every delay in order, so a
    // test can compare the whole sequence, e.g. {2000, 20000, 20000, 20000}.
    void start(int milliseconds, std::function<void()> callback) override
    {
        requested.push_back(milliseconds);
        m_callback = std::move(callback);
    }
    void stop() override { m_callback = nullptr; }
    [[nodiscard]] bool isActive() const override { return m_callback != nullptr; }

    void fire()
    {
        auto callback = std::move(m_callback);
        // A moved-from std::function is valid but unspecified, so clearing it makes isActive()
        // certainly false while the callback runs; a callback that restarts the timer then keeps
        // its new callback.
        m_callback = nullptr;
        // ASSERT_TRUE returns from fire() only and fails the test when nothing was scheduled.
        ASSERT_TRUE(callback);
        callback();
    }

    std::vector<int> requested;

private:
    std::function<void()> m_callback;
};

class XmppReconnectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A loopback port nobody listens on: every attempt fails at once.
        QTcpServer probe;
        // Port 0 lets the system choose a free port; closing the probe afterwards leaves that port
        // with nobody listening, so connections are refused.
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        XmppStreamSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = probe.serverPort();
        probe.close();
        settings.jid = Jid::fromString(QStringLiteral("1001@localhost/iPhoneClient"));
        settings.password = QStringLiteral("secret");
        stream.setSettings(settings);
        auto fake = std::make_unique<FakeTimer>();
        // Ownership moves to the reconnector on the next line, so this pointer is valid only while
        // reconnect lives.
        timer = fake.get();
        reconnect = std::make_unique<XmppReconnect>(&stream, std::move(fake));
    }

    // Waits until the stream's current attempt has failed.
    void waitForFailure()
    {
        // qWaitFor runs the event loop, so the socket error is processed and the stream can reach
        // Disconnected within 5 seconds.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return stream.state() == XmppStream::State::Disconnected; }, 5000));
    }

    XmppStream stream;
    FakeTimer* timer = nullptr;
    // Declared after stream, so it is destroyed before the stream it watches.
    std::unique_ptr<XmppReconnect> reconnect;
};

} // namespace

TEST_F(XmppReconnectTest, FirstTriesAfterTwoSecondsThenEveryTwenty)
{
    EXPECT_EQ(XmppReconnect::kFirstDelayMs, 2000);
    EXPECT_EQ(XmppReconnect::kRetryIntervalMs, 20000);
    ASSERT_TRUE(stream.connectToServer());
    waitForFailure();
    ASSERT_EQ(timer->requested, std::vector<int>({ 2000 }));
    EXPECT_TRUE(reconnect->isScheduled());

    for (int attempt = 1; attempt <= 3; ++attempt) {
        timer->fire();
        // Firing starts the attempt at once, so the stream is Connecting right away and
        // attemptCount climbs 1, 2, 3.
        EXPECT_EQ(stream.state(), XmppStream::State::Connecting);
        EXPECT_EQ(reconnect->attemptCount(), attempt);
        waitForFailure();
    }
    // One 2000 after the first failure, then one 20000 after each of the three failed retries:
    // four delays.
    EXPECT_EQ(timer->requested, std::vector<int>({ 2000, 20000, 20000, 20000 }));
}

TEST_F(XmppReconnectTest, AReadyStreamStartsTheCycleAfresh)
{
    ASSERT_TRUE(stream.connectToServer());
    waitForFailure();
    timer->fire();
    waitForFailure();
    ASSERT_EQ(timer->requested.back(), 20000);
    // As if that attempt had got through, then the connection dropped again.
    emit stream.stateChanged(XmppStream::State::Ready);
    EXPECT_EQ(reconnect->attemptCount(), 0);
    emit stream.disconnected({ StreamErrorKind::ConnectionLost, {}, {} });
    EXPECT_EQ(timer->requested.back(), 2000);
}

TEST_F(XmppReconnectTest, TriesAgainOnlyWhenItCanHelp)
{
    struct Case
    {
        XmppStreamError reason;
        bool scheduled;
    };
    const Case cases[] = {
        { { StreamErrorKind::None, {}, {} }, false }, // the app closed the stream
        { { StreamErrorKind::AuthenticationFailed, QStringLiteral("not-authorized"), {} }, false },
        { { StreamErrorKind::AuthenticationFailed, QStringLiteral("server-not-verified"), {} },
            false },
        { { StreamErrorKind::AuthenticationFailed, QStringLiteral("temporary-auth-failure"), {} },
            true },
        { { StreamErrorKind::StreamError, QStringLiteral("conflict"), {} }, false },
        { { StreamErrorKind::StreamError, QStringLiteral("policy-violation"), {} }, true },
        { { StreamErrorKind::StreamError, QStringLiteral("system-shutdown"), {} }, true },
        { { StreamErrorKind::TlsFailed, {}, {} }, false },
        { { StreamErrorKind::TlsUnavailable, {}, {} }, false },
        { { StreamErrorKind::ConnectionLost, {}, {} }, true },
        { { StreamErrorKind::ConnectionFailed, {}, {} }, true },
        { { StreamErrorKind::Timeout, {}, {} }, true },
        { { StreamErrorKind::ProtocolError, QStringLiteral("policy-violation"), {} }, true },
    };
    for (const Case& c : cases) {
        // Cancelling first makes isScheduled reflect only this case's reason.
        reconnect->cancel();
        emit stream.disconnected(c.reason);
        EXPECT_EQ(reconnect->isScheduled(), c.scheduled) << c.reason.describe().toStdString();
    }
}

TEST_F(XmppReconnectTest, StepsAsideWhenTheAppConnectsOrIsSwitchedOff)
{
    emit stream.disconnected({ StreamErrorKind::ConnectionLost, {}, {} });
    ASSERT_TRUE(reconnect->isScheduled());
    // The app's own connect cancels the pending retry; once that attempt fails, a retry is
    // scheduled again.
    ASSERT_TRUE(stream.connectToServer()); // the app connects by itself
    EXPECT_FALSE(reconnect->isScheduled());
    waitForFailure();
    ASSERT_TRUE(reconnect->isScheduled());

    reconnect->setActive(false);
    EXPECT_FALSE(reconnect->isScheduled());
    emit stream.disconnected({ StreamErrorKind::ConnectionLost, {}, {} });
    EXPECT_FALSE(reconnect->isScheduled());
}

TEST_F(XmppReconnectTest, AttemptsNothingWhileTheStreamIsBusy)
{
    emit stream.disconnected({ StreamErrorKind::ConnectionLost, {}, {} });
    ASSERT_TRUE(stream.connectToServer());
    // The stream is Connecting, so firing starts no attempt and attemptCount stays 0; abort then
    // ends the open attempt.
    emit stream.disconnected({ StreamErrorKind::ConnectionLost, {}, {} }); // a stale report
    timer->fire();
    EXPECT_EQ(reconnect->attemptCount(), 0);
    stream.abort();
}

TEST_F(XmppReconnectTest, StopsWhenTheSettingsCannotWork)
{
    XmppStreamSettings settings = stream.settings();
    settings.password.clear();
    stream.setSettings(settings);
    emit stream.disconnected({ StreamErrorKind::ConnectionLost, {}, {} });
    // With the password cleared the attempt cannot start, so no retry follows and the stream stays
    // Disconnected.
    timer->fire();
    EXPECT_FALSE(reconnect->isScheduled());
    EXPECT_EQ(stream.state(), XmppStream::State::Disconnected);
}

TEST_F(XmppReconnectTest, RealTimerFiresAfterTheDelay)
{
    XmppReconnect real(&stream);
    // Short delays keep the test fast; the fixture's reconnector is switched off so only this one
    // reacts. Two attempts: the first after 50 ms, the second 100 ms after the first fails.
    real.setDelays(50, 100);
    reconnect->setActive(false);
    int attempts = 0;
    QObject::connect(&real, &XmppReconnect::attempting, &real, [&](int) { ++attempts; });
    emit stream.disconnected({ StreamErrorKind::ConnectionLost, {}, {} });
    EXPECT_TRUE(real.isScheduled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return attempts == 2; }, 3000));
    real.setActive(false);
}
