/*
 * Drives one client connection from TCP connect through the stream header, STARTTLS, SASL and a
 * stream restart, then resumption or binding with an optional session, until Ready. Socket bytes
 * go to the XmlStreamParser, and handleEvents dispatches its events by namespace and m_phase.
 * m_state is the coarse public state and m_phase the finer negotiation step. Each stanza written
 * is recorded in m_sm so that unconfirmed ones can go again, and m_liveness asks the server by
 * <r/> or ping. Any emit may close or delete the stream, so a QPointer guard and a state or epoch
 * check follow it, and every end goes through finish.
 */
#include "platform/xmpp/XmppStream.h"

#include "platform/xmpp/XmppDateTime.h"
#include "platform/xmpp/XmppNamespaces.h"

#include <QHash>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>
#include <QUuid>

namespace {

QString ns(const char* uri)
{
    return QLatin1String(uri);
}

// The first child element in `namespaceUri` other than <text/>: the error condition.
QString conditionOf(const XmlElement& element, const QString& namespaceUri)
{
    // The <text/> child carries readable text in the same namespace, so it is skipped; an element
    // with no other child in that namespace gives an empty condition.
    for (const XmlElement* child : element.childElements()) {
        if (child->namespaceUri() == namespaceUri && child->name() != u"text")
            return child->name();
    }
    return {};
}

// The authorities read ahead for the first connection, by file. Taken once: a later
// connection reads the file again.
struct PreparedXmppAuthorities
{
    // Guards byFile, which a pool thread fills and the connecting thread takes from.
    QMutex mutex;
    QHash<QString, QList<QSslCertificate>> byFile;
};

PreparedXmppAuthorities& preparedXmppAuthorities()
{
    // A function-local static is built once, on first use, and C++ makes that initialisation
    // thread-safe.
    static PreparedXmppAuthorities prepared;
    return prepared;
}

QList<QSslCertificate> takeOrReadAuthorities(const QString& caFile)
{
    PreparedXmppAuthorities& prepared = preparedXmppAuthorities();
    {
        QMutexLocker lock(&prepared.mutex);
        if (auto it = prepared.byFile.find(caFile); it != prepared.byFile.end()) {
            QList<QSslCertificate> authorities = std::move(*it);
            prepared.byFile.erase(it);
            return authorities;
        }
    }
    // Also reached when the background load has not stored its result yet; the file is then read
    // here, on the calling thread.
    return QSslCertificate::fromPath(caFile);
}

std::optional<QByteArray> decodeSaslPayload(const QString& text)
{
    // Empty text and a lone '=' both mean an empty payload, matching how saslPayload writes one,
    // so '=' gives an empty array rather than a failure.
    const QByteArray raw = text.trimmed().toLatin1();
    if (raw.isEmpty() || raw == "=")
        return QByteArray();
    // Decoding stops at the first base64 error, so malformed input gives nullopt rather than
    // partial bytes.
    const auto decoded
        = QByteArray::fromBase64Encoding(raw, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QString saslPayload(const QByteArray& data)
{
    // XMPP's SASL rules send an empty payload as '=', because an empty element means that no
    // payload was sent at all.
    return data.isEmpty() ? QStringLiteral("=") : QString::fromLatin1(data.toBase64());
}

// Worth sending again when the server never confirmed it: what the member wrote
// and receipts; a chat state alone is stale by then.
bool isResendable(const XmlElement& stanza)
{
    // Presences, iqs and error messages are recorded as not resendable; of the other messages,
    // only those with a body or a receipt are resendable.
    if (stanza.name() != u"message" || stanza.attribute(u"type") == u"error")
        return false;
    return stanza.firstChild(u"body")
        || stanza.firstChild(u"received", ns(XmppNamespaces::kReceipts));
}

} // namespace

// m_liveness calls onServerSilent when it gives up on the server, and askServer with the ping
// timeout when it wants the server probed.
XmppStream::XmppStream(QObject* parent)
    : QObject(parent)
    , m_liveness([this] { onServerSilent(); }, [this] { askServer(m_settings.pingTimeoutMs); })
{
    m_readyTimer.setSingleShot(true);
    m_closeTimer.setSingleShot(true);
    // The ready timer covers the whole span from connectToServer to becomeReady or becomeResumed;
    // when it expires, the stream closes with a connection-timeout stream error.
    connect(&m_readyTimer, &QTimer::timeout, this, [this] {
        failAndClose({ XmppStreamError::Kind::Timeout, QStringLiteral("connection-timeout"),
                         QStringLiteral("the stream was not ready in time") },
            QStringLiteral("connection-timeout"));
    });
    // A server that does not answer our closing tag within closeTimeoutMs is dropped without
    // reporting an error.
    connect(&m_closeTimer, &QTimer::timeout, this, [this] { finish({}); });
    connect(&m_keepAliveTimer, &QTimer::timeout, this, &XmppStream::onKeepAlive);
}

XmppStream::~XmppStream()
{
    // No signals to a half-destroyed owner: just drop the connection.
    blockSignals(true);
    // Goes through finish, so the socket is released and the session is ended without resumption.
    abort();
}

void XmppStream::setSettings(const XmppStreamSettings& settings)
{
    m_settings = settings;
}

QString XmppStream::generateId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void XmppStream::setState(State state)
{
    // A repeated state emits nothing, so listeners see each change once.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void XmppStream::loadTlsInBackground(const QString& caFile)
{
    // Loading is guarded inside Qt: the first connection waits for it if still under way.
    // The application waits for the pool before it ends.
    // Making the default configuration sets the library up in full (its ciphers, a
    // look at the system's certificate folder), which every socket's creation needs.
    QThreadPool::globalInstance()->start([caFile] {
        // Without a TLS backend there is nothing to warm up.
        if (!QSslSocket::supportsSsl())
            return;
        (void)QSslConfiguration::defaultConfiguration();
        if (caFile.isEmpty())
            return;
        QList<QSslCertificate> authorities = QSslCertificate::fromPath(caFile);
        PreparedXmppAuthorities& prepared = preparedXmppAuthorities();
        QMutexLocker lock(&prepared.mutex);
        // Stored under the file path for takeOrReadAuthorities; an empty list is stored too, and
        // it makes connectToServer return false.
        prepared.byFile.insert(caFile, std::move(authorities));
    });
}

bool XmppStream::connectToServer()
{
    // A stream that is connecting, negotiating, ready or closing counts as started, so a repeated
    // call does nothing and returns true.
    if (m_state != State::Disconnected)
        return true;
    const Jid& jid = m_settings.jid;
    // False means the settings cannot work: no valid JID, no node, no password, or port 0.
    // XmppReconnect ends its cycle on this result.
    if (!jid.isValid() || jid.node().isEmpty() || m_settings.password.isEmpty()
        || m_settings.port == 0)
        return false;

    // Unconfirmed messages belong to their account only.
    if (m_smJid.bare() != jid.bare()) {
        m_sm.reset();
        m_smJid = jid;
    }

    // A chat with its own authority trusts that one only: the system's store is then
    // neither copied nor searched during the handshake.
    QSslConfiguration tls;
    if (m_settings.caFile.isEmpty()) {
        tls = QSslConfiguration::defaultConfiguration();
    } else {
        // An empty or unreadable authority file refuses the connection instead of falling back to
        // the system store.
        const QList<QSslCertificate> authorities = takeOrReadAuthorities(m_settings.caFile);
        if (authorities.isEmpty())
            return false;
        tls.setCaCertificates(authorities);
    }
    // The server's certificate is always checked, and protocols older than TLS 1.2 are refused.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);

    attachSocket();
    m_socket->setSslConfiguration(tls);
    // The certificate must name the JID's domain unless tlsPeerName overrides it, which matters
    // when host points to another machine.
    m_socket->setPeerVerifyName(
        m_settings.tlsPeerName.isEmpty() ? jid.domain() : m_settings.tlsPeerName);
    // Each connection gets a fresh parser with the configured limits; finish destroys it.
    m_parser = std::make_unique<XmlStreamParser>(m_settings.limits);
    // The epoch bump stops handleEvents from delivering any event still queued from an earlier
    // connection.
    ++m_epoch;
    m_phase = Phase::Connecting;
    m_secure = false;
    m_authenticated = false;
    m_streamOpenedOnce = false;
    m_closingTagSent = false;
    m_tlsErrors.clear();
    // A readyTimeoutMs of zero or less turns the overall readiness timeout off.
    if (m_settings.readyTimeoutMs > 0)
        m_readyTimer.start(m_settings.readyTimeoutMs);
    const QString host = m_settings.host.isEmpty() ? jid.domain() : m_settings.host;
    m_socket->connectToHost(host, m_settings.port);
    // Last: a listener may act on the new state (even close the stream again).
    setState(State::Connecting);
    return true;
}

void XmppStream::attachSocket()
{
    // Any previous socket is released first, so at most one socket feeds this stream.
    releaseSocket();
    auto* socket = new QSslSocket(this);
    m_socket = socket;
    // Every handler checks it still serves the current socket: a released one may
    // still be flushing its last bytes.
    connect(socket, &QSslSocket::connected, this, [this, socket] {
        if (socket == m_socket)
            onSocketConnected();
    });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] {
        if (socket == m_socket)
            onSocketReadyRead();
    });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
        if (socket == m_socket)
            onSocketError();
    });
    // A socket-level disconnect goes down the error path, and onSocketError treats it as the
    // normal end while closing.
    connect(socket, &QSslSocket::disconnected, this, [this, socket] {
        if (socket == m_socket)
            onSocketError();
    });
    connect(socket, &QSslSocket::encrypted, this, [this, socket] {
        if (socket == m_socket)
            onSocketEncrypted();
    });
    connect(socket, &QSslSocket::sslErrors, this, [this, socket](const QList<QSslError>& errors) {
        if (socket != m_socket)
            return;
        for (const QSslError& error : errors)
            m_tlsErrors.append(error.errorString());
    });
}

void XmppStream::releaseSocket()
{
    QSslSocket* socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    // Cuts the connections made in attachSocket, so nothing from the old socket reaches this
    // stream again.
    socket->disconnect(this);
    // Parentless, so a close can finish writing even if this stream goes away.
    socket->setParent(nullptr);
    // The socket deletes itself once its close completes.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->disconnectFromHost(); // writes what is queued, then closes
    else
        socket->abort();
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
    } else {
        // At least 100 ms, even with a zero or negative close timeout; after that the socket is
        // aborted and deleted whatever state it is in.
        const int grace = std::max(m_settings.closeTimeoutMs, 100);
        QTimer::singleShot(grace, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
    }
}

bool XmppStream::writeRaw(const QByteArray& bytes)
{
    // Writes are dropped unless the socket is fully connected, and the false return lets
    // writeStanza and send skip recording the stanza.
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // onKeepAlive reads this clock and sends a space only after keepAliveIntervalMs of silence on
    // our side.
    m_sinceWrite.restart();
    // A short write counts as a failure.
    return m_socket->write(bytes) == bytes.size();
}

void XmppStream::sendStreamHeader()
{
    QByteArray header = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                        "xmlns:stream='http://etherx.jabber.org/streams' version='1.0' "
                        "xml:lang='en' to='";
    header += XmlElement::escapeAttribute(m_settings.jid.domain()) + '\'';
    // The from attribute is added only once the stream is encrypted, so the account address never
    // goes out in clear.
    if (m_secure)
        header += " from='" + XmlElement::escapeAttribute(m_settings.jid.bareString()) + '\'';
    header += '>';
    writeRaw(header);
    // The server's own stream header, which onStreamOpened checks, is awaited next.
    m_phase = Phase::StreamHeader;
}

void XmppStream::restartStream()
{
    // After TLS and after SASL success the XML stream starts over: the parser forgets the old
    // root, and the epoch bump drops events of the old stream that are still queued.
    m_parser->reset();
    ++m_epoch;
    sendStreamHeader();
}

void XmppStream::onSocketConnected()
{
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QPointer<XmppStream> guard(this);
    // A stateChanged listener may close or delete the stream, so the header is sent only if the
    // stream is still negotiating.
    setState(State::Negotiating);
    if (guard && m_state == State::Negotiating)
        sendStreamHeader();
}

void XmppStream::onSocketReadyRead()
{
    const QByteArray data = m_socket->readAll();
    // Bytes read while the TLS handshake is under way are dropped; the stream restarted by
    // onSocketEncrypted begins clean.
    if (m_phase == Phase::TlsHandshake)
        return;
    if (m_phase == Phase::Ready)
        m_liveness.heard(m_settings.idlePingIntervalMs);
    const QPointer<XmppStream> guard(this);
    handleEvents(m_parser->feed(data));
    // Acknowledged at once, as far as handled: a session the server ends without
    // resumption hands what we never acknowledged to its offline store, to come again.
    if (guard && m_phase == Phase::Ready)
        sendAck();
}

void XmppStream::sendAck()
{
    // Nothing is written when no new count is due or the write fails.
    const std::optional<quint32> h = m_sm.takeAckToSend();
    if (!h || !writeRaw("<a xmlns='urn:xmpp:sm:3' h='" + QByteArray::number(*h) + "'/>"))
        return;
    // On the wire now, not when the event loop next gets to it.
    m_socket->flush();
}

void XmppStream::handleEvents(std::vector<XmlStreamParser::Event> events)
{
    const quint64 epoch = m_epoch;
    const QPointer<XmppStream> guard(this);
    for (XmlStreamParser::Event& event : events) {
        // A handler may have restarted, closed or even deleted the stream.
        if (!guard || epoch != m_epoch || m_state == State::Disconnected)
            return;
        switch (event.kind) {
        case XmlStreamParser::Event::Kind::StreamOpened:
            onStreamOpened(event.element);
            break;
        case XmlStreamParser::Event::Kind::Stanza:
            onStanza(event.element);
            break;
        case XmlStreamParser::Event::Kind::StreamClosed:
            onServerClosedStream();
            break;
        case XmlStreamParser::Event::Kind::Failed: {
            // The chosen condition is both reported and sent to the server. For example,
            // StanzaTooLarge and TooDeep give policy-violation, RestrictedXml gives
            // restricted-xml, and any other parse error gives not-well-formed.
            const bool tooLarge = event.error == XmlStreamParser::Error::StanzaTooLarge
                || event.error == XmlStreamParser::Error::TooDeep;
            const QString condition = tooLarge ? QStringLiteral("policy-violation")
                : event.error == XmlStreamParser::Error::RestrictedXml
                ? QStringLiteral("restricted-xml")
                : QStringLiteral("not-well-formed");
            failAndClose(
                { XmppStreamError::Kind::ProtocolError, condition, event.errorText }, condition);
            // Events after a parse failure are never handled.
            return;
        }
        }
    }
}

void XmppStream::onStreamOpened(const XmlElement& root)
{
    // The root must be <stream> in the stream namespace; anything else is refused with
    // invalid-namespace.
    if (!root.is(u"stream", ns(XmppNamespaces::kStream))) {
        failAndClose({ XmppStreamError::Kind::ProtocolError, QStringLiteral("invalid-namespace"),
                         QStringLiteral("not a chat stream") },
            QStringLiteral("invalid-namespace"));
        return;
    }
    const QString version = root.attribute(u"version");
    // Only the major version counts: '1.0' gives 1 and passes, while a missing version gives 0 and
    // fails.
    if (version.section(u'.', 0, 0).toInt() < 1) {
        failAndClose({ XmppStreamError::Kind::ProtocolError, QStringLiteral("unsupported-version"),
                         QStringLiteral("server stream version '%1'").arg(version) },
            QStringLiteral("unsupported-version"));
        return;
    }
    m_phase = Phase::Features;
    // connected is emitted only for the first stream header, not again after the restarts for TLS
    // and SASL.
    if (!m_streamOpenedOnce) {
        m_streamOpenedOnce = true;
        emit connected();
    }
}

void XmppStream::onStanza(const XmlElement& stanza)
{
    const QString& uri = stanza.namespaceUri();
    // Dispatch is by namespace, and each negotiation namespace is handled only in its own phase;
    // out-of-phase elements are ignored.
    if (uri == ns(XmppNamespaces::kStream)) {
        if (stanza.name() == u"error") {
            const QString streamErrors = ns(XmppNamespaces::kStreamErrors);
            // The error comes from the server, so no own condition is sent back, only the closing
            // tag.
            failAndClose({ XmppStreamError::Kind::StreamError, conditionOf(stanza, streamErrors),
                stanza.childText(u"text", streamErrors) });
        } else if (stanza.name() == u"features" && m_phase == Phase::Features) {
            onFeatures(stanza);
        }
        return;
    }
    if (uri == ns(XmppNamespaces::kTls) && m_phase == Phase::TlsProceed) {
        onTlsElement(stanza);
        return;
    }
    if (uri == ns(XmppNamespaces::kSasl) && m_phase == Phase::Sasl) {
        onSaslElement(stanza);
        return;
    }
    if (uri == ns(XmppNamespaces::kStreamManagement)
        && (m_phase == Phase::Resume || m_phase == Phase::Ready)) {
        onStreamManagement(stanza);
        return;
    }
    if (uri != ns(XmppNamespaces::kClient))
        return; // unknown namespaces are not ours to answer
    if (stanza.name() == u"iq" && (m_phase == Phase::Bind || m_phase == Phase::Session)) {
        onNegotiationIq(stanza);
        return;
    }
    if (m_phase == Phase::Ready) {
        (void)m_sm.received();
        const QPointer<XmppStream> guard(this);
        onReadyStanza(stanza);
        if (guard)
            m_sm.reported();
    }
}

void XmppStream::onFeatures(const XmlElement& features)
{
    if (!m_secure) {
        // Encryption is required: a server that does not offer STARTTLS is refused rather than
        // spoken to in clear.
        if (!features.firstChild(u"starttls", ns(XmppNamespaces::kTls))) {
            failAndClose({ XmppStreamError::Kind::TlsUnavailable, {},
                QStringLiteral("the server offers no encryption") });
            return;
        }
        writeRaw("<starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
        m_phase = Phase::TlsProceed;
        return;
    }
    if (!m_authenticated) {
        QStringList offered;
        if (const XmlElement* mechanisms
            = features.firstChild(u"mechanisms", ns(XmppNamespaces::kSasl))) {
            for (const XmlElement* mechanism : mechanisms->childElements())
                offered.append(mechanism->text().trimmed());
        }
        // The mechanism is picked from the offered names; choose and Sasl are also told whether
        // the channel is encrypted.
        const Sasl::Mechanism mechanism = Sasl::choose(offered, m_secure);
        m_sasl = std::make_unique<Sasl>(
            mechanism, m_settings.jid.node(), m_settings.password, m_secure);
        const std::optional<QByteArray> initial = m_sasl->initialResponse();
        // Having no acceptable mechanism, or one that cannot give a first response, closes the
        // stream with AuthenticationFailed.
        if (mechanism == Sasl::Mechanism::None || !initial) {
            failAndClose({ XmppStreamError::Kind::AuthenticationFailed, {},
                mechanism == Sasl::Mechanism::None
                    ? QStringLiteral("no acceptable authentication mechanism")
                    : m_sasl->errorText() });
            return;
        }
        XmlElement auth(QStringLiteral("auth"), ns(XmppNamespaces::kSasl));
        auth.setAttribute(QStringLiteral("mechanism"), Sasl::mechanismName(mechanism));
        auth.appendText(saslPayload(*initial));
        writeRaw(auth.toXml(ns(XmppNamespaces::kClient)));
        m_phase = Phase::Sasl;
        return;
    }
    // Features after authentication decide between resumption and binding, so they are remembered
    // for startBinding.
    m_featuresHaveBind = features.firstChild(u"bind", ns(XmppNamespaces::kBind)) != nullptr;
    // Servers that still need a session say so by not marking it optional.
    const XmlElement* session = features.firstChild(u"session", ns(XmppNamespaces::kSession));
    // A <session/> with an <optional/> child gives false, a bare <session/> gives true, and no
    // session element gives false.
    m_sessionRequired = session && !session->firstChild(u"optional");
    // Stream management is used only when the settings enable it and the server also offers it.
    m_smOffered = m_settings.streamManagement
        && features.firstChild(u"sm", ns(XmppNamespaces::kStreamManagement));
    // A resumption id left from an earlier session is tried before binding; if the server answers
    // failed, onStreamManagement falls back to startBinding.
    if (m_smOffered && !m_sm.resumeId().isEmpty()) {
        XmlElement resume(QStringLiteral("resume"), ns(XmppNamespaces::kStreamManagement));
        resume.setAttribute(QStringLiteral("previd"), m_sm.resumeId());
        resume.setAttribute(QStringLiteral("h"), QString::number(m_sm.countForResume()));
        writeRaw(resume.toXml(ns(XmppNamespaces::kClient)));
        m_phase = Phase::Resume;
        return;
    }
    startBinding();
}

void XmppStream::startBinding()
{
    if (!m_featuresHaveBind) {
        failAndClose({ XmppStreamError::Kind::BindFailed, {},
            QStringLiteral("the server offers no resource binding") });
        return;
    }
    // m_bindId lets onNegotiationIq tell the bind answer apart from other iqs that arrive
    // meanwhile.
    m_bindId = generateId();
    XmlElement iq(QStringLiteral("iq"), ns(XmppNamespaces::kClient));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
    iq.setAttribute(QStringLiteral("id"), m_bindId);
    XmlElement& bind
        = iq.appendChild(XmlElement(QStringLiteral("bind"), ns(XmppNamespaces::kBind)));
    // Without a configured resource, the server chooses one.
    if (!m_settings.jid.resource().isEmpty())
        bind.appendTextChild(QStringLiteral("resource"), m_settings.jid.resource());
    writeRaw(iq.toXml(ns(XmppNamespaces::kClient)));
    m_phase = Phase::Bind;
}

void XmppStream::onTlsElement(const XmlElement& element)
{
    if (element.name() != u"proceed") {
        failAndClose({ XmppStreamError::Kind::TlsFailed, element.name(),
            QStringLiteral("the server refused to start encryption") });
        return;
    }
    // What follows on the wire is the TLS handshake; nothing parsed so far still counts.
    m_parser->reset();
    ++m_epoch;
    m_phase = Phase::TlsHandshake;
    // Success leads to onSocketEncrypted through the encrypted signal; a failed handshake goes to
    // onSocketError with the TLS errors gathered in m_tlsErrors.
    m_socket->startClientEncryption();
}

void XmppStream::onSocketEncrypted()
{
    m_secure = true;
    const QPointer<XmppStream> guard(this);
    emit secured();
    // A secured listener may close the stream; otherwise a new stream header starts over on the
    // encrypted channel.
    if (guard && m_state != State::Disconnected)
        restartStream();
}

void XmppStream::onSaslElement(const XmlElement& element)
{
    const QString& name = element.name();
    if (name == u"challenge") {
        const auto challenge = decodeSaslPayload(element.text());
        const auto response = challenge ? m_sasl->respond(*challenge) : std::nullopt;
        // A malformed challenge, or one the mechanism cannot answer, is first aborted on the
        // server's side and then closes the stream.
        if (!response) {
            writeRaw("<abort xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>");
            failAndClose({ XmppStreamError::Kind::AuthenticationFailed, QStringLiteral("aborted"),
                challenge ? m_sasl->errorText() : QStringLiteral("malformed challenge") });
            return;
        }
        XmlElement reply(QStringLiteral("response"), ns(XmppNamespaces::kSasl));
        reply.appendText(saslPayload(*response));
        writeRaw(reply.toXml(ns(XmppNamespaces::kClient)));
    } else if (name == u"success") {
        const auto data = decodeSaslPayload(element.text());
        // Sasl::finish checks the data that comes with success; if it fails, the server counts as
        // unverified and the stream closes.
        if (!data || !m_sasl->finish(*data)) {
            failAndClose({ XmppStreamError::Kind::AuthenticationFailed,
                QStringLiteral("server-not-verified"),
                data ? m_sasl->errorText() : QStringLiteral("malformed success data") });
            return;
        }
        m_authenticated = true;
        // The SASL state, which holds the password, is dropped as soon as authentication succeeds.
        m_sasl.reset();
        restartStream();
    } else if (name == u"failure") {
        const QString saslNs = ns(XmppNamespaces::kSasl);
        // The server's condition and text go to the listeners; since no own condition is passed,
        // only the closing tag follows.
        failAndClose({ XmppStreamError::Kind::AuthenticationFailed, conditionOf(element, saslNs),
            element.childText(u"text", saslNs) });
    }
}

void XmppStream::onNegotiationIq(const XmlElement& iq)
{
    const QString id = iq.attribute(u"id");
    const QString type = iq.attribute(u"type");
    const bool isBind = m_phase == Phase::Bind && id == m_bindId;
    const bool isSession = m_phase == Phase::Session && id == m_sessionId;
    // Other requests that arrive during negotiation still get an answer, while results and errors
    // that are not ours are dropped.
    if (!isBind && !isSession) {
        if (type == u"get" || type == u"set")
            answerIq(iq);
        return;
    }
    if (type != u"result") {
        const XmlElement* error = iq.firstChild(u"error");
        failAndClose({ XmppStreamError::Kind::BindFailed,
            error ? conditionOf(*error, ns(XmppNamespaces::kStanzaErrors)) : QString(),
            isBind ? QStringLiteral("resource binding refused")
                   : QStringLiteral("session refused") });
        return;
    }
    if (isBind) {
        const XmlElement* bind = iq.firstChild(u"bind", ns(XmppNamespaces::kBind));
        const Jid bound = Jid::fromString(bind ? bind->childText(u"jid").trimmed() : QString());
        // The bound JID must be valid, full and on the configured account; for example, a reply
        // naming another account or a bare JID closes the stream with bad-jid.
        if (!bound.isValid() || bound.bare() != m_settings.jid.bare() || bound.isBare()) {
            failAndClose({ XmppStreamError::Kind::BindFailed, QStringLiteral("bad-jid"),
                QStringLiteral("the server bound an unexpected address") });
            return;
        }
        m_boundJid = bound;
        // Only servers that did not mark the session optional get the extra session iq before
        // Ready.
        if (m_sessionRequired) {
            m_sessionId = generateId();
            XmlElement session(QStringLiteral("iq"), ns(XmppNamespaces::kClient));
            session.setAttribute(QStringLiteral("type"), QStringLiteral("set"));
            session.setAttribute(QStringLiteral("id"), m_sessionId);
            session.appendChild(
                XmlElement(QStringLiteral("session"), ns(XmppNamespaces::kSession)));
            writeRaw(session.toXml(ns(XmppNamespaces::kClient)));
            m_phase = Phase::Session;
            return;
        }
    }
    // Reached after a bind when no session is needed, or after the session's result.
    becomeReady();
}

void XmppStream::becomeReady()
{
    m_phase = Phase::Ready;
    m_readyTimer.stop();
    // What the last session never got confirmed goes again, ids unchanged, so a
    // receiver that has it already can drop the copy.
    std::vector<XmppStreamManagement::Sent> again = m_sm.takeForNewSession();
    if (m_smOffered) {
        writeRaw("<enable xmlns='urn:xmpp:sm:3' resume='true'/>");
        m_sm.startCounting();
    }
    // Offline messages are only handed over after the initial presence.
    if (m_settings.sendInitialPresence)
        writeStanza(XmlElement(QStringLiteral("presence"), ns(XmppNamespaces::kClient)));
    for (const XmppStreamManagement::Sent& sent : again) {
        // Each resent stanza is recorded again as resendable under its old id; one that fails to
        // write is not recorded.
        if (writeRaw(sent.again()))
            m_sm.sent(sent.again(), sent.id, true);
    }
    // askForAck is true when anything was resent, so the server is asked at once to confirm it.
    announceReady(&XmppStream::authenticated, !again.empty());
}

void XmppStream::becomeResumed(const XmlElement& answer)
{
    // A count that is missing, not a number, or above what was sent has already closed the stream.
    if (!takeHandledCount(answer, true))
        return;
    const QPointer<XmppStream> guard(this);
    // Stanzas confirmed by the resumed count are reported before anything is resent.
    reportSettled();
    if (!guard || m_state == State::Disconnected)
        return;
    m_phase = Phase::Ready;
    m_readyTimer.stop();
    // The address bound in the original session, saved when the server enabled resumption.
    m_boundJid = m_resumeJid;
    m_sm.setServerCounts();
    // The server has what it counted; the rest goes again, in order.
    for (const QByteArray& bytes : m_sm.unconfirmed())
        writeRaw(bytes);
    announceReady(&XmppStream::resumed, m_sm.pending() > 0);
}

void XmppStream::announceReady(void (XmppStream::*announce)(), bool askForAck)
{
    if (m_settings.keepAliveIntervalMs > 0)
        m_keepAliveTimer.start(m_settings.keepAliveIntervalMs);
    // Readiness counts as hearing from the server, which starts the idle ping clock.
    m_liveness.heard(m_settings.idlePingIntervalMs);
    const QPointer<XmppStream> guard(this);
    setState(State::Ready);
    if (guard && m_state == State::Ready)
        emit(this->*announce)();
    // What went out again is confirmed only once the server answers.
    if (guard && m_state == State::Ready && askForAck)
        askServer(m_settings.ackTimeoutMs);
}

void XmppStream::onStreamManagement(const XmlElement& element)
{
    const QString& name = element.name();
    if (m_phase == Phase::Resume) {
        if (name == u"resumed") {
            becomeResumed(element);
        } else if (name == u"failed") {
            // What the server says it got of the old session is not sent again.
            const XmppStreamManagement::Count count = XmppStreamManagement::readCount(element);
            // An unreadable count is ignored here rather than ending the stream, since binding
            // follows anyway.
            if (count.fault == XmppStreamManagement::Count::Fault::None)
                (void)m_sm.acknowledge(count.value);
            m_sm.forgetResume();
            const QPointer<XmppStream> guard(this);
            reportSettled();
            if (guard && m_state != State::Disconnected)
                startBinding();
        }
        return;
    }
    if (name == u"r") {
        // Asked: answered even when the count is the one sent last.
        const quint32 h = m_sm.takeAckToSend(true).value_or(0);
        writeRaw("<a xmlns='urn:xmpp:sm:3' h='" + QByteArray::number(h) + "'/>");
    } else if (name == u"a") {
        if (!takeHandledCount(element, false))
            return;
        // True when this <a/> answers an <r/> we sent, not one the server sent unprompted.
        const bool asked = m_liveness.awaitsAck();
        // The answer to our ask gets a space, which carries the TCP acknowledgement of
        // the <a/>: else the client's kernel delays it (40 ms, up to 200 ms on phones)
        // and what the server sends next waits for it in the server's socket (Nagle).
        // It goes when this read is handled, so a close that came with it is read first.
        if (asked && m_state == State::Ready)
            writeRaw(" ");
        const QPointer<XmppStream> guard(this);
        reportSettled();
        if (guard && m_state != State::Disconnected && asked)
            onServerAnswered();
    } else if (name == u"enabled") {
        const QString resume = element.attribute(u"resume");
        // Both 'true' and '1' count as enabled resumption; otherwise no id is kept, and a later
        // connection binds anew.
        const bool resumable = resume == u"true" || resume == u"1";
        m_sm.serverEnabled(resumable ? element.attribute(u"id") : QString());
        // becomeResumed restores this as m_boundJid after a later resumption.
        m_resumeJid = m_boundJid;
    } else if (name == u"failed") {
        // Enabling was refused: a ping asks from now on.
        m_sm.stopCounting();
        // The <r/> already sent will never be answered, so the ask is forgotten and then repeated
        // as a ping.
        if (m_liveness.forgetAckAsk())
            askServer(m_settings.ackTimeoutMs);
    }
}

bool XmppStream::takeHandledCount(const XmlElement& element, bool resuming)
{
    using Fault = XmppStreamManagement::Count::Fault;
    const XmppStreamManagement::Count count = XmppStreamManagement::readCount(element);
    const QString told = resuming ? QStringLiteral("resumed") : QStringLiteral("acknowledged");
    QString fault;
    if (count.fault == Fault::Missing)
        fault = QStringLiteral("the server %1 without a count").arg(told);
    else if (count.fault == Fault::NotANumber)
        fault = QStringLiteral("the server %1 with a count that is no number").arg(told);
    else if (!m_sm.acknowledge(count.value))
        fault = resuming ? QStringLiteral("the server resumed with a count we never sent")
                         : QStringLiteral("the server acknowledged more than was sent");
    if (fault.isEmpty())
        return true;
    // The same condition is reported to listeners and sent to the server.
    failAndClose(
        { XmppStreamError::Kind::ProtocolError, QStringLiteral("undefined-condition"), fault },
        QStringLiteral("undefined-condition"));
    return false;
}

void XmppStream::reportSettled()
{
    // takeSettled hands out each confirmed or refused id once.
    const QStringList ids = m_sm.takeSettled();
    if (!ids.isEmpty())
        emit messagesSettled(ids);
}

void XmppStream::askServer(int timeoutMs)
{
    // Asks only when ready and when m_liveness allows a new ask.
    if (m_phase != Phase::Ready || !m_liveness.mayAsk())
        return;
    if (m_sm.isCounting()) {
        writeRaw("<r xmlns='urn:xmpp:sm:3'/>");
        m_liveness.askedForAck(timeoutMs);
        return;
    }
    // The answer confirms every message sent before the ping.
    const QString pingId = generateId();
    XmlElement iq(QStringLiteral("iq"), ns(XmppNamespaces::kClient));
    iq.setAttribute(QStringLiteral("type"), QStringLiteral("get"));
    iq.setAttribute(QStringLiteral("id"), pingId);
    iq.setAttribute(QStringLiteral("to"), m_settings.jid.domain());
    iq.appendChild(XmlElement(QStringLiteral("ping"), ns(XmppNamespaces::kPing)));
    writeRaw(iq.toXml(ns(XmppNamespaces::kClient)));
    // The ping records how many stanzas were pending, and its answer confirms exactly that many:
    // with 3 pending, the reply leads to confirmFirst(3).
    m_liveness.askedByPing(pingId, m_sm.pending(), timeoutMs);
}

void XmppStream::askSoon()
{
    const int delay = m_settings.ackAskDelayMs;
    if (delay <= 0) {
        askServer(m_settings.ackTimeoutMs);
        return;
    }
    if (m_askTimer.isActive())
        return; // this message goes with the burst's ask
    // The answer is due within ackTimeoutMs of this send, the delay included.
    const int timeout
        = m_settings.ackTimeoutMs > 0 ? std::max(m_settings.ackTimeoutMs - delay, 1) : 0;
    m_askTimer.start(delay, [this, timeout] { askServer(timeout); });
}

void XmppStream::onServerAnswered()
{
    // After an answer, anything still unconfirmed starts the next ask at once.
    if (m_liveness.answered() && m_sm.pending() > 0)
        askServer(m_settings.ackTimeoutMs);
}

void XmppStream::onServerSilent()
{
    // No closing tag: the server may keep the session for resumption.
    const XmppStreamError error { XmppStreamError::Kind::ConnectionLost,
        QStringLiteral("connection-timeout"), QStringLiteral("the server stopped answering") };
    const QPointer<XmppStream> guard(this);
    emit errorOccurred(error);
    if (guard)
        finish(error);
}

bool XmppStream::writeStanza(const XmlElement& stanza)
{
    const QByteArray bytes = stanza.toXml(ns(XmppNamespaces::kClient));
    if (!writeRaw(bytes))
        return false;
    // Only stanzas actually written are recorded, which keeps m_sm's count in step with the
    // server's.
    keep(stanza, bytes);
    return true;
}

void XmppStream::keep(const XmlElement& stanza, const QByteArray& bytes)
{
    const bool resendable = isResendable(stanza);
    // What the member wrote goes again with the time it was first sent, so a receiver
    // that has it can tell the copy however late it comes.
    QByteArray late;
    // Only messages with a body and no delay element get a stamped copy; one already stamped, as
    // from sendAgain, keeps its own stamp.
    if (resendable && stanza.firstChild(u"body")
        && !stanza.firstChild(u"delay", ns(XmppNamespaces::kDelay)))
        late = stamped(stanza, QDateTime::currentDateTimeUtc()).toXml(ns(XmppNamespaces::kClient));
    // late stays empty for anything that needs no stamp, and non-resendable stanzas are recorded
    // only so they are counted.
    m_sm.sent(bytes, stanza.attribute(u"id"), resendable, std::move(late));
}

XmlElement XmppStream::stamped(const XmlElement& stanza, const QDateTime& sentAt) const
{
    XmlElement late = stanza;
    XmlElement& delay
        = late.appendChild(XmlElement(QStringLiteral("delay"), ns(XmppNamespaces::kDelay)));
    delay.setAttribute(QStringLiteral("stamp"),
        XmppDateTime::format(sentAt.addSecs(m_settings.serverClockAheadSeconds)));
    return late;
}

void XmppStream::onReadyStanza(const XmlElement& stanza)
{
    if (stanza.name() == u"message") {
        if (stanza.attribute(u"type") == u"error") {
            m_sm.refuse(stanza.attribute(u"id")); // refused for good: never sent again
            const QPointer<XmppStream> guard(this);
            reportSettled();
            if (!guard || m_state == State::Disconnected)
                return;
        }
        // The error message still reaches listeners, so the app can show it.
        emit messageReceived(XmppMessage::fromElement(stanza));
    } else if (stanza.name() == u"presence") {
        emit presenceReceived(XmppPresence::fromElement(stanza));
    } else if (stanza.name() == u"iq") {
        const QString type = stanza.attribute(u"type");
        // Any answer to our ping, even an error, shows the server got what went before.
        const std::optional<qsizetype> covers = type == u"result" || type == u"error"
            ? m_liveness.pingAnswered(stanza.attribute(u"id"))
            : std::nullopt;
        // Ping answers are consumed here and never emitted as iqReceived.
        if (covers) {
            m_sm.confirmFirst(*covers);
            const QPointer<XmppStream> guard(this);
            reportSettled();
            if (guard && m_state != State::Disconnected)
                onServerAnswered();
            return;
        }
        if (type == u"get" || type == u"set")
            answerIq(stanza);
        // Requests are answered before listeners see them; results and errors that answer no ping
        // of ours are passed on unanswered.
        emit iqReceived(stanza);
    }
}

void XmppStream::answerIq(const XmlElement& iq)
{
    XmlElement reply(QStringLiteral("iq"), ns(XmppNamespaces::kClient));
    // The reply goes back to the sender when the request names one, and otherwise to the server;
    // the id is copied so the requester can match it.
    if (iq.hasAttribute(u"from"))
        reply.setAttribute(QStringLiteral("to"), iq.attribute(u"from"));
    reply.setAttribute(QStringLiteral("id"), iq.attribute(u"id"));
    const bool isPing
        = iq.attribute(u"type") == u"get" && iq.firstChild(u"ping", ns(XmppNamespaces::kPing));
    if (isPing) {
        reply.setAttribute(QStringLiteral("type"), QStringLiteral("result"));
    } else {
        // Every request needs an answer; we serve none but ping.
        reply.setAttribute(QStringLiteral("type"), QStringLiteral("error"));
        // The error element has no namespace of its own, so it sits in the reply's jabber:client
        // namespace.
        XmlElement& error = reply.appendChild(XmlElement(QStringLiteral("error")));
        error.setAttribute(QStringLiteral("type"), QStringLiteral("cancel"));
        error.appendChild(
            XmlElement(QStringLiteral("service-unavailable"), ns(XmppNamespaces::kStanzaErrors)));
    }
    writeStanza(reply);
}

void XmppStream::onServerClosedStream()
{
    // A closing tag that follows ours completes a close the app asked for, without error.
    if (m_state == State::Closing) {
        finish({});
        return;
    }
    failAndClose({ XmppStreamError::Kind::ConnectionLost, {},
        QStringLiteral("the server closed the stream") });
}

void XmppStream::onSocketError()
{
    if (m_state == State::Closing) {
        finish({});
        return;
    }
    const QAbstractSocket::SocketError code = m_socket->error();
    XmppStreamError error;
    // A handshake failure gives TlsFailed with the gathered TLS errors joined by '; '; a failed
    // TCP connect gives ConnectionFailed; any drop after that gives ConnectionLost.
    if (m_phase == Phase::TlsHandshake || code == QAbstractSocket::SslHandshakeFailedError) {
        error.kind = XmppStreamError::Kind::TlsFailed;
        error.text = m_tlsErrors.isEmpty() ? m_socket->errorString() : m_tlsErrors.join(u"; ");
    } else if (m_phase == Phase::Connecting) {
        error.kind = XmppStreamError::Kind::ConnectionFailed;
        error.text = m_socket->errorString();
    } else {
        error.kind = XmppStreamError::Kind::ConnectionLost;
        error.text = m_socket->errorString();
    }
    const QPointer<XmppStream> guard(this);
    emit errorOccurred(error);
    if (guard)
        finish(error);
}

void XmppStream::onKeepAlive()
{
    // The 50 ms of slack lets a timer that fires slightly early still send; a single space is
    // legal whitespace between stanzas.
    if (m_state == State::Ready && m_sinceWrite.isValid()
        && m_sinceWrite.elapsed() >= m_settings.keepAliveIntervalMs - 50)
        writeRaw(" ");
}

bool XmppStream::send(const XmlElement& stanza)
{
    // Null stanzas are refused.
    if (m_state != State::Ready || stanza.isNull())
        return false;
    const QByteArray bytes = stanza.toXml(ns(XmppNamespaces::kClient));
    // A server ends the whole stream over a stanza above its limit; refuse it here so
    // the caller learns this one was not sent and the connection stays up.
    if (bytes.size() > m_settings.maxOutgoingStanzaBytes)
        return false;
    if (!writeRaw(bytes))
        return false;
    keep(stanza, bytes);
    // Whether it arrived is known only once the server answers.
    if (isResendable(stanza))
        askSoon();
    return true;
}

QString XmppStream::sendMessage(XmppMessage message)
{
    if (m_state != State::Ready)
        return {};
    // An empty id is filled in so receipts and settlement can name the message; the id is returned
    // on success, and an empty string otherwise.
    if (message.id.isEmpty())
        message.id = generateId();
    return send(message.toElement()) ? message.id : QString();
}

bool XmppStream::sendAgain(const XmppMessage& message, const QDateTime& sentAt)
{
    if (m_state != State::Ready || message.id.isEmpty())
        return false;
    // A message still kept for resending counts as sent, so it never goes out twice.
    if (m_sm.keeps(message.id))
        return true;
    // Stamped with sentAt, so the receiver sees the original time.
    return send(stamped(message.toElement(), sentAt));
}

bool XmppStream::sendPresence(const XmppPresence& presence)
{
    return send(presence.toElement());
}

quint64 XmppStream::holdCurrentStanza()
{
    const quint64 reporting = m_sm.reporting();
    // Outside a stanza's delivery in onStanza, reporting is 0 and so is the returned mark, which
    // releaseStanza ignores.
    return reporting == 0 ? 0 : m_sm.hold(reporting);
}

void XmppStream::releaseStanza(quint64 mark)
{
    if (mark == 0)
        return;
    m_sm.release(mark);
    // Once a hold is released, the count may have grown, so an ack goes at once.
    if (m_state == State::Ready)
        sendAck();
}

void XmppStream::disconnectFromServer()
{
    switch (m_state) {
    case State::Disconnected:
    case State::Closing:
        return;
    // Before any stream is open, there is nothing to close politely.
    case State::Connecting:
        finish({});
        return;
    case State::Negotiating:
    case State::Ready:
        break;
    }
    // Mid-handshake no XML can be written, so the socket is simply dropped.
    if (m_phase == Phase::TlsHandshake) {
        finish({});
        return;
    }
    if (m_state == State::Ready) {
        // The ask still due goes now, so its answer comes before the server's close.
        if (m_askTimer.isActive()) {
            m_askTimer.stop();
            askServer(m_settings.ackTimeoutMs);
        }
        XmlElement presence(QStringLiteral("presence"), ns(XmppNamespaces::kClient));
        presence.setAttribute(QStringLiteral("type"), QStringLiteral("unavailable"));
        // Tells contacts we went offline before the closing tag.
        writeStanza(presence);
    }
    writeRaw("</stream:stream>");
    m_closingTagSent = true;
    m_readyTimer.stop();
    m_keepAliveTimer.stop();
    m_askTimer.stop();
    m_liveness.stopTimers();
    setState(State::Closing);
    // The server's closing tag or the socket's end then calls finish; otherwise m_closeTimer does
    // after closeTimeoutMs, or at once if that value is negative.
    m_closeTimer.start(std::max(m_settings.closeTimeoutMs, 0));
}

void XmppStream::abort()
{
    // On a disconnected stream, only a lingering socket is released.
    if (m_state == State::Disconnected) {
        releaseSocket();
        return;
    }
    if (m_socket)
        m_socket->abort();
    finish({});
}

void XmppStream::failAndClose(const XmppStreamError& error, const QString& ownCondition)
{
    if (m_state == State::Disconnected)
        return;
    // The closing tag goes only once, and only while XML can be written: not before TCP connects
    // and not during the TLS handshake.
    if (!m_closingTagSent && m_phase != Phase::TlsHandshake && m_phase != Phase::Connecting) {
        if (!ownCondition.isEmpty())
            writeRaw("<stream:error><" + ownCondition.toLatin1()
                + " xmlns='urn:ietf:params:xml:ns:xmpp-streams'/></stream:error>");
        writeRaw("</stream:stream>");
        m_closingTagSent = true;
    }
    const QPointer<XmppStream> guard(this);
    emit errorOccurred(error);
    if (guard)
        finish(error);
}

void XmppStream::finish(const XmppStreamError& reason)
{
    if (m_state == State::Disconnected)
        return;
    // The epoch bump stops handleEvents from delivering the rest of a batch after this end.
    ++m_epoch;
    m_readyTimer.stop();
    m_keepAliveTimer.stop();
    m_closeTimer.stop();
    m_askTimer.stop();
    m_liveness.stop();
    // A close the app asked for ends the server's session too; unconfirmed messages
    // still go with the next one.
    if (!reason.isError())
        m_sm.forgetResume();
    releaseSocket();
    m_parser.reset();
    m_sasl.reset();
    m_phase = Phase::Idle;
    m_secure = false;
    m_authenticated = false;
    m_boundJid = {};
    const QPointer<XmppStream> guard(this);
    // disconnected follows the state change, so a listener such as XmppReconnect already sees
    // Disconnected and may reconnect.
    setState(State::Disconnected);
    if (guard)
        emit disconnected(reason);
}
