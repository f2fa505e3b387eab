#include "messaging/QXMessageManager.h"

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/LaunchOptions.h"
#include "core/model/QXUtilities.h"
#include "messaging/QXServerEvent.h"
#include "platform/xmpp/XmppNamespaces.h"
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppTimer.h"

#include <QDebug>
#include <QMutex>
#include <algorithm>

namespace {

QMutex s_sharedLock;
QXMessageManager* s_shared = nullptr;

std::function<void(const QString&)>& alertHandler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

bool allDigits(const QString& text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QXMessageManager::QXMessageManager(std::unique_ptr<XmppTimer> reconnectTimer, QObject* parent)
    : QObject(parent)
{
    QObject::connect(&m_store, &QXMessageStore::failed, this, &QXMessageManager::storeFailed);
    setupStream(std::move(reconnectTimer));
}

QXMessageManager::~QXMessageManager()
{
    teardownStream();
    QMutexLocker lock(&s_sharedLock);
    if (s_shared == this)
        s_shared = nullptr;
}

QXMessageManager* QXMessageManager::sharedMessageManager()
{
    QMutexLocker lock(&s_sharedLock);
    if (!s_shared)
        s_shared = new QXMessageManager;
    return s_shared;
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
}

void QXMessageManager::teardownStream()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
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
    if (m_store.isOpen())
        return true;
    const QXMessageStore::OpenResult result = m_store.open(AppAccount::account().id());
    if (!result.ok()) {
        qWarning() << "chat store cannot be opened:" << result.error;
        emit storeFailed(result.error);
    }
    return result.ok();
}

bool QXMessageManager::initCoreDataAt(const QString& path)
{
    if (m_store.isOpen())
        return true;
    const QXMessageStore::OpenResult result = m_store.openFile(path);
    if (!result.ok()) {
        qWarning() << "chat store cannot be opened:" << result.error;
        emit storeFailed(result.error);
    }
    return result.ok();
}

bool QXMessageManager::connect()
{
    if (m_tornDown)
        return false;
    if (m_stream->state() != XmppStream::State::Disconnected)
        return true;

    const AppContext& context = AppContext::context();
    XmppStreamSettings settings = m_stream->settings();
    const qint64 userId = AppAccount::account().id();
    settings.jid = userId > 0 ? Jid::fromString(fullJIDStringFromUserId(userId)) : Jid();
    settings.password = AppAccount::account().messageToken();
    if (settings.host.isEmpty())
        settings.tlsPeerName = context.xmppDomain();
    m_stream->setSettings(settings);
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
    if (alertHandler())
        alertHandler()(text);
    else
        qWarning() << "chat:" << text;
}

QString QXMessageManager::fullJIDStringFromUserId(qint64 userId)
{
    const AppContext& context = AppContext::context();
    return QStringLiteral("%1@%2/%3")
        .arg(QString::number(userId), context.xmppDomain(), context.xmppResource());
}

qint64 QXMessageManager::memberIdFromJid(const QString& jid)
{
    const Jid parsed = Jid::fromString(jid);
    if (!parsed.isValid() || !allDigits(parsed.node()) || parsed.node().size() > 18)
        return 0;
    if (parsed.domain() != Jid::prepareDomain(AppContext::context().xmppDomain()))
        return 0;
    return parsed.node().toLongLong();
}

bool QXMessageManager::isServerAddress(const QString& jid)
{
    const Jid parsed = Jid::fromString(jid);
    const QString domain = Jid::prepareDomain(AppContext::context().xmppDomain());
    return parsed.isValid() && !domain.isEmpty() && parsed.node().isEmpty() && parsed.isBare()
        && parsed.domain() == domain;
}

void QXMessageManager::addDelegate(QXMessageManagerDelegate* listener)
{
    if (!listener || isListed(listener))
        return;
    m_listeners.emplace_back(listener);
}

void QXMessageManager::removeDelegate(QXMessageManagerDelegate* listener)
{
    std::erase_if(m_listeners, [listener](const Listener& l) { return l.is(listener); });
}

void QXMessageManager::removeAllDelegates()
{
    m_listeners.clear();
}

int QXMessageManager::delegateCount() const
{
    return static_cast<int>(liveListeners().size());
}

bool QXMessageManager::isListed(QXMessageManagerDelegate* listener) const
{
    return std::any_of(m_listeners.begin(), m_listeners.end(),
        [listener](const Listener& l) { return l.is(listener) && l.get(); });
}

std::vector<QXMessageManagerDelegate*> QXMessageManager::liveListeners() const
{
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
    entity.setHasBeenRead(true);
    entity.setHasBeenDelivered(false);
    entity.setCreateDate(QDateTime::currentDateTimeUtc());
    // Stored before it goes out, so the receipt finds it.
    if (m_store.insert(entity) == QXMessageStore::InsertResult::Failed)
        return std::nullopt;

    if (m_stream->sendMessage(message).isEmpty()) {
        qWarning() << "chat message could not be sent";
        m_store.deleteMessage(entity.messageId());
        return std::nullopt;
    }
    return entity;
}

void QXMessageManager::sendChatStateUpdate(int state, qint64 userId)
{
    if (userId <= 0)
        return;
    XmppMessage message = messageTemplate(QStringLiteral("chat"), userId);
    message.chatState = XmppMessage::chatStateFromCode(state);
    if (m_stream->sendMessage(message).isEmpty())
        qDebug() << "chat state not sent: not signed in";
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
    XmlElement presence(QStringLiteral("presence"));
    presence.setAttribute(QStringLiteral("type"), type);
    presence.setAttribute(QStringLiteral("to"), fullJIDStringFromUserId(userId));
    presence.setAttribute(QStringLiteral("id"), XmppStream::generateId());
    if (!m_stream->send(presence))
        qDebug() << "subscription not sent: not signed in";
}

void QXMessageManager::sendReceipt(const XmppMessage& message)
{
    XmlElement reply(QStringLiteral("message"));
    if (!message.from.isEmpty())
        reply.setAttribute(QStringLiteral("to"), message.from);
    XmlElement received(QStringLiteral("received"), QString::fromLatin1(XmppNamespaces::kReceipts));
    if (!message.id.isEmpty()) {
        received.setAttribute(QStringLiteral("id"), message.id);
        received.appendTextChild(QStringLiteral("id"), message.id);
    }
    reply.appendChild(std::move(received));
    if (!m_stream->send(reply))
        qDebug() << "receipt not sent";
}

void QXMessageManager::handleMessage(const XmppMessage& message)
{
    if (message.type == u"error")
        return; // never answered, or errors could bounce back and forth
    if (isServerAddress(message.from)) {
        if (message.isNormal() && message.hasBody())
            handleServerEvent(message);
        return;
    }
    const qint64 peerId = memberIdFromJid(message.from);
    if (peerId <= 0) {
        qDebug() << "chat: message from an unknown sender dropped";
        return;
    }
    if (!message.receiptRequested && message.isReceipt)
        handleReceipt(message, peerId);
    if (message.isChat()) {
        handleChatMessage(message, peerId);
        return;
    }
    // Other kinds carry nothing for the member; a receipt request is still answered.
    if (message.receiptRequested)
        sendReceipt(message);
}

void QXMessageManager::handleReceipt(const XmppMessage& message, qint64 peerId)
{
    const QString& id = message.receiptFor;
    if (std::optional<QXMessageEntity> stored = m_store.messageById(id)) {
        // Only the peer the message went to can confirm it.
        if (!stored->isOutbound() || stored->userId() != peerId)
            return;
        m_store.markDelivered(*stored);
    }
    for (QXMessageManagerDelegate* listener : liveListeners()) {
        if (isListed(listener))
            listener->didReceiveDeliverdResponse(id);
    }
}

void QXMessageManager::handleChatMessage(const XmppMessage& message, qint64 peerId)
{
    std::optional<QXMessageEntity> stored;
    bool acknowledge = message.receiptRequested;
    if (message.hasBody()) {
        QXMessageEntity entity;
        entity.setMessageId(message.id);
        entity.setUserId(peerId);
        entity.setContent(QXUtilities::stringByConvertingEmojiEncoding(message.body));
        entity.setIsOutbound(false);
        entity.setHasBeenRead(false);
        entity.setHasBeenDelivered(true);
        // A delayed message is dated when the server took it, on the device's clock.
        const QDateTime date = message.delayStamp.isValid()
            ? message.delayStamp.addSecs(-AppContext::context().differentFromServerTimeSeconds())
            : QDateTime::currentDateTimeUtc();
        entity.setCreateDate(date);
        switch (m_store.insert(entity)) {
        case QXMessageStore::InsertResult::Stored:
            stored = entity;
            break;
        case QXMessageStore::InsertResult::Duplicate:
            break; // kept already: confirm again, report nothing new
        case QXMessageStore::InsertResult::Failed:
            acknowledge = false; // not kept, so not confirmed
            break;
        }
    }
    if (acknowledge)
        sendReceipt(message);

    if (message.chatState != XmppChatState::None) {
        const int state = static_cast<int>(message.chatState);
        for (QXMessageManagerDelegate* listener : liveListeners()) {
            if (isListed(listener))
                listener->didReceiveChatStateUpdate(state, peerId);
        }
    }
    if (stored) {
        for (QXMessageManagerDelegate* listener : liveListeners()) {
            if (isListed(listener))
                listener->didReceiveMessage(*stored);
        }
    }
}

void QXMessageManager::handleServerEvent(const XmppMessage& message)
{
    const std::optional<QXServerEvent> event = QXServerEvent::parse(message.body);
    if (!event)
        return;
    for (QXMessageManagerDelegate* listener : liveListeners()) {
        if (isListed(listener))
            listener->didReceiveEvent(event->type, event->userId);
    }
}
