/*
 * Runs the chat for the signed-in member. One shared manager, made on demand under a lock, owns
 * the XMPP stream, its reconnect helper and the message store. A sent message is stored unsettled
 * before it goes out, and such messages are sent again after each authentication. A received
 * message is stored before its receipt goes back; when the store refuses it, it stays in memory
 * with its stanza held until the retry timer writes it. Listeners hear of messages, receipts, chat
 * states and server events, each listener checked as still listed before every call.
 */
#include "messaging/QXMessageManager.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/LaunchOptions.h"
#include "core/model/QXUtilities.h"
#include "messaging/QXServerEvent.h"
#include "platform/kit/SoftCheck.h"
#include "platform/xmpp/Jid.h"
#include "platform/xmpp/XmppDateTime.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppTimer.h"

#include <QDebug>
#include <QMutex>
#include <algorithm>

namespace {

// Guards s_shared, the one manager sharedMessageManager() hands out; cleanup() sets it to null, so
// the next call makes a fresh manager.
QMutex s_sharedLock;
QXMessageManager* s_shared = nullptr;

std::function<void(const QString&)>& alertHandler()
{
    // One handler for the whole process, set by setAlertHandler(). While it is empty,
    // showConnectError() only logs, and keepUnsaved() only emits its signal.
    static std::function<void(const QString&)> handler;
    return handler;
}

bool allDigits(const QString& text)
{
    // An empty text is not digits. "42" passes; "4a" and "-1" fail.
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

// The store's failure is forwarded as this manager's storeFailed. The retry timer is started only
// by keepUnsaved(), and it writes kept messages every kRetryIntervalMs.
QXMessageManager::QXMessageManager(std::unique_ptr<XmppTimer> reconnectTimer, QObject* parent)
    : QObject(parent)
{
    QObject::connect(&m_store, &QXMessageStore::failed, this, &QXMessageManager::storeFailed);
    m_retryTimer.setInterval(kRetryIntervalMs);
    QObject::connect(
        &m_retryTimer, &QTimer::timeout, this, [this] { (void)storeUnsavedMessages(); });
    setupStream(std::move(reconnectTimer));
}

QXMessageManager::~QXMessageManager()
{
    // m_tornDown makes a second tear-down do nothing, so a manager that cleanup() already stopped
    // only leaves the shared pointer here.
    teardownStream();
    QMutexLocker lock(&s_sharedLock);
    // The pointer is cleared only if it still names this manager; after cleanup() it may already
    // name a newer one.
    if (s_shared == this)
        s_shared = nullptr;
}

QXMessageManager* QXMessageManager::sharedMessageManager()
{
    QXMessageManager* manager = nullptr;
    {
        QMutexLocker lock(&s_sharedLock);
        // Made under the lock, so two threads asking at once get the same manager.
        if (!s_shared)
            s_shared = new QXMessageManager;
        manager = s_shared;
    }
    // Whoever reaches the manager first (a screen at launch, the sign-in) finds the
    // signed-in member's store open; a manager made before the member was known
    // opens it now. A store that failed is tried once per member, not at every call.
    const AppAccount& account = AppAccount::account();
    // The member's store is opened on any call, but not for a guest, an id of 0 or less, a store
    // already open, or a member whose store was already tried. initCoreData() sets m_storeTriedFor
    // even when the open fails.
    if (!account.isAnonymous() && account.id() > 0 && !manager->m_store.isOpen()
        && manager->m_storeTriedFor != account.id())
        (void)manager->initCoreData();
    return manager;
}

QXMessageManager* QXMessageManager::existingMessageManager()
{
    QMutexLocker lock(&s_sharedLock);
    return s_shared;
}

void QXMessageManager::cleanup()
{
    QXMessageManager* old = nullptr;
    {
        QMutexLocker lock(&s_sharedLock);
        // Taken out under the lock, so no later sharedMessageManager() call can hand out the old
        // manager; the tear-down then runs outside the lock.
        old = std::exchange(s_shared, nullptr);
    }
    if (!old)
        return;
    // The old member's stream must not live on (or reconnect) past this point; the
    // object itself may still be walking a report, so it goes later.
    old->teardownStream();
    old->deleteLater();
}

void QXMessageManager::setAlertHandler(std::function<void(const QString&)> handler)
{
    alertHandler() = std::move(handler);
}

void QXMessageManager::setupStream(std::unique_ptr<XmppTimer> reconnectTimer)
{
    // The stream and the reconnect helper are children of this manager and are deleted with it.
    m_stream = new XmppStream(this);
    m_reconnect = new XmppReconnect(m_stream, std::move(reconnectTimer), this);
    m_reconnect->setActive(true);

    const AppContext& context = AppContext::context();
    XmppStreamSettings settings;
    settings.host = context.xmppHost();
    settings.port = static_cast<quint16>(context.xmppPort());
    // The certificate must match the host we dial (the domain when no host is set).
    settings.tlsPeerName = context.xmppHost();
    settings.caFile = LaunchOptions::current().chatCaFile;
    m_stream->setSettings(settings);

    QObject::connect(
        m_stream, &XmppStream::messageReceived, this, &QXMessageManager::handleMessage);
    QObject::connect(m_stream, &XmppStream::disconnected, this, &QXMessageManager::streamEnded);
    QObject::connect(m_stream, &XmppStream::authenticated, this, &QXMessageManager::sendUnsettled);
    QObject::connect(m_stream, &XmppStream::messagesSettled, this,
        [this](const QStringList& ids) { (void)m_store.markSettled(ids); });
    // A new connection attempt clears m_givenUp, so hasGivenUp() holds only while the stream stays
    // down after a final error.
    QObject::connect(m_stream, &XmppStream::stateChanged, this, [this](XmppStream::State state) {
        if (state == XmppStream::State::Connecting)
            m_givenUp = false;
    });
}

void QXMessageManager::streamEnded(const XmppStreamError& reason)
{
    // A clean close, or an error the reconnect helper may retry, changes nothing; only a final
    // error gives up.
    if (!reason.isError() || reason.allowsReconnect())
        return;
    m_givenUp = true;
    // The member is told once per manager; later final errors only set m_givenUp.
    if (std::exchange(m_toldGivenUp, true))
        return;
    qWarning().noquote() << "chat: the chat server cannot be used:" << reason.describe();
    showConnectError();
}

bool QXMessageManager::hasGivenUp() const
{
    // The flag alone does not count: the stream must also exist and be disconnected.
    return m_givenUp && m_stream && m_stream->state() == XmppStream::State::Disconnected;
}

void QXMessageManager::teardownStream()
{
    if (m_tornDown)
        return;
    // Set first, so a second call returns at once and connect() refuses from now on.
    m_tornDown = true;
    // Reconnection is switched off and any pending attempt cancelled. Then the stream's
    // connections to this manager are cut before abort(), so the abort reaches neither streamEnded
    // nor handleMessage.
    if (m_reconnect) {
        m_reconnect->setActive(false);
        m_reconnect->cancel();
    }
    if (m_stream) {
        m_stream->disconnect(this);
        m_stream->abort();
    }
}

bool QXMessageManager::initCoreData()
{
    // An open store is kept as it is, even if the signed-in account has changed since it opened.
    if (m_store.isOpen())
        return true;
    // Recorded before opening, so sharedMessageManager() does not retry a failed open for the same
    // member.
    m_storeTriedFor = AppAccount::account().id();
    return storeOpened(m_store.open(m_storeTriedFor));
}

bool QXMessageManager::initCoreDataAt(const QString& path)
{
    if (m_store.isOpen())
        return true;
    // Opens a given file; m_storeTriedFor is left unchanged.
    return storeOpened(m_store.openFile(path));
}

bool QXMessageManager::storeOpened(const QXMessageStore::OpenResult& result)
{
    if (!result.ok()) {
        qWarning() << "chat store cannot be opened:" << result.error;
        emit storeFailed(result.error);
        return false;
    }
    // Messages kept while the store was away go in first.
    (void)storeUnsavedMessages();
    return true;
}

bool QXMessageManager::connect()
{
    // A torn-down manager never connects again; after cleanup(), sharedMessageManager() makes a
    // new one.
    if (m_tornDown)
        return false;
    // Already connecting or connected counts as success, and no second connection is started.
    if (m_stream->state() != XmppStream::State::Disconnected)
        return true;

    const AppContext& context = AppContext::context();
    XmppStreamSettings settings = m_stream->settings();
    const qint64 userId = AppAccount::account().id();
    // An id of 0 or less leaves the jid empty. An invalid jid stops the connect below with the
    // connect error.
    settings.jid = userId > 0 ? Jid::fromString(fullJIDStringFromUserId(userId)) : Jid();
    settings.password = AppAccount::account().messageToken();
    settings.serverClockAheadSeconds = context.differentFromServerTimeSeconds();
    // With no host set, the stream dials the domain, so the certificate is checked against the
    // domain.
    if (settings.host.isEmpty())
        settings.tlsPeerName = context.xmppDomain();
    m_stream->setSettings(settings);
    // Used as the sender in messageTemplate(), and to drop messages that come from the member's
    // own id.
    m_ownUserId = userId;

    if (!settings.jid.isValid() || !m_stream->connectToServer()) {
        showConnectError();
        return false;
    }
    m_reconnect->setActive(true);
    return true;
}

void QXMessageManager::disconnect()
{
    // The stream sends the unavailable presence itself before closing.
    m_stream->disconnectFromServer();
}

void QXMessageManager::showConnectError()
{
    const QString text = QString::fromUtf8(kConnectErrorText);
    // With no handler set, the text only goes to the log.
    if (alertHandler())
        alertHandler()(text);
    else
        qWarning() << "chat:" << text;
}

QString QXMessageManager::fullJIDStringFromUserId(qint64 userId)
{
    const AppContext& context = AppContext::context();
    // Id 42 with domain "d" and resource "r" gives "42@d/r".
    return QStringLiteral("%1@%2/%3")
        .arg(QString::number(userId), context.xmppDomain(), context.xmppResource());
}

qint64 QXMessageManager::memberIdFromJid(const QString& jid)
{
    const Jid parsed = Jid::fromString(jid);
    // Rejects nodes that are not all digits and nodes longer than 18 digits. Any 18-digit number
    // is below 9.22e18, so toLongLong() stays within qint64.
    if (!parsed.isValid() || !allDigits(parsed.node()) || parsed.node().size() > 18)
        return 0;
    // Only addresses on the app's chat domain are members; "42@other/x" gives 0.
    if (parsed.domain() != Jid::prepareDomain(AppContext::context().xmppDomain()))
        return 0;
    return parsed.node().toLongLong();
}

bool QXMessageManager::isServerAddress(const QString& jid)
{
    const Jid parsed = Jid::fromString(jid);
    const QString domain = Jid::prepareDomain(AppContext::context().xmppDomain());
    // The server's own address is the bare domain. "d" matches; "42@d", "d/r" and an empty
    // configured domain do not.
    return parsed.isValid() && !domain.isEmpty() && parsed.node().isEmpty() && parsed.isBare()
        && parsed.domain() == domain;
}

void QXMessageManager::addDelegate(QXMessageManagerDelegate* listener)
{
    // A null listener is ignored, and so is one already listed with a live entry. An entry whose
    // get() is null does not count as listed, so the same pointer is added again.
    if (!listener || isListed(listener))
        return;
    m_listeners.emplace_back(listener);
}

void QXMessageManager::removeDelegate(QXMessageManagerDelegate* listener)
{
    // Removes every entry matching the pointer, including entries whose get() is already null.
    std::erase_if(m_listeners, [listener](const Listener& l) { return l.is(listener); });
}

void QXMessageManager::removeAllDelegates()
{
    m_listeners.clear();
}

int QXMessageManager::delegateCount() const
{
    // Counts only entries whose get() still gives an object.
    return static_cast<int>(liveListeners().size());
}

bool QXMessageManager::isListed(QXMessageManagerDelegate* listener) const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(),
        [listener](const Listener& l) { return l.is(listener) && l.get(); });
}

std::vector<QXMessageManagerDelegate*> QXMessageManager::liveListeners() const
{
    // A snapshot, because a listener may add or remove listeners while it is being called; callers
    // check isListed() again before each call.
    std::vector<QXMessageManagerDelegate*> live;
    for (const Listener& l : m_listeners) {
        if (QXMessageManagerDelegate* delegate = l.get())
            live.push_back(delegate);
    }
    return live;
}

XmppMessage QXMessageManager::messageTemplate(const QString& type, qint64 userId) const
{
    XmppMessage message;
    // Each new message gets a fresh id; sendUnsettled() replaces it with the stored one.
    message.id = XmppStream::generateId();
    message.from = fullJIDStringFromUserId(m_ownUserId);
    message.to = fullJIDStringFromUserId(userId);
    message.type = type;
    return message;
}

std::optional<QXMessageEntity> QXMessageManager::sendMessage(
    const QString& text, qint64 userId, bool needReceipt)
{
    // Only a signed-in, bound stream delivers; anything earlier would be stored as
    // sent and never arrive.
    if (!m_stream->isReady() || userId <= 0)
        return std::nullopt;

    XmppMessage message = messageTemplate(QStringLiteral("chat"), userId);
    message.body = text;
    message.chatState = XmppChatState::Active;
    message.receiptRequested = needReceipt;

    QXMessageEntity entity;
    entity.setMessageId(message.id);
    entity.setUserId(userId);
    entity.setContent(text);
    entity.setIsOutbound(true);
    // A sent message counts as read, so compare() never sorts it with the unread ones.
    entity.setHasBeenRead(true);
    entity.setHasBeenDelivered(false);
    entity.setUnsettled(true); // until the server confirms it
    entity.setCreateDate(QDateTime::currentDateTimeUtc());
    // Stored before it goes out, so the receipt finds it.
    if (m_store.insert(entity) == QXMessageStore::InsertResult::Failed)
        return std::nullopt;

    // An empty id means the stream did not take the message. The stored row is deleted again, so
    // it is not sent as unsettled in the next session.
    if (m_stream->sendMessage(message).isEmpty()) {
        qWarning() << "chat message could not be sent";
        m_store.deleteMessage(entity.messageId());
        return std::nullopt;
    }
    return entity;
}

void QXMessageManager::sendUnsettled()
{
    // Without an open store there is nothing to resend; the next authentication tries again.
    if (!m_store.isOpen())
        return;
    // The stream sends what this run kept by itself; what an earlier run left goes
    // under its own id, dated when it was written, so a receiver that has it keeps one.
    for (const QXMessageEntity& entity : m_store.unsettledMessages()) {
        XmppMessage message = messageTemplate(QStringLiteral("chat"), entity.userId());
        // The stored id is kept, so the server's settlement and the peer's receipt match the
        // stored row.
        message.id = entity.messageId();
        message.body = entity.content();
        message.chatState = XmppChatState::Active;
        message.receiptRequested = true;
        // A message the stream refuses while it is still ready is skipped, and the loop goes on;
        // only a lost session stops the loop.
        if (!m_stream->sendAgain(message, entity.createDate()) && !m_stream->isReady())
            return; // the session is gone: the next one sends them
    }
}

void QXMessageManager::sendChatStateUpdate(QXChatState state, qint64 userId)
{
    if (userId <= 0)
        return;
    XmppMessage message = messageTemplate(QStringLiteral("chat"), userId);
    message.chatState = XmppMessage::chatStateFromCode(state);
    if (!m_stream->sendMessage(message).isEmpty()) {
        // A success clears the note for that chat, so the next failure there is logged again.
        m_chatStateUnsentTold.remove(userId);
        return;
    }
    // Every key typed sends a state: say it once per chat until one goes out again.
    if (!m_chatStateUnsentTold.contains(userId)) {
        m_chatStateUnsentTold.insert(userId);
        qDebug() << "chat state not sent: not signed in";
    }
}

void QXMessageManager::subscribeUserStatus(qint64 userId)
{
    sendSubscription(QStringLiteral("subscribe"), userId);
}

void QXMessageManager::unsubscribeUserStatus(qint64 userId)
{
    sendSubscription(QStringLiteral("unsubscribe"), userId);
}

void QXMessageManager::sendSubscription(const QString& type, qint64 userId)
{
    // Subscriptions go to the peer's full address; a failed send is only logged.
    XmlElement presence(QStringLiteral("presence"));
    presence.setAttribute(QStringLiteral("type"), type);
    presence.setAttribute(QStringLiteral("to"), fullJIDStringFromUserId(userId));
    presence.setAttribute(QStringLiteral("id"), XmppStream::generateId());
    if (!m_stream->send(presence))
        qDebug() << "subscription not sent: not signed in";
}

void QXMessageManager::sendReceipt(const XmppMessage& message)
{
    sendReceipt(message.from, message.id);
}

void QXMessageManager::sendReceipt(const QString& to, const QString& id)
{
    XmlElement reply(QStringLiteral("message"));
    // An empty address or id is left out rather than written empty.
    if (!to.isEmpty())
        reply.setAttribute(QStringLiteral("to"), to);
    XmlElement received(QStringLiteral("received"), QString::fromLatin1(XmppNamespaces::kReceipts));
    if (!id.isEmpty()) {
        received.setAttribute(QStringLiteral("id"), id);
        received.appendTextChild(QStringLiteral("id"), id);
    }
    reply.appendChild(std::move(received));
    if (!m_stream->send(reply))
        qDebug() << "receipt not sent";
}

void QXMessageManager::handleMessage(const XmppMessage& message)
{
    if (message.type == u"error")
        return; // never answered, or errors could bounce back and forth
    // From the server, only a normal message with a body is read as an event; anything else from
    // it is dropped.
    if (isServerAddress(message.from)) {
        if (message.isNormal() && message.hasBody())
            handleServerEvent(message);
        return;
    }
    // 0 means the sender is not a member on the app's domain.
    const qint64 peerId = memberIdFromJid(message.from);
    if (peerId <= 0) {
        qDebug() << "chat: message from an unknown sender dropped";
        return;
    }
    // The member's other devices are no correspondent of his.
    if (peerId == m_ownUserId || AppAccount::account().isMemberId(peerId))
        return;
    // A receipt that itself asks for a receipt is not taken as one. A chat message may carry a
    // receipt and still be handled as chat below.
    if (!message.receiptRequested && message.isReceipt)
        handleReceipt(message, peerId);
    if (message.isChat()) {
        handleChatMessage(message, peerId);
        return;
    }
    // Other kinds carry nothing for the member: dropped, so never confirmed.
}

void QXMessageManager::handleReceipt(const XmppMessage& message, qint64 peerId)
{
    // An id stored as sent to this peer is marked delivered. An id the store holds otherwise
    // (another peer, or a received message) stops here. An id the store does not know at all is
    // still passed to the listeners.
    const QString& id = message.receiptFor;
    // Only the peer the message went to can confirm it.
    if (std::optional<QXMessageEntity> stored = m_store.sentMessage(id, peerId))
        m_store.markDelivered(*stored);
    else if (m_store.messageById(id))
        return;
    for (QXMessageManagerDelegate* listener : liveListeners()) {
        // Checked again, since an earlier listener may have removed this one.
        if (isListed(listener))
            listener->didReceiveDeliverdResponse(id);
    }
}

QDateTime QXMessageManager::receivedDate(const XmppMessage& message) const
{
    // A delayed message is dated when the server took it, on the device's clock; a
    // stamp the server cannot have written is not used.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The server clock is the device clock plus offset. With an offset of 30 s, a stamp of
    // 12:00:30 on the server becomes 12:00:00 on the device.
    const qint64 offset = AppContext::context().differentFromServerTimeSeconds();
    if (!XmppDateTime::isPlausible(message.delayStamp, now.addSecs(offset)))
        return now;
    const QDateTime date = message.delayStamp.addSecs(-offset);
    return date.isValid() ? date : now;
}

void QXMessageManager::handleChatMessage(const XmppMessage& message, qint64 peerId)
{
    std::optional<QXMessageEntity> fresh;
    // Only a message with a body is stored; a message carrying only a chat state still reaches the
    // listeners below.
    if (message.hasBody()) {
        Unsaved received;
        received.entity.setMessageId(message.id);
        received.entity.setUserId(peerId);
        // Which of the peer's devices: a copy comes from the same one.
        received.entity.setSenderResource(Jid::fromString(message.from).resource());
        // The body is converted by QXUtilities::stringByConvertingEmojiEncoding before it is
        // stored and reported.
        received.entity.setContent(QXUtilities::stringByConvertingEmojiEncoding(message.body));
        received.entity.setIsOutbound(false);
        received.entity.setHasBeenRead(false);
        received.entity.setHasBeenDelivered(true);
        received.entity.setCreateDate(receivedDate(message));
        received.from = message.from;
        received.id = message.id;
        received.receiptRequested = message.receiptRequested;

        // Older kept messages go first, so the store keeps the order they came in.
        const bool storeTakes = storeUnsavedMessages();
        // While older kept messages still wait, a redelivery of one of them is not kept twice. Its
        // stanza is held as well and released when the kept copy is written.
        if (Unsaved* kept = storeTakes ? nullptr : unsavedCopyOf(received.entity)) {
            // Redelivered while still waiting: neither kept twice nor confirmed yet.
            if (const quint64 hold = m_stream->holdCurrentStanza())
                kept->holds.push_back(hold);
        } else {
            // While older kept messages wait, the new one is not tried in the store. It goes
            // straight into memory behind them, so the order they came in is kept.
            const QXMessageStore::InsertResult result = storeTakes
                ? m_store.insert(received.entity)
                : QXMessageStore::InsertResult::Failed;
            switch (result) {
            case QXMessageStore::InsertResult::Stored:
                fresh = received.entity;
                if (received.receiptRequested)
                    sendReceipt(message);
                break;
            case QXMessageStore::InsertResult::Duplicate:
                // Kept already: confirm again, report nothing new.
                if (received.receiptRequested)
                    sendReceipt(message);
                break;
            case QXMessageStore::InsertResult::Failed:
                // Kept in memory and confirmed once it is written; the server keeps
                // it too until then.
                fresh = received.entity;
                // A hold of 0 is not recorded.
                if (const quint64 hold = m_stream->holdCurrentStanza())
                    received.holds.push_back(hold);
                keepUnsaved(std::move(received));
                break;
            }
        }
    } else if (message.receiptRequested) {
        sendReceipt(message); // nothing to keep
    }

    // A chat state goes to the listeners for every chat message that has one, duplicates included.
    if (message.chatState != XmppChatState::None) {
        const auto state = static_cast<QXChatState>(message.chatState);
        for (QXMessageManagerDelegate* listener : liveListeners()) {
            if (isListed(listener))
                listener->didReceiveChatStateUpdate(state, peerId);
        }
    }
    // Listeners hear of messages that were stored and of messages kept in memory, but not of
    // duplicates.
    if (fresh) {
        for (QXMessageManagerDelegate* listener : liveListeners()) {
            if (isListed(listener))
                listener->didReceiveMessage(*fresh);
        }
    }
}

QXMessageManager::Unsaved* QXMessageManager::unsavedCopyOf(const QXMessageEntity& entity)
{
    // The first kept entry that the store counts as a redelivery of this message. The returned
    // pointer is good only until m_unsaved changes.
    const auto kept = std::find_if(m_unsaved.begin(), m_unsaved.end(),
        [&entity](const Unsaved& u) { return QXMessageStore::isRedelivery(entity, u.entity); });
    return kept == m_unsaved.end() ? nullptr : &*kept;
}

void QXMessageManager::keepUnsaved(Unsaved unsaved)
{
    m_unsaved.push_back(std::move(unsaved));
    // The timer runs while anything is kept; storeUnsavedMessages() stops it once the list is
    // empty.
    if (!m_retryTimer.isActive())
        m_retryTimer.start();
    // Logged for the first kept message only, not for each one.
    if (m_unsaved.size() == 1)
        qWarning() << "chat: the store cannot take received messages, keeping them in memory:"
                   << m_store.lastError();
    // The member is told once per manager, even if the list drains and fills again.
    if (m_toldCannotSave)
        return;
    m_toldCannotSave = true;
    emit messagesCannotBeSaved();
    const QString text = QString::fromUtf8(kCannotSaveText);
    if (alertHandler())
        alertHandler()(text);
}

bool QXMessageManager::storeUnsavedMessages()
{
    // Nothing kept counts as all stored, so handleChatMessage() tries a new message in the store
    // at once.
    if (m_unsaved.empty())
        return true;
    // A closed store that still has a path is reopened before the retry; a store never opened has
    // no path and stays closed.
    if (!m_store.isOpen() && !m_store.path().isEmpty()) {
        const QString path = m_store.path(); // opening clears the store's own copy
        (void)m_store.openFile(path);
    }
    std::size_t done = 0;
    std::vector<QXMessageEntity> stored;
    // Writes in arrival order and stops at the first failure, so a later message never overtakes
    // an earlier one. With three kept and the second failing, done is 1 and two stay kept.
    for (; done < m_unsaved.size(); ++done) {
        Unsaved& unsaved = m_unsaved[done];
        const QXMessageStore::InsertResult result = m_store.insert(unsaved.entity);
        if (result == QXMessageStore::InsertResult::Failed)
            break;
        // A duplicate also counts as done and gets its receipt and its release, but no listener
        // call.
        if (result == QXMessageStore::InsertResult::Stored)
            stored.push_back(unsaved.entity);
        // Written now (or already there), so it may be confirmed.
        if (unsaved.receiptRequested)
            sendReceipt(unsaved.from, unsaved.id);
        // The stanzas held while this message waited are released now that it is written.
        for (const quint64 hold : unsaved.holds)
            m_stream->releaseStanza(hold);
    }
    m_unsaved.erase(m_unsaved.begin(), m_unsaved.begin() + std::ptrdiff_t(done));
    if (done > 0)
        qInfo() << "chat:" << done << "kept messages are stored now";
    if (m_unsaved.empty())
        m_retryTimer.stop();
    const bool allStored = m_unsaved.empty();
    // Told again now that the store holds them: a chat or a list that reads the store
    // shows them now.
    for (const QXMessageEntity& message : stored) {
        for (QXMessageManagerDelegate* listener : liveListeners()) {
            if (isListed(listener))
                listener->didStoreKeptMessage(message);
        }
    }
    // False while any message stays kept; handleChatMessage() then keeps new messages behind it.
    return allStored;
}

int QXMessageManager::markRead(std::vector<QXMessageEntity>& messages)
{
    // The store marks the rows it holds; the loop below covers messages that exist only in memory.
    const int changed = m_store.markRead(messages);
    // One the member saw before the store took it is stored read.
    for (QXMessageEntity& message : messages) {
        // Skips messages already read and any with a row id, which the store has covered.
        if (message.hasBeenRead() || message.rowId() > 0)
            continue;
        // The kept copy is marked too, so it is written as read when the store takes it.
        if (Unsaved* kept = unsavedCopyOf(message)) {
            kept->entity.setHasBeenRead(true);
            message.setHasBeenRead(true);
        }
    }
    return changed;
}

std::vector<QXMessageEntity> QXMessageManager::unsavedMessages() const
{
    std::vector<QXMessageEntity> messages;
    messages.reserve(m_unsaved.size());
    for (const Unsaved& unsaved : m_unsaved)
        messages.push_back(unsaved.entity);
    return messages;
}

void QXMessageManager::handleServerEvent(const XmppMessage& message)
{
    // A body that does not parse gives no event, and QX_SOFT_CHECK decides what happens with that.
    const std::optional<QXServerEvent> event = QXServerEvent::parse(message.body);
    // The server's own address sent something that is no event: dropped, and said so.
    if (!QX_SOFT_CHECK(event))
        return;
    for (QXMessageManagerDelegate* listener : liveListeners()) {
        if (isListed(listener))
            listener->didReceiveEvent(static_cast<QXServerEventType>(event->type), event->userId);
    }
}
