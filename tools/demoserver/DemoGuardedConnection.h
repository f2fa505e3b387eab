#pragma once

#include "platform/kit/Timer.h"
#include "tools/demoserver/DemoBodyBudget.h"
#include "tools/demoserver/DemoGuardLimits.h"
#include "tools/demoserver/DemoHandedSocket.h"
#include "tools/demoserver/DemoRequestFraming.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class DemoClientSocket;

// One client connection behind the guard. Its bytes are framed (DemoRequestFraming) and
// the HTTP server reads only what that hands on, from a DemoHandedSocket; the server's
// answers go back through here. One request at a time: the next is read once the last
// is answered and its answer has gone out, so the server holds one request and one
// answer at most, in order. Waits on the client are timed (DemoGuardLimits): a head
// that does not end, or a body that stalls or takes too long in all, is answered 408;
// an idle connection is closed. A refusal is answered, logged, and the connection
// closed. A client that stops sending still gets the answer to what it sent, except an
// answer made only for a client still there (an upload's, once its picture is worked):
// to that, it is gone (clientPresent()). Should the server read a request otherwise than
// it was handed (answer before it is whole, or leave some of it unread), the connection
// is cut: what the server saw is not what the guard checked.
class DemoGuardedConnection final : public QObject, private DemoHandedSocket::Link
{
    Q_OBJECT

public:
    using Log = std::function<void(const QByteArray& line)>;

    /// Takes `descriptor`, a connected TCP socket; its bodies take from `budget`.
    DemoGuardedConnection(qintptr descriptor, const DemoGuardLimits& limits,
        std::shared_ptr<DemoBodyBudget> budget, Log log, QObject* parent);
    ~DemoGuardedConnection() override;

    /// The socket the HTTP server is to read.
    [[nodiscard]] DemoHandedSocket* handed() const { return m_handed; }
    /// Whether the connection has no request under way past its head: one to drop first
    /// when room is wanted.
    [[nodiscard]] bool beforeRequest() const;
    /// Closes the connection now.
    void drop();

signals:
    /// `bytes` more were read from the client.
    void took(qint64 bytes);
    /// The client's connection is closed (once); the object goes soon after.
    void closed();

private:
    // What the connection waits for, each with its own time limit.
    enum class Phase { Waiting, Head, Body, Answering, Closing };

    void readClient();
    void drain();
    void frame();
    void clientEnded();
    void followFraming(bool moved);
    void requestHanded();
    void misread(const char* how);
    void answerMoved();
    void clientTook();
    void wait(Phase phase, int ms);
    void pastDeadline();
    void refuse(int status);
    void close();
    void finish();

    void serverWrote(QByteArrayView bytes) override;
    void serverClosed() override;
    void serverAnswersLater() override;
    [[nodiscard]] qint64 unsentBytes() const override;
    [[nodiscard]] bool clientPresent() override;

    DemoClientSocket* m_client;
    QPointer<DemoHandedSocket> m_handed;
    DemoGuardLimits m_limits;
    DemoRequestFraming m_framing;
    Log m_log;
    Timer m_deadline;
    Timer m_bodyDeadline; // the body's time in all
    QByteArray m_unread; // read from the client, not framed yet
    qsizetype m_unreadAt = 0;
    Phase m_phase = Phase::Waiting;
    bool m_framingNow = false;
    bool m_answerLater = false;
    bool m_whole = false; // a whole request is with the server, its answer not all out
    bool m_refused = false;
    bool m_finished = false;
};
