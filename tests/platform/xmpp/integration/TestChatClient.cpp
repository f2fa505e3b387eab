/*
 * Builds a client wired to the test server and turns its asynchronous stream into plain recorded
 * state: each received message, error, disconnect, authentication and reconnect attempt is
 * appended to a public vector, with times taken from a clock started at construction. Tests then
 * call waitFor, which runs the event loop until a condition over those vectors holds, and read the
 * vectors directly afterwards.
 */
#include "TestChatClient.h"

#include "support/ProsodyServer.h"

#include <QTest>

TestChatClient::TestChatClient(
    const ProsodyServer& server, const QString& user, const QString& password)
{
    // Started first so that every recorded time shares one origin.
    m_clock.start();
    XmppStreamSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = server.port();
    // Every client binds the fixed resource that the tests' expected full JIDs rely on.
    settings.jid = Jid::fromParts(user, server.domain(), QStringLiteral("iPhoneClient"));
    settings.password = password;
    settings.caFile = server.caFile();
    m_stream.setSettings(settings);
    m_reconnect = std::make_unique<XmppReconnect>(&m_stream);

    connect(&m_stream, &XmppStream::messageReceived, this,
        [this](const XmppMessage& message) { messages.push_back(message); });
    connect(&m_stream, &XmppStream::errorOccurred, this,
        [this](const XmppStreamError& error) { errors.push_back(error); });
    connect(&m_stream, &XmppStream::disconnected, this, [this](const XmppStreamError& reason) {
        disconnects.push_back(reason);
        disconnectTimesMs.push_back(m_clock.elapsed());
    });
    // readyTimesMs grows once per successful authentication, and connectAndWait and the reconnect
    // tests count those entries.
    connect(&m_stream, &XmppStream::authenticated, this,
        [this] { readyTimesMs.push_back(m_clock.elapsed()); });
    connect(m_reconnect.get(), &XmppReconnect::attempting, this,
        [this](int) { attemptTimesMs.push_back(m_clock.elapsed()); });
}

void TestChatClient::changeSettings(const std::function<void(XmppStreamSettings&)>& change)
{
    XmppStreamSettings settings = m_stream.settings();
    change(settings);
    m_stream.setSettings(settings);
}

bool TestChatClient::connectAndWait(int timeoutMs)
{
    // Comparing against the size before this call lets a later connect on the same client wait for
    // its own ready, not an earlier one.
    const size_t before = readyTimesMs.size();
    if (!m_stream.connectToServer())
        return false;
    // Stops on either a new ready or any disconnect, then checks isReady, so a failure returns
    // false instead of waiting out the full timeout.
    return waitFor([&] { return readyTimesMs.size() > before || !disconnects.empty(); }, timeoutMs)
        && m_stream.isReady();
}

bool TestChatClient::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // Checks once first, so a condition that already holds returns without running the event loop.
    return condition() || QTest::qWaitFor(condition, timeoutMs);
}

QString TestChatClient::sendChat(const QString& to, const QString& body)
{
    XmppMessage message;
    message.type = QStringLiteral("chat");
    message.from = m_stream.boundJid().toString();
    message.to = to;
    message.body = body;
    message.chatState = XmppChatState::Active;
    message.receiptRequested = true;
    return m_stream.sendMessage(message);
}

std::vector<XmppMessage> TestChatClient::messagesWhere(
    const std::function<bool(const XmppMessage&)>& match) const
{
    // Returns copies, so the results stay valid while the messages vector keeps growing.
    std::vector<XmppMessage> result;
    for (const XmppMessage& message : messages) {
        if (match(message))
            result.push_back(message);
    }
    return result;
}
