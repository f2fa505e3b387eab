#pragma once

#include "platform/xmpp/Jid.h"
#include "platform/xmpp/Sasl.h"
#include "platform/xmpp/XmlStreamParser.h"
#include "platform/xmpp/XmppLiveness.h"
#include "platform/xmpp/XmppMessage.h"
#include "platform/xmpp/XmppPresence.h"
#include "platform/xmpp/XmppStreamError.h"
#include "platform/xmpp/XmppStreamManagement.h"
#include "platform/xmpp/XmppStreamSettings.h"
#include "platform/xmpp/XmppTimer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QSslSocket;

// One client-to-server chat stream over TCP: stream header, STARTTLS (required: the
// client never authenticates in clear), SASL, stream restarts, resource binding,
// session, initial presence, then stanzas both ways. Runs on the main thread and never
// blocks; every report is a signal, emitted on the main thread.
//
//   Disconnected -> Connecting -> Negotiating -> Ready -> Closing -> Disconnected
//
// A failure at any point emits errorOccurred() and then disconnected(); a close the
// app asked for emits only disconnected() with kind None.
//
// A message sent is not lost with a dead link: with stream management the stream
// asks the server for an ack shortly after a message (once for a burst), answers the
// server's asks, and after a lost connection resumes the session, sending again what
// the server never acknowledged (the server does the same). Where resumption fails,
// and without stream management (then a ping confirms what went before it), the new
// session sends again the unconfirmed messages with their ids; a message the server
// refused (an error for its id) is not sent again. A message that goes again carries
// the time it was first sent (a delay stamp), so a receiver that has it can tell the
// copy. An ask that goes unanswered ends the connection, so the reconnection starts;
// an idle link is asked now and then.
//
// What arrives is acknowledged to the server once handled: a listener that cannot
// keep a stanza yet holds it (holdCurrentStanza()), and the server keeps it, and all
// after it, until it is released.
class XmppStream final : public QObject
{
    Q_OBJECT

public:
    enum class State { Disconnected, Connecting, Negotiating, Ready, Closing };
    Q_ENUM(State)

    explicit XmppStream(QObject* parent = nullptr);
    ~XmppStream() override;

    void setSettings(const XmppStreamSettings& settings);
    [[nodiscard]] const XmppStreamSettings& settings() const { return m_settings; }

    // Starts connecting. True when started, or when already connecting or connected;
    // false when the settings cannot work (no valid address, password or CA file).
    [[nodiscard]] bool connectToServer();
    // Ends the stream cleanly: an unavailable presence (when ready), the closing tag,
    // and the TCP close once everything queued has been written.
    void disconnectFromServer();
    // Drops the connection at once, sending nothing more.
    void abort();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isReady() const { return m_state == State::Ready; }
    [[nodiscard]] bool isSecure() const { return m_secure; }
    // The full address the server bound; invalid until ready.
    [[nodiscard]] const Jid& boundJid() const { return m_boundJid; }
    // Sent stanzas the server has not confirmed yet (with stream management every
    // stanza, else the messages worth sending again).
    [[nodiscard]] qsizetype unconfirmedCount() const { return m_sm.pending(); }

    // Sending works only when ready and for stanzas within maxOutgoingStanzaBytes;
    // false (or an empty id) otherwise.
    [[nodiscard]] bool send(const XmlElement& stanza);
    // Gives the message a new id when it has none and answers the id sent.
    [[nodiscard]] QString sendMessage(XmppMessage message);
    // Sends a message that went out before (in an earlier run of the app) and was never
    // confirmed: under its own id, stamped with `sentAt` (when it was first sent, on
    // this device's clock). True without sending when this stream keeps that message
    // already (it goes again by itself).
    [[nodiscard]] bool sendAgain(const XmppMessage& message, const QDateTime& sentAt);
    [[nodiscard]] bool sendPresence(const XmppPresence& presence);

    // While messageReceived() (or another report of a received stanza) runs: the stanza
    // is not handled yet, so neither it nor any after it is acknowledged to the server
    // until releaseStanza(). Answers its mark; 0 (nothing held) outside a report or
    // without stream management.
    [[nodiscard]] quint64 holdCurrentStanza();
    // The held stanza is handled now; a mark of an earlier session is let be.
    void releaseStanza(quint64 mark);

    [[nodiscard]] static QString generateId();
    /// Loads and sets up the TLS library (Qt's backend plugin and OpenSSL, about 15 ms)
    /// on a pooled thread, and reads `caFile`'s authorities there, so the first
    /// connectToServer() with that file does none of it on the caller's.
    static void loadTlsInBackground(const QString& caFile = {});

signals:
    void stateChanged(XmppStream::State state);
    void connected(); // TCP up and the server's stream opened
    void secured(); // TLS up, the server's certificate verified
    void authenticated(); // authenticated, bound, session started, initial presence sent
    void resumed(); // ready again on the previous session (no presence sent: it kept it)
    void disconnected(const XmppStreamError& reason);
    void errorOccurred(const XmppStreamError& error);
    void messageReceived(const XmppMessage& message);
    // Sent messages (by id) the server confirmed or refused for good: none goes again.
    void messagesSettled(const QStringList& ids);
    void presenceReceived(const XmppPresence& presence);
    void iqReceived(const XmlElement& iq); // requests are already answered

private:
    enum class Phase {
        Idle,
        Connecting,
        StreamHeader,
        Features,
        TlsProceed,
        TlsHandshake,
        Sasl,
        Bind,
        Session,
        Resume,
        Ready,
    };

    void setState(State state);
    void attachSocket();
    void releaseSocket();
    bool writeRaw(const QByteArray& bytes);
    void sendStreamHeader();
    void restartStream();

    void onSocketConnected();
    void onSocketReadyRead();
    void onSocketError();
    void onSocketEncrypted();

    void handleEvents(std::vector<XmlStreamParser::Event> events);
    void onStreamOpened(const XmlElement& root);
    void onStanza(const XmlElement& stanza);
    void onFeatures(const XmlElement& features);
    void onTlsElement(const XmlElement& element);
    void onSaslElement(const XmlElement& element);
    void onNegotiationIq(const XmlElement& iq);
    void onReadyStanza(const XmlElement& stanza);
    void onStreamManagement(const XmlElement& element);
    void startBinding();
    void becomeResumed(const XmlElement& answer);
    // Timers on, state Ready, then `announce` (authenticated or resumed); an ack is asked
    // for when something went out again.
    void announceReady(void (XmppStream::*announce)(), bool askForAck);
    // Writes a stanza, keeping it until the server confirms it.
    bool writeStanza(const XmlElement& stanza);
    void keep(const XmlElement& stanza, const QByteArray& bytes);
    // The message with a delay stamp of `sentAt` (this device's clock) on the server's clock.
    [[nodiscard]] XmlElement stamped(const XmlElement& stanza, const QDateTime& sentAt) const;
    void reportSettled();
    // Takes the count in an <a/> or a <resumed/>; false, the stream ended saying what was
    // wrong, when it is missing, no number or more than was sent.
    [[nodiscard]] bool takeHandledCount(const XmlElement& element, bool resuming);
    // Asks the server whether it is there (an ack request, or a ping); the connection
    // is given up when no answer comes within `timeoutMs`.
    void askServer(int timeoutMs);
    // A message went out: the server is asked after ackAskDelayMs, once for all sent
    // meanwhile, so its answer does not come between a message and the reply to it.
    void askSoon();
    void onServerAnswered();
    void onServerSilent();
    void sendAck();
    void answerIq(const XmlElement& iq);
    void becomeReady();
    void onServerClosedStream();
    void onKeepAlive();

    // Reports the error, closes the stream (sending a stream error with
    // `ownCondition` when we are the one refusing), and finishes.
    void failAndClose(const XmppStreamError& error, const QString& ownCondition = {});
    void finish(const XmppStreamError& reason);

    XmppStreamSettings m_settings;
    State m_state = State::Disconnected;
    Phase m_phase = Phase::Idle;
    QPointer<QSslSocket> m_socket;
    std::unique_ptr<XmlStreamParser> m_parser;
    std::unique_ptr<Sasl> m_sasl;
    // Bumped whenever the parser is reset or the stream finishes, so events parsed
    // for an earlier stream are dropped.
    quint64 m_epoch = 0;
    bool m_secure = false;
    bool m_authenticated = false;
    bool m_streamOpenedOnce = false;
    bool m_closingTagSent = false;
    bool m_sessionRequired = false;
    bool m_featuresHaveBind = false;
    bool m_smOffered = false;
    XmppStreamManagement m_sm;
    Jid m_smJid; // whose messages m_sm keeps
    Jid m_resumeJid; // the address the resumable session was bound to
    XmppLiveness m_liveness;
    QString m_bindId;
    QString m_sessionId;
    Jid m_boundJid;
    QStringList m_tlsErrors;
    QTimer m_readyTimer;
    QTimer m_keepAliveTimer;
    QTimer m_closeTimer;
    XmppTimer m_askTimer;
    QElapsedTimer m_sinceWrite;
};
