#pragma once

#include "messaging/QXMessageEntity.h"
#include "messaging/QXMessageManagerDelegate.h"
#include "messaging/QXMessageStore.h"
#include "platform/base/WeakDelegate.h"
#include "platform/xmpp/XmppMessage.h"
#include "platform/xmpp/XmppReconnect.h"
#include "platform/xmpp/XmppStream.h"
#include "platform/xmpp/XmppTimer.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The signed-in member's chat: one stream to the chat server, the member's message
// store, and an ordered list of listeners that hear about receipts, chat states,
// stored messages and server events.
//
// Only members of the chat domain ("<digits>@<domain>") are heard as peers, and only
// the domain itself may send server events; everything else is dropped. A received
// message is stored before its receipt goes out, and a redelivered one (the same
// stanza again from the same full address) is not stored twice but confirmed again;
// the same id and text from another of the peer's devices is a message of its own.
// A message the store cannot take is kept in memory (listeners hear of it as usual)
// and written, then confirmed, as soon as the store takes it again (listeners hear of
// it again then, as the store now holds it); until then it is
// not confirmed, and the server is not told it arrived (with stream management it
// keeps it, and hands it over again if the app ends first). The member is told once
// that messages cannot be saved. Nothing received is dropped.
//
// A sent message is stored unsettled until the server confirms or refuses it; each new
// session sends the unsettled ones of earlier runs again, with their own ids and the
// time they were written.
// Main thread only.
class QXMessageManager final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kConnectErrorText = "连接错误，请检查！";
    static constexpr const char* kCannotSaveText = "聊天消息无法保存，请检查存储空间！";
    // How often kept messages are offered to the store again.
    static constexpr int kRetryIntervalMs = 15000;

    // Host and port are taken from the context now; the own address and password
    // at connect(). The timer drives the reconnect schedule (tests inject one).
    explicit QXMessageManager(
        std::unique_ptr<XmppTimer> reconnectTimer = {}, QObject* parent = nullptr);
    ~QXMessageManager() override;

    // The process-wide instance, created on first use; while a member is signed in
    // its store is that member's, open.
    [[nodiscard]] static QXMessageManager* sharedMessageManager();
    // The process-wide instance if there is one; never creates it.
    [[nodiscard]] static QXMessageManager* existingMessageManager();
    // Drops the process-wide instance: its stream stops at once, the object goes
    // once the current event is done.
    static void cleanup();
    // Shows the connect-failure and cannot-save alerts; the app installs its alert stack here.
    static void setAlertHandler(std::function<void(const QString&)> handler);

    // Opens the store of the signed-in account; false (reported) when it cannot.
    bool initCoreData();
    // Opens a given store file instead (tests, tools).
    bool initCoreDataAt(const QString& path);
    [[nodiscard]] QXMessageStore& store() { return m_store; }
    [[nodiscard]] const QXMessageStore& store() const { return m_store; }

    // True when connecting started or is under way; false, after an alert, when it
    // cannot start (no account, no server, no password, unreadable CA file).
    [[nodiscard]] bool connect();
    // Unavailable presence, then the stream closes once everything queued is written.
    void disconnect();
    [[nodiscard]] bool isAuthenticated() const { return m_stream->isReady(); }
    /// The stream ended for a reason that waiting will not mend (an untrusted
    /// certificate, a refused password) and nothing connects it again by itself.
    [[nodiscard]] bool hasGivenUp() const;

    void addDelegate(QXMessageManagerDelegate* listener);
    void removeDelegate(QXMessageManagerDelegate* listener);
    void removeAllDelegates();
    [[nodiscard]] int delegateCount() const;

    // Stores and sends a chat message; nothing (and nothing stored) unless signed in.
    std::optional<QXMessageEntity> sendMessage(
        const QString& text, qint64 userId, bool needReceipt = true);
    // Sends one chat state (QXChatState; other codes send "active").
    void sendChatStateUpdate(QXChatState state, qint64 userId);
    void subscribeUserStatus(qint64 userId);
    void unsubscribeUserStatus(qint64 userId);

    [[nodiscard]] XmppStream* xmppStream() const { return m_stream; }
    [[nodiscard]] XmppReconnect* xmppReconnect() const { return m_reconnect; }

    [[nodiscard]] qint64 ownUserId() const { return m_ownUserId; }

    // Received messages the store has not taken yet, oldest first.
    [[nodiscard]] std::vector<QXMessageEntity> unsavedMessages() const;
    // Offers the kept messages to the store again (the retry timer does this too);
    // true when none is left. The listeners hear of each one stored (didStoreKeptMessage).
    bool storeUnsavedMessages();
    // Marks the messages read in the store; a kept one the store has not taken yet is
    // stored read once it takes it. Answers how many stored ones changed.
    int markRead(std::vector<QXMessageEntity>& messages);

    // "<id>@<domain>/<resource>" of the context.
    [[nodiscard]] static QString fullJIDStringFromUserId(qint64 userId);
    // The member id a sender address stands for, or 0 when it is not a member of
    // the chat domain.
    [[nodiscard]] static qint64 memberIdFromJid(const QString& jid);
    [[nodiscard]] static bool isServerAddress(const QString& jid);

signals:
    void storeFailed(const QString& error);
    // Once per manager: a received message could not be saved and is kept in memory.
    void messagesCannotBeSaved();

private:
    // A stream that ended for good says so once (the alert, and why on the console).
    void streamEnded(const XmppStreamError& reason);
    // Reports a store that did not open; an open one first takes the kept messages.
    bool storeOpened(const QXMessageStore::OpenResult& result);
    // A received message waiting for the store, with what its receipt needs.
    struct Unsaved
    {
        QXMessageEntity entity;
        QString from;
        QString id;
        bool receiptRequested = false;
        std::vector<quint64> holds; // the stream's marks of its copies, let go once kept
    };

    using Listener = WeakDelegate<QXMessageManagerDelegate>;

    void setupStream(std::unique_ptr<XmppTimer> reconnectTimer);
    void teardownStream();
    void handleMessage(const XmppMessage& message);
    void handleReceipt(const XmppMessage& message, qint64 peerId);
    void handleChatMessage(const XmppMessage& message, qint64 peerId);
    void handleServerEvent(const XmppMessage& message);
    // A new session: what earlier runs sent and the server never confirmed goes again.
    void sendUnsettled();
    void sendReceipt(const XmppMessage& message);
    void sendReceipt(const QString& to, const QString& id);
    [[nodiscard]] QDateTime receivedDate(const XmppMessage& message) const;
    [[nodiscard]] Unsaved* unsavedCopyOf(const QXMessageEntity& entity);
    void keepUnsaved(Unsaved unsaved);
    void sendSubscription(const QString& type, qint64 userId);
    [[nodiscard]] XmppMessage messageTemplate(const QString& type, qint64 userId) const;
    [[nodiscard]] std::vector<QXMessageManagerDelegate*> liveListeners() const;
    [[nodiscard]] bool isListed(QXMessageManagerDelegate* listener) const;
    void showConnectError();

    QXMessageStore m_store;
    QPointer<XmppStream> m_stream;
    QPointer<XmppReconnect> m_reconnect;
    std::vector<Listener> m_listeners;
    std::vector<Unsaved> m_unsaved;
    QTimer m_retryTimer;
    bool m_toldCannotSave = false;
    QSet<qint64> m_chatStateUnsentTold; // chats whose unsent state the log has named
    qint64 m_ownUserId = 0; // the member signed in at connect()
    qint64 m_storeTriedFor = 0; // the member whose store initCoreData() last tried
    bool m_tornDown = false;
    bool m_givenUp = false;
    bool m_toldGivenUp = false;
};
