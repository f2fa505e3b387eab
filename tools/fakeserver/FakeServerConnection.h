#pragma once

#include "tools/fakeserver/FakeServerReply.h"
#include "tools/fakeserver/FakeServerRequest.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <functional>

// One client connection of the fake server: parses HTTP/1.1 requests (bodies
// by Content-Length), answers them one at a time and keeps the connection
// alive unless the client or the reply asks otherwise.
class FakeServerConnection final : public QObject
{
    Q_OBJECT
public:
    using Responder = std::function<FakeServerReply(const FakeServerRequest&)>;

    FakeServerConnection(QTcpSocket* socket, Responder responder, QObject* parent);

    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;
    static constexpr qsizetype kMaxBodyBytes = 32 * 1024 * 1024;

private:
    void onReadyRead();
    void processBuffer();
    [[nodiscard]] bool parseHead(qsizetype headEnd);
    void answer(const FakeServerRequest& request, const FakeServerReply& reply);
    void send(const FakeServerReply& reply, bool closeAfter);
    void sendBadRequest();
    [[nodiscard]] static QByteArray reasonPhrase(int status);

    QPointer<QTcpSocket> m_socket;
    Responder m_responder;
    QByteArray m_buffer;
    bool m_busy = false;
    // The request being read: head parsed, waiting for the body.
    bool m_haveHead = false;
    FakeServerRequest m_pending;
    qsizetype m_bodyLength = 0;
    bool m_clientWantsClose = false;
};
