#pragma once

#include "messaging/QXMessageEntity.h"
#include "platform/store/SqliteDatabase.h"
#include "platform/store/SqliteTransaction.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The chat messages of one account, in "<documents>/<accountId>.sqlite".
//
// Every list is newest first (createDate, then insertion order). History holds
// the read messages of a conversation and is paged by key: pass the last
// message of one page as `after` to get the next (older) page, so a deep page
// costs the same as the first. A redelivered message (same id, peer, direction
// and body as a stored one, dated within kRedeliveryWindowMs of it, and a received
// one from the same sender resource) is not stored twice; a message that only shares
// an id, shares id and body but was written later, or comes from another of the
// peer's devices, is a new one (ids are unique per sender session only). A stored
// message whose resource is unknown (kept before resources were) is no copy of any.
// Whether a message is a copy is judged by its own date: a received one is dated by its
// delay stamp when it carries one, so a copy that comes days late is still a copy.
//
// A sent message stored unsettled stays so until markSettled() or its receipt: those
// are what goes again when the member's next session starts.
//
// A store that cannot be opened, or a write that fails, is reported: open()
// answers an error, and failed() is emitted for later errors. Queries answer
// empty/0 on an error. Main thread only.
class QXMessageStore final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSchemaVersion = 5;
    // How far apart two copies of one message can be dated. A copy the server resends
    // (from its offline store, after a reconnect) carries a delay stamp of when it first
    // took the message, so both copies are dated within seconds of each other; minutes
    // leave room for a device clock set anew between them or a resend without a stamp,
    // while a peer that counts ids from 1 each session rarely repeats its first words
    // that soon.
    static constexpr qint64 kRedeliveryWindowMs = 10 * 60 * 1000;

    enum class OpenStatus {
        Opened,
        CannotOpen, // no file can be made there (a directory, no permission ...)
        NotADatabase, // corrupt or foreign file
        NewerSchema, // written by a later version; left untouched
        Failed, // any other SQLite error
    };
    struct OpenResult
    {
        OpenStatus status = OpenStatus::Failed;
        QString error;
        [[nodiscard]] bool ok() const { return status == OpenStatus::Opened; }
    };

    enum class InsertResult { Stored, Duplicate, Failed };

    // Position of a message in the newest-first order.
    struct Key
    {
        qint64 createDateMsecs = 0;
        qint64 rowId = 0;
        [[nodiscard]] static Key of(const QXMessageEntity& message)
        {
            return { message.createDateMsecs(), message.rowId() };
        }
        // A bound that lets the message itself through when paging older.
        [[nodiscard]] static Key including(const QXMessageEntity& message)
        {
            return { message.createDateMsecs(), message.rowId() + 1 };
        }
    };

    explicit QXMessageStore(QObject* parent = nullptr);
    ~QXMessageStore() override;

    // "<AppContext documentPath>/<accountId>.sqlite".
    [[nodiscard]] static QString pathForAccount(qint64 accountId);

    [[nodiscard]] OpenResult open(qint64 accountId);
    [[nodiscard]] OpenResult openFile(const QString& path);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db.isOpen(); }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const QString& lastError() const { return m_lastError; }

    // Stores the message and sets its rowId. Duplicate (a redelivery): the stored
    // copy's rowId.
    [[nodiscard]] InsertResult insert(QXMessageEntity& message);
    // Whether `message` is another copy of `kept` (the rule insert() applies).
    [[nodiscard]] static bool isRedelivery(
        const QXMessageEntity& message, const QXMessageEntity& kept);

    [[nodiscard]] std::vector<QXMessageEntity> unreadMessages(qint64 peerId) const;
    [[nodiscard]] int unreadCount(qint64 peerId) const;
    [[nodiscard]] int allUnreadCount() const;
    [[nodiscard]] std::optional<QXMessageEntity> latestMessage(qint64 peerId) const;

    // Read messages of the peer: up to pageSize older than `after` (from the
    // newest when absent). Empty when pageSize < 1.
    [[nodiscard]] std::vector<QXMessageEntity> historyPage(
        qint64 peerId, int pageSize, std::optional<Key> after = std::nullopt) const;
    // The same pages for a reader that must tell a failed query from an empty page:
    // nullopt when the query failed. Newest first, like every list.
    [[nodiscard]] std::optional<std::vector<QXMessageEntity>> historyPageOlder(
        qint64 peerId, int pageSize, std::optional<Key> olderThan = std::nullopt) const;
    // Up to pageSize read messages just newer than `newerThan` (the oldest ones when
    // absent): the page before a keyed one, or the last page.
    [[nodiscard]] std::optional<std::vector<QXMessageEntity>> historyPageNewer(
        qint64 peerId, int pageSize, std::optional<Key> newerThan = std::nullopt) const;
    // The newest `limit` read messages; 0 for all.
    [[nodiscard]] std::vector<QXMessageEntity> history(qint64 peerId, int limit) const;
    [[nodiscard]] int historyCount(qint64 peerId) const;
    [[nodiscard]] std::vector<QXMessageEntity> conversation(qint64 peerId) const;
    // Peer ids with at least one message, largest first, as decimal text.
    [[nodiscard]] QStringList conversationUserIds() const;
    [[nodiscard]] std::optional<QXMessageEntity> messageById(const QString& messageId) const;
    // The newest message with this id sent to that peer (what its receipt confirms).
    [[nodiscard]] std::optional<QXMessageEntity> sentMessage(
        const QString& messageId, qint64 peerId) const;
    // Sent messages the server has neither confirmed nor refused, oldest first.
    [[nodiscard]] std::vector<QXMessageEntity> unsettledMessages() const;

    bool deleteMessage(const QString& messageId);
    bool deleteConversation(qint64 peerId);

    // Marks the unread ones read (also in the list); answers how many changed.
    int markRead(std::vector<QXMessageEntity>& messages);
    int markReadByMessageId(const QString& messageId);
    // False when it was already delivered or the write failed. A delivered message is
    // settled too.
    bool markDelivered(QXMessageEntity& message);
    bool markDeliveredByMessageId(const QString& messageId);
    // The server confirmed or refused the sent messages of these ids: none goes again.
    // Answers how many changed.
    int markSettled(const QStringList& messageIds);

    // One transaction around many writes (the import); not nestable.
    [[nodiscard]] bool beginTransaction();
    [[nodiscard]] bool commitTransaction();
    void rollbackTransaction();

signals:
    void failed(const QString& error);

private:
    class Statement;

    [[nodiscard]] OpenResult prepareSchema();
    [[nodiscard]] SqliteStatement* statement(const char* sql) const;
    [[nodiscard]] std::vector<QXMessageEntity> select(
        const char* sql, qint64 peerId, int limit, std::optional<Key> after = std::nullopt) const;
    [[nodiscard]] std::optional<std::vector<QXMessageEntity>> selectChecked(
        const char* sql, qint64 peerId, int limit, std::optional<Key> after) const;
    [[nodiscard]] std::optional<QXMessageEntity> first(
        const char* sql, const QString& messageId, qint64 peerId = 0) const;
    [[nodiscard]] int count(const char* sql, qint64 peerId) const;
    [[nodiscard]] int run(const char* sql, qint64 value) const;
    void report(const char* what) const;

    mutable SqliteDatabase m_db;
    QString m_path;
    std::unique_ptr<SqliteTransaction> m_transaction; // the caller's, between begin and end
    mutable QString m_lastError;
    // Prepared once per connection, keyed by the SQL's address.
    mutable std::deque<std::pair<const char*, SqliteStatement>> m_statements; // stable addresses
};
