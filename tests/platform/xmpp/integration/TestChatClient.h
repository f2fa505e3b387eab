#pragma once

#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppStream.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class ProsodyServer;

// One of our own clients logged in to the test server, recording everything its
// stream reports (with the time since the client was made) so a test can wait for it.
class TestChatClient final : public QObject
{
    Q_OBJECT

public:
    TestChatClient(const ProsodyServer& server, const QString& user, const QString& password);

    [[nodiscard]] XmppStream& stream() { return m_stream; }
    [[nodiscard]] XmppReconnect& reconnect() { return *m_reconnect; }
    [[nodiscard]] QString fullJid() const { return m_stream.settings().jid.toString(); }
    void changeSettings(const std::function<void(XmppStreamSettings&)>& change);

    // Connects and waits (bounded) until the stream is ready.
    [[nodiscard]] bool connectAndWait(int timeoutMs = 10000);
    [[nodiscard]] bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);
    // Sends a chat message with a body, the active state and a receipt request.
    QString sendChat(const QString& to, const QString& body);

    // Messages received so far that satisfy `match`.
    [[nodiscard]] std::vector<XmppMessage> messagesWhere(
        const std::function<bool(const XmppMessage&)>& match) const;

    std::vector<XmppMessage> messages;
    std::vector<XmppStreamError> errors;
    std::vector<XmppStreamError> disconnects;
    std::vector<qint64> readyTimesMs;
    std::vector<qint64> disconnectTimesMs;
    std::vector<qint64> attemptTimesMs;

private:
    XmppStream m_stream;
    std::unique_ptr<XmppReconnect> m_reconnect;
    QElapsedTimer m_clock;
};
