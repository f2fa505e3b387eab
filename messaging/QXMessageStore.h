#pragma once

#include "messaging/QXMessageEntity.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The chat messages of one account, in "<documents>/<accountId>.sqlite".
//
// Every list is newest first (createDate, then insertion order). History holds
// the read messages of a conversation and is paged by key: pass the last
// message of one page as `after` to get the next (older) page, so a deep page
// costs the same as the first. A message id seen before from the same peer in
// the same direction is not stored twice (a reconnect redelivers).
//
// A store that cannot be opened, or a write that fails, is reported: open()
// answers an error, and failed() is emitted for later errors. Queries answer
// empty/0 on an error. Main thread only.
class QXMessageStore final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSchemaVersion = 1;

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
    };

    explicit QXMessageStore(QObject* parent = nullptr);
    ~QXMessageStore() override;

    // "<AppContext documentPath>/<accountId>.sqlite".
    [[nodiscard]] static QString pathForAccount(qint64 accountId);

    [[nodiscard]] OpenResult open(qint64 accountId);
    [[nodiscard]] OpenResult openFile(const QString& path);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const QString& lastError() const { return m_lastError; }

    // Stores the message and sets its rowId. Duplicate: the stored copy's rowId.
    [[nodiscard]] InsertResult insert(QXMessageEntity& message);

    [[nodiscard]] std::vector<QXMessageEntity> unreadMessages(qint64 peerId) const;
    [[nodiscard]] int unreadCount(qint64 peerId) const;
    [[nodiscard]] int allUnreadCount() const;
    [[nodiscard]] std::optional<QXMessageEntity> latestMessage(qint64 peerId) const;

    // Read messages of the peer: up to pageSize older than `after` (from the
    // newest when absent). Empty when pageSize < 1.
    [[nodiscard]] std::vector<QXMessageEntity> historyPage(
        qint64 peerId, int pageSize, std::optional<Key> after = std::nullopt) const;
    // The newest `limit` read messages; 0 for all.
    [[nodiscard]] std::vector<QXMessageEntity> history(qint64 peerId, int limit) const;
    [[nodiscard]] int historyCount(qint64 peerId) const;
    [[nodiscard]] std::vector<QXMessageEntity> conversation(qint64 peerId) const;
    // Peer ids with at least one message, largest first, as decimal text.
    [[nodiscard]] QStringList conversationUserIds() const;
    [[nodiscard]] std::optional<QXMessageEntity> messageById(const QString& messageId) const;

    bool deleteMessage(const QString& messageId);
    bool deleteConversation(qint64 peerId);

    // Marks the unread ones read (also in the list); answers how many changed.
    int markRead(std::vector<QXMessageEntity>& messages);
    int markReadByMessageId(const QString& messageId);
    // False when it was already delivered or the write failed.
    bool markDelivered(QXMessageEntity& message);
    bool markDeliveredByMessageId(const QString& messageId);

    // One transaction around many writes (the import); not nestable.
    [[nodiscard]] bool beginTransaction();
    [[nodiscard]] bool commitTransaction();
    void rollbackTransaction();

signals:
    void failed(const QString& error);

private:
    class Statement;

    [[nodiscard]] OpenResult prepareSchema();
    [[nodiscard]] bool exec(const char* sql);
    [[nodiscard]] sqlite3_stmt* statement(const char* sql) const;
    [[nodiscard]] std::vector<QXMessageEntity> select(
        const char* sql, qint64 peerId, int limit, std::optional<Key> after = std::nullopt) const;
    [[nodiscard]] std::optional<QXMessageEntity> first(
        const char* sql, const QString& messageId) const;
    [[nodiscard]] int count(const char* sql, qint64 peerId) const;
    [[nodiscard]] int run(const char* sql, qint64 value) const;
    void report(const char* what) const;

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_inTransaction = false;
    mutable QString m_lastError;
    mutable std::vector<std::pair<const char*, sqlite3_stmt*>> m_statements;
};
