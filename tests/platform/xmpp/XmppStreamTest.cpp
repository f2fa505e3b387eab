/*
 * Drives XmppStream against ScriptedXmppServer, a local server whose every byte the test sends by
 * hand, and checks what the stream writes and what it reports through errorOccurred, disconnected
 * and connected. SetUp points the settings at the server and records each signal into vectors;
 * openStream connects and answers the client's header, after which a test sends features, stream
 * errors or bad input. Both ends share one event loop, so tests wait with qWaitFor rather than
 * blocking. Table-driven tests reuse the server, calling forgetClient before each case and
 * clearing the recorded vectors.
 */
#include "platform/xmpp/XmppStream.h"

#include "ScriptedXmppServer.h"

#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using StreamErrorKind = XmppStreamError::Kind;

// A stream pointed at the scripted server, recording what it reports.
class XmppStreamTest : public testing::Test
{
protected:
    void SetUp() override
    {
        XmppStreamSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = server.port();
        settings.jid = Jid::fromString(QStringLiteral("1001@localhost/iPhoneClient"));
        settings.password = QStringLiteral("secret");
        // Short, so the close-timeout test finishes well inside its 2000 ms wait.
        settings.closeTimeoutMs = 300;
        stream.setSettings(settings);
        QObject::connect(&stream, &XmppStream::errorOccurred, &stream,
            [this](const XmppStreamError& error) { errors.push_back(error); });
        QObject::connect(&stream, &XmppStream::disconnected, &stream,
            [this](const XmppStreamError& reason) { disconnects.push_back(reason); });
        QObject::connect(&stream, &XmppStream::connected, &stream, [this] { ++connectedCount; });
    }

    // Connects and answers the client's stream header with ours.
    void openStream()
    {
        ASSERT_TRUE(stream.connectToServer());
        ASSERT_TRUE(server.waitForClient());
        ASSERT_TRUE(server.waitForReceived("<stream:stream"));
        // The header must name the domain of the JID 1001@localhost/iPhoneClient.
        EXPECT_TRUE(server.received().contains("to='localhost'"));
        server.send(ScriptedXmppServer::header());
    }

    bool waitForDisconnect(int timeoutMs = 5000)
    {
        // qWaitFor keeps the event loop running, so socket data and signals arrive while waiting.
        return QTest::qWaitFor([&] { return !disconnects.empty(); }, timeoutMs);
    }

    ScriptedXmppServer server;
    XmppStream stream;
    std::vector<XmppStreamError> errors;
    std::vector<XmppStreamError> disconnects;
    int connectedCount = 0;
};

} // namespace

TEST_F(XmppStreamTest, NeverAuthenticatesWithoutEncryption)
{
    openStream();
    // Login is offered with no starttls: the stream must stop with TlsUnavailable, send no auth
    // and never write the password.
    server.send(ScriptedXmppServer::features(
        "<mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>PLAIN</mechanism>"
        "<mechanism>SCRAM-SHA-1</mechanism></mechanisms>"));
    ASSERT_TRUE(waitForDisconnect());
    // connected counts once even though the stream then fails: it comes with the server's header,
    // before encryption or login.
    EXPECT_EQ(connectedCount, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, StreamErrorKind::TlsUnavailable);
    EXPECT_EQ(disconnects[0].kind, StreamErrorKind::TlsUnavailable);
    EXPECT_FALSE(disconnects[0].allowsReconnect());
    ASSERT_TRUE(server.waitForReceived("</stream:stream>"));
    EXPECT_FALSE(server.received().contains("<auth"));
    EXPECT_FALSE(server.received().contains("secret"));
    EXPECT_EQ(stream.state(), XmppStream::State::Disconnected);
}

TEST_F(XmppStreamTest, AsksForEncryptionFirst)
{
    openStream();
    server.send(ScriptedXmppServer::features(
        "<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/></starttls>"
        "<mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><mechanism>PLAIN</mechanism>"
        "</mechanisms>"));
    // starttls is asked for before any auth, even though PLAIN is offered; a TLS failure then ends
    // with TlsFailed and no auth.
    ASSERT_TRUE(server.waitForReceived("<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>"));
    server.send("<failure xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
    ASSERT_TRUE(waitForDisconnect());
    EXPECT_EQ(disconnects[0].kind, StreamErrorKind::TlsFailed);
    EXPECT_FALSE(server.received().contains("<auth"));
}

TEST_F(XmppStreamTest, ReportsStreamErrorsAndClosesCleanly)
{
    struct Case
    {
        QByteArray condition;
        bool reconnect;
    };
    // conflict and not-authorized forbid a reconnect; system-shutdown and policy-violation allow
    // one.
    const Case cases[] = { { "conflict", false }, { "system-shutdown", true },
        { "policy-violation", true }, { "not-authorized", false } };
    for (const Case& c : cases) {
        errors.clear();
        disconnects.clear();
        server.forgetClient();
        openStream();
        // The text holds an escaped ampersand to check it arrives decoded as "why & how".
        server.send("<stream:error><" + c.condition
            + " xmlns='urn:ietf:params:xml:ns:xmpp-streams'/>"
              "<text xmlns='urn:ietf:params:xml:ns:xmpp-streams'>why &amp; how</text>"
              "</stream:error>");
        ASSERT_TRUE(waitForDisconnect()) << c.condition.constData();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].kind, StreamErrorKind::StreamError);
        EXPECT_EQ(errors[0].condition, QString::fromLatin1(c.condition));
        EXPECT_EQ(errors[0].text, "why & how");
        EXPECT_EQ(disconnects[0].allowsReconnect(), c.reconnect) << c.condition.constData();
        // Even after the server's error the client sends its closing tag and closes the socket.
        EXPECT_TRUE(server.waitForReceived("</stream:stream>"));
        EXPECT_TRUE(server.waitForClientClosed());
    }
}

TEST_F(XmppStreamTest, AnswersBadInputWithAStreamError)
{
    struct Case
    {
        QByteArray input;
        QString condition;
    };
    // An unclosed body is not-well-formed; an entity reference or a comment is restricted-xml; a
    // 300 KiB body or 200 nested elements is policy-violation.
    const Case cases[] = {
        { "<message><body></message>", "not-well-formed" },
        { "<message><body>&xxe;</body></message>", "restricted-xml" },
        { "<!-- comment -->", "restricted-xml" },
        { "<message><body>" + QByteArray(300 * 1024, 'a') + "</body></message>",
            "policy-violation" },
        { QByteArray("<a>").repeated(200), "policy-violation" },
    };
    for (const Case& c : cases) {
        errors.clear();
        disconnects.clear();
        server.forgetClient();
        openStream();
        server.send(c.input);
        ASSERT_TRUE(waitForDisconnect()) << c.condition.toStdString();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].kind, StreamErrorKind::ProtocolError);
        EXPECT_EQ(errors[0].condition, c.condition);
        // The client writes its stream error followed directly by the closing tag; on failure the
        // last 200 bytes received are printed.
        EXPECT_TRUE(server.waitForReceived("<stream:error><" + c.condition.toLatin1()
            + " xmlns='urn:ietf:params:xml:ns:xmpp-streams'/>"
              "</stream:error></stream:stream>"))
            << server.received().right(200).constData();
        EXPECT_TRUE(server.waitForClientClosed());
    }
}

TEST_F(XmppStreamTest, RefusesAStreamThatIsNotAChatStream)
{
    ASSERT_TRUE(stream.connectToServer());
    ASSERT_TRUE(server.waitForReceived("<stream:stream"));
    // A root element outside the stream namespace is refused with invalid-namespace, before
    // connected is ever emitted.
    server.send("<?xml version='1.0'?><html xmlns='http://www.w3.org/1999/xhtml'>");
    ASSERT_TRUE(waitForDisconnect());
    EXPECT_EQ(disconnects[0].condition, "invalid-namespace");
    EXPECT_EQ(connectedCount, 0);
}

TEST_F(XmppStreamTest, IgnoresUnknownElementsBeforeTheFeatures)
{
    openStream();
    // An unknown element before the features is skipped, and starttls still follows the features.
    server.send("<whatever xmlns='urn:example:unknown'><x/></whatever>");
    server.send(
        ScriptedXmppServer::features("<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>"));
    EXPECT_TRUE(server.waitForReceived("<starttls"));
    EXPECT_TRUE(disconnects.empty());
    stream.abort();
}

TEST_F(XmppStreamTest, AnswersTheServersClosingTag)
{
    openStream();
    // A server's closing tag counts as ConnectionLost, allows a reconnect, and is answered with
    // the client's own closing tag.
    server.send("</stream:stream>");
    ASSERT_TRUE(waitForDisconnect());
    EXPECT_EQ(disconnects[0].kind, StreamErrorKind::ConnectionLost);
    EXPECT_TRUE(disconnects[0].allowsReconnect());
    EXPECT_TRUE(server.waitForReceived("</stream:stream>"));
}

TEST_F(XmppStreamTest, NoticesALostConnection)
{
    openStream();
    // Waiting for connected makes the drop come after the header exchange.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectedCount == 1; }, 5000));
    server.closeClient();
    ASSERT_TRUE(waitForDisconnect());
    EXPECT_EQ(disconnects[0].kind, StreamErrorKind::ConnectionLost);
}

TEST_F(XmppStreamTest, ClosingDuringNegotiationSendsTheClosingTag)
{
    openStream();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectedCount == 1; }, 5000));
    // Closing is entered at once; no unavailable presence is sent because the stream never became
    // ready.
    stream.disconnectFromServer();
    EXPECT_EQ(stream.state(), XmppStream::State::Closing);
    ASSERT_TRUE(server.waitForReceived("</stream:stream>"));
    EXPECT_FALSE(server.received().contains("unavailable")); // no presence before ready
    server.send("</stream:stream>");
    ASSERT_TRUE(waitForDisconnect());
    // Kind None marks a close the app asked for, and no error is reported.
    EXPECT_EQ(disconnects[0].kind, StreamErrorKind::None);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(server.waitForClientClosed());
}

TEST_F(XmppStreamTest, ClosingGivesUpWaitingForTheServer)
{
    openStream();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectedCount == 1; }, 5000));
    stream.disconnectFromServer();
    // The server never answers the closing tag, so the stream gives up after closeTimeoutMs and
    // closes the socket itself.
    ASSERT_TRUE(waitForDisconnect(2000)); // closeTimeoutMs is 300
    EXPECT_EQ(disconnects[0].kind, StreamErrorKind::None);
    EXPECT_TRUE(server.waitForClientClosed());
}

TEST_F(XmppStreamTest, TimesOutWhenTheServerSaysNothing)
{
    XmppStreamSettings settings = stream.settings();
    // The server accepts the socket but the test never sends a header, so after 300 ms the stream
    // stops with Timeout.
    settings.readyTimeoutMs = 300;
    stream.setSettings(settings);
    ASSERT_TRUE(stream.connectToServer());
    ASSERT_TRUE(waitForDisconnect(3000));
    EXPECT_EQ(disconnects[0].kind, StreamErrorKind::Timeout);
    EXPECT_TRUE(disconnects[0].allowsReconnect());
}

TEST_F(XmppStreamTest, ReportsARefusedConnection)
{
    // Same free-port trick as above: the port is closed again, so the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    XmppStreamSettings settings = stream.settings();
    settings.port = port;
    stream.setSettings(settings);
    ASSERT_TRUE(stream.connectToServer());
    EXPECT_EQ(stream.state(), XmppStream::State::Connecting);
    // A second call while Connecting returns true and leaves the attempt alone.
    EXPECT_TRUE(stream.connectToServer()); // already connecting: nothing changes
    ASSERT_TRUE(waitForDisconnect());
    EXPECT_EQ(disconnects[0].kind, StreamErrorKind::ConnectionFailed);
    EXPECT_TRUE(disconnects[0].allowsReconnect());
}

TEST_F(XmppStreamTest, RefusesSettingsThatCannotWork)
{
    // Each variant lacks something: a password, a JID, a node in the JID, a readable CA file, or a
    // CA file in PEM form. connectToServer must return false at once, stay Disconnected, and never
    // reach the server.
    const XmppStreamSettings good = stream.settings();
    XmppStreamSettings noPassword = good;
    noPassword.password.clear();
    XmppStreamSettings noAddress = good;
    noAddress.jid = Jid();
    XmppStreamSettings noNode = good;
    noNode.jid = Jid::fromString(QStringLiteral("localhost"));
    XmppStreamSettings missingCa = good;
    missingCa.caFile = QStringLiteral("/nonexistent/ca.pem");
    QTemporaryFile notPem;
    ASSERT_TRUE(notPem.open());
    notPem.write("not a certificate");
    notPem.close();
    XmppStreamSettings badCa = good;
    badCa.caFile = notPem.fileName();
    for (const XmppStreamSettings& settings : { noPassword, noAddress, noNode, missingCa, badCa }) {
        stream.setSettings(settings);
        EXPECT_FALSE(stream.connectToServer());
        EXPECT_EQ(stream.state(), XmppStream::State::Disconnected);
    }
    EXPECT_FALSE(server.hasClient());
}

TEST_F(XmppStreamTest, SendsNothingBeforeItIsReady)
{
    XmppMessage message;
    message.to = QStringLiteral("1002@localhost/iPhoneClient");
    message.body = QStringLiteral("hi");
    // The empty result shows the message was not sent, both before connecting and while
    // negotiating.
    EXPECT_TRUE(stream.sendMessage(message).isEmpty());
    openStream();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connectedCount == 1; }, 5000));
    EXPECT_TRUE(stream.sendMessage(message).isEmpty());
    EXPECT_FALSE(stream.send(message.toElement()));
    EXPECT_FALSE(stream.sendPresence({}));
    // The closing tag travels after anything written before it.
    stream.disconnectFromServer();
    ASSERT_TRUE(server.waitForReceived("</stream:stream>"));
    // Even after the closing tag, no message has reached the server.
    EXPECT_FALSE(server.received().contains("<message"));
    stream.abort();
    EXPECT_EQ(stream.state(), XmppStream::State::Disconnected);
}

TEST_F(XmppStreamTest, SurvivesBeingDeletedFromItsOwnSignal)
{
    // The stream deletes itself from its own connected signal; the QPointer turns null once it is
    // gone.
    auto* doomed = new XmppStream;
    doomed->setSettings(stream.settings());
    QObject::connect(doomed, &XmppStream::connected, doomed, [doomed] { delete doomed; });
    QPointer<XmppStream> watch(doomed);
    ASSERT_TRUE(doomed->connectToServer());
    ASSERT_TRUE(server.waitForReceived("<stream:stream"));
    // The header and a stanza arrive together: the stanza must not reach a dead stream.
    server.send(ScriptedXmppServer::header() + "<stream:features/>");
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 5000));
    // Deleting the stream closes its socket.
    EXPECT_TRUE(server.waitForClientClosed());
}
