#include "messaging/QXMessageStore.h"

#include "core/app/AppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

namespace {

// createDate: milliseconds since 1970 UTC. The unique index keeps a
// redelivered message (same id, same peer, same direction) out; messages
// without an id are all kept.
constexpr const char* kSchema = R"sql(
CREATE TABLE message (
    id INTEGER PRIMARY KEY,
    messageId TEXT NOT NULL DEFAULT '',
    userId INTEGER NOT NULL,
    content TEXT NOT NULL DEFAULT '',
    createDate INTEGER NOT NULL,
    outbound INTEGER NOT NULL DEFAULT 0,
    read INTEGER NOT NULL DEFAULT 0,
    delivered INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX message_by_id ON message(messageId, userId, outbound) WHERE messageId <> '';
CREATE INDEX message_by_peer ON message(userId, createDate);
CREATE INDEX message_history ON message(userId, read, createDate);
CREATE INDEX message_unread ON message(userId) WHERE read = 0 AND outbound = 0;
PRAGMA user_version = 1;
)sql";

#define DUV_COLUMNS "id, messageId, userId, content, createDate, outbound, read, delivered"
#define DUV_NEWEST_FIRST " ORDER BY createDate DESC, id DESC"
// ?2/?3: the key of the last message of the previous page.
#define DUV_AFTER_KEY " AND createDate <= ?2 AND (createDate < ?2 OR id < ?3)"

constexpr const char* kInsert
    = "INSERT OR IGNORE INTO message "
      "(messageId, userId, content, createDate, outbound, read, delivered) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";
constexpr const char* kExistingRow
    = "SELECT id FROM message "
      "WHERE messageId = ?1 AND userId = ?2 AND outbound = ?3 AND messageId <> ''";
constexpr const char* kUnread
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE userId = ?1 AND read = 0 AND outbound = 0" DUV_NEWEST_FIRST " LIMIT ?4";
constexpr const char* kUnreadCount
    = "SELECT COUNT(*) FROM message WHERE userId = ?1 AND read = 0 AND outbound = 0";
constexpr const char* kAllUnreadCount
    = "SELECT COUNT(*) FROM message WHERE read = 0 AND outbound = 0";
constexpr const char* kConversation = "SELECT " DUV_COLUMNS " FROM message "
                                      "WHERE userId = ?1" DUV_NEWEST_FIRST " LIMIT ?4";
constexpr const char* kHistory = "SELECT " DUV_COLUMNS " FROM message "
                                 "WHERE userId = ?1 AND read = 1" DUV_NEWEST_FIRST " LIMIT ?4";
constexpr const char* kHistoryAfter
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE userId = ?1 AND read = 1" DUV_AFTER_KEY DUV_NEWEST_FIRST " LIMIT ?4";
constexpr const char* kHistoryCount = "SELECT COUNT(*) FROM message WHERE userId = ?1 AND read = 1";
// Jumps from peer to peer down the index instead of reading every message.
constexpr const char* kPeers
    = "WITH RECURSIVE peer(userId) AS ("
      "SELECT MAX(userId) FROM message UNION ALL "
      "SELECT (SELECT MAX(userId) FROM message WHERE userId < peer.userId) "
      "FROM peer WHERE peer.userId IS NOT NULL) "
      "SELECT userId FROM peer WHERE userId IS NOT NULL";
constexpr const char* kById
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE messageId = ?1 AND messageId <> ''" DUV_NEWEST_FIRST " LIMIT 1";
constexpr const char* kOutboundById
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE messageId = ?1 AND messageId <> '' AND outbound = 1" DUV_NEWEST_FIRST " LIMIT 1";
constexpr const char* kDeleteRow = "DELETE FROM message WHERE id = ?1";
constexpr const char* kDeleteConversation = "DELETE FROM message WHERE userId = ?1";
constexpr const char* kMarkReadRow = "UPDATE message SET read = 1 WHERE id = ?1 AND read = 0";
constexpr const char* kMarkDeliveredRow
    = "UPDATE message SET delivered = 1 WHERE id = ?1 AND delivered = 0";

void bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

QXMessageEntity rowToMessage(sqlite3_stmt* stmt)
{
    QXMessageEntity message;
    message.setRowId(sqlite3_column_int64(stmt, 0));
    message.setMessageId(columnText(stmt, 1));
    message.setUserId(sqlite3_column_int64(stmt, 2));
    message.setContent(columnText(stmt, 3));
    message.setCreateDate(QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(stmt, 4), Qt::UTC));
    message.setIsOutbound(sqlite3_column_int(stmt, 5) != 0);
    message.setHasBeenRead(sqlite3_column_int(stmt, 6) != 0);
    message.setHasBeenDelivered(sqlite3_column_int(stmt, 7) != 0);
    return message;
}

} // namespace

// A cached prepared statement, reset and unbound when the scope ends.
class QXMessageStore::Statement final
{
public:
    explicit Statement(sqlite3_stmt* stmt)
        : m_stmt(stmt)
    { }
    ~Statement()
    {
        if (m_stmt) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] explicit operator bool() const { return m_stmt != nullptr; }
    [[nodiscard]] sqlite3_stmt* get() const { return m_stmt; }
    // Binds only where the statement has that parameter.
    void bind(int index, qint64 value) const
    {
        if (index <= sqlite3_bind_parameter_count(m_stmt))
            sqlite3_bind_int64(m_stmt, index, value);
    }

private:
    sqlite3_stmt* m_stmt;
};

QXMessageStore::QXMessageStore(QObject* parent)
    : QObject(parent)
{ }

QXMessageStore::~QXMessageStore()
{
    close();
}

QString QXMessageStore::pathForAccount(qint64 accountId)
{
    return AppContext::context().documentPath() + QStringLiteral("/%1.sqlite").arg(accountId);
}

QXMessageStore::OpenResult QXMessageStore::open(qint64 accountId)
{
    return openFile(pathForAccount(accountId));
}

QXMessageStore::OpenResult QXMessageStore::openFile(const QString& path)
{
    close();
    m_path = path;
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    if (info.isDir()) {
        m_lastError = QStringLiteral("%1 is a directory").arg(path);
        emit failed(m_lastError);
        return { OpenStatus::CannotOpen, m_lastError };
    }
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError
            = QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc)));
        close();
        m_path = path;
        emit failed(m_lastError);
        return { OpenStatus::CannotOpen, m_lastError };
    }
    sqlite3_busy_timeout(m_db, 2000);
    const OpenResult result = prepareSchema();
    if (!result.ok()) {
        m_lastError = result.error;
        close();
        m_path = path;
        emit failed(m_lastError);
    }
    return result;
}

QXMessageStore::OpenResult QXMessageStore::prepareSchema()
{
    // The first read of the file tells a foreign or corrupt file apart.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &stmt, nullptr);
    int version = -1;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            version = sqlite3_column_int(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    const auto error = [this](OpenStatus status) {
        return OpenResult { status,
            QStringLiteral("%1: %2").arg(m_path, QString::fromUtf8(sqlite3_errmsg(m_db))) };
    };
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
        return error(OpenStatus::NotADatabase);
    if (rc != SQLITE_OK)
        return error(OpenStatus::Failed);
    if (version > kSchemaVersion)
        return { OpenStatus::NewerSchema,
            QStringLiteral("%1 has schema %2, newer than %3")
                .arg(m_path)
                .arg(version)
                .arg(kSchemaVersion) };

    if (!exec("PRAGMA journal_mode = WAL") || !exec("PRAGMA synchronous = NORMAL"))
        return error(OpenStatus::Failed);
    if (version == 0) {
        // Version 0 with tables in it is someone else's file: leave it be.
        stmt = nullptr;
        int objects = -1;
        if (sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM sqlite_master", -1, &stmt, nullptr)
                == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            objects = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        if (objects != 0)
            return { OpenStatus::NotADatabase,
                QStringLiteral("%1 is not a message store").arg(m_path) };
        if (!exec("BEGIN IMMEDIATE"))
            return error(OpenStatus::Failed);
        if (!exec(kSchema)) {
            OpenResult result = error(OpenStatus::Failed);
            (void)exec("ROLLBACK");
            return result;
        }
        if (!exec("COMMIT")) {
            OpenResult result = error(OpenStatus::Failed);
            (void)exec("ROLLBACK");
            return result;
        }
    }
    // Later schema versions upgrade here, one step at a time.
    return { OpenStatus::Opened, {} };
}

void QXMessageStore::close()
{
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
    m_inTransaction = false;
    m_path.clear();
}

bool QXMessageStore::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt* QXMessageStore::statement(const char* sql) const
{
    if (!m_db) {
        report("query");
        return nullptr;
    }
    for (const auto& [cachedSql, stmt] : m_statements) {
        if (cachedSql == sql)
            return stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        report("prepare");
        return nullptr;
    }
    m_statements.emplace_back(sql, stmt);
    return stmt;
}

void QXMessageStore::report(const char* what) const
{
    m_lastError = QStringLiteral("%1 failed: %2")
                      .arg(QLatin1String(what),
                          m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                               : QStringLiteral("store not open"));
    emit const_cast<QXMessageStore*>(this)->failed(m_lastError);
}

QXMessageStore::InsertResult QXMessageStore::insert(QXMessageEntity& message)
{
    const Statement insert(statement(kInsert));
    if (!insert)
        return InsertResult::Failed;
    sqlite3_stmt* stmt = insert.get();
    bindText(stmt, 1, message.messageId());
    sqlite3_bind_int64(stmt, 2, message.userId());
    bindText(stmt, 3, message.content());
    sqlite3_bind_int64(stmt, 4, message.createDateMsecs());
    sqlite3_bind_int(stmt, 5, message.isOutbound() ? 1 : 0);
    sqlite3_bind_int(stmt, 6, message.hasBeenRead() ? 1 : 0);
    sqlite3_bind_int(stmt, 7, message.hasBeenDelivered() ? 1 : 0);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        report("insert");
        return InsertResult::Failed;
    }
    if (sqlite3_changes(m_db) == 1) {
        message.setRowId(sqlite3_last_insert_rowid(m_db));
        return InsertResult::Stored;
    }
    const Statement existing(statement(kExistingRow));
    if (existing) {
        bindText(existing.get(), 1, message.messageId());
        sqlite3_bind_int64(existing.get(), 2, message.userId());
        sqlite3_bind_int(existing.get(), 3, message.isOutbound() ? 1 : 0);
        if (sqlite3_step(existing.get()) == SQLITE_ROW)
            message.setRowId(sqlite3_column_int64(existing.get(), 0));
    }
    return InsertResult::Duplicate;
}

std::vector<QXMessageEntity> QXMessageStore::select(
    const char* sql, qint64 peerId, int limit, std::optional<Key> after) const
{
    std::vector<QXMessageEntity> messages;
    const Statement query(statement(sql));
    if (!query)
        return messages;
    query.bind(1, peerId);
    if (after) {
        query.bind(2, after->createDateMsecs);
        query.bind(3, after->rowId);
    }
    query.bind(4, limit > 0 ? limit : -1);
    int rc;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW)
        messages.push_back(rowToMessage(query.get()));
    if (rc != SQLITE_DONE) {
        report("query");
        messages.clear();
    }
    return messages;
}

std::optional<QXMessageEntity> QXMessageStore::first(
    const char* sql, const QString& messageId) const
{
    const Statement query(statement(sql));
    if (!query)
        return std::nullopt;
    bindText(query.get(), 1, messageId);
    const int rc = sqlite3_step(query.get());
    if (rc == SQLITE_ROW)
        return rowToMessage(query.get());
    if (rc != SQLITE_DONE)
        report("query");
    return std::nullopt;
}

int QXMessageStore::count(const char* sql, qint64 peerId) const
{
    const Statement query(statement(sql));
    if (!query)
        return 0;
    query.bind(1, peerId);
    if (sqlite3_step(query.get()) != SQLITE_ROW) {
        report("count");
        return 0;
    }
    return sqlite3_column_int(query.get(), 0);
}

int QXMessageStore::run(const char* sql, qint64 value) const
{
    const Statement update(statement(sql));
    if (!update)
        return -1;
    update.bind(1, value);
    if (sqlite3_step(update.get()) != SQLITE_DONE) {
        report("write");
        return -1;
    }
    return sqlite3_changes(m_db);
}

std::vector<QXMessageEntity> QXMessageStore::unreadMessages(qint64 peerId) const
{
    return select(kUnread, peerId, 0);
}

int QXMessageStore::unreadCount(qint64 peerId) const
{
    return count(kUnreadCount, peerId);
}

int QXMessageStore::allUnreadCount() const
{
    return count(kAllUnreadCount, 0);
}

std::optional<QXMessageEntity> QXMessageStore::latestMessage(qint64 peerId) const
{
    auto messages = select(kConversation, peerId, 1);
    if (messages.empty())
        return std::nullopt;
    return std::move(messages.front());
}

std::vector<QXMessageEntity> QXMessageStore::historyPage(
    qint64 peerId, int pageSize, std::optional<Key> after) const
{
    if (pageSize < 1)
        return {};
    return select(after ? kHistoryAfter : kHistory, peerId, pageSize, after);
}

std::vector<QXMessageEntity> QXMessageStore::history(qint64 peerId, int limit) const
{
    if (limit < 0)
        return {};
    return select(kHistory, peerId, limit);
}

int QXMessageStore::historyCount(qint64 peerId) const
{
    return count(kHistoryCount, peerId);
}

std::vector<QXMessageEntity> QXMessageStore::conversation(qint64 peerId) const
{
    return select(kConversation, peerId, 0);
}

QStringList QXMessageStore::conversationUserIds() const
{
    QStringList ids;
    const Statement query(statement(kPeers));
    if (!query)
        return ids;
    int rc;
    while ((rc = sqlite3_step(query.get())) == SQLITE_ROW)
        ids.append(QString::number(sqlite3_column_int64(query.get(), 0)));
    if (rc != SQLITE_DONE) {
        report("query");
        ids.clear();
    }
    return ids;
}

std::optional<QXMessageEntity> QXMessageStore::messageById(const QString& messageId) const
{
    return first(kById, messageId);
}

bool QXMessageStore::deleteMessage(const QString& messageId)
{
    const auto message = messageById(messageId);
    return message && run(kDeleteRow, message->rowId()) > 0;
}

bool QXMessageStore::deleteConversation(qint64 peerId)
{
    return run(kDeleteConversation, peerId) >= 0;
}

int QXMessageStore::markRead(std::vector<QXMessageEntity>& messages)
{
    const bool ownTransaction = !m_inTransaction
        && std::any_of(messages.begin(), messages.end(),
            [](const QXMessageEntity& m) { return !m.hasBeenRead(); });
    if (ownTransaction && !beginTransaction())
        return 0;
    int changed = 0;
    for (QXMessageEntity& message : messages) {
        if (message.hasBeenRead() || message.rowId() <= 0)
            continue;
        const int rows = run(kMarkReadRow, message.rowId());
        if (rows < 0) {
            if (ownTransaction)
                rollbackTransaction();
            return 0;
        }
        message.setHasBeenRead(true);
        changed += rows;
    }
    if (ownTransaction && !commitTransaction())
        return 0;
    return changed;
}

int QXMessageStore::markReadByMessageId(const QString& messageId)
{
    auto message = messageById(messageId);
    if (!message)
        return 0;
    std::vector<QXMessageEntity> messages { *message };
    return markRead(messages);
}

bool QXMessageStore::markDelivered(QXMessageEntity& message)
{
    if (message.hasBeenDelivered() || message.rowId() <= 0)
        return false;
    if (run(kMarkDeliveredRow, message.rowId()) < 0)
        return false;
    message.setHasBeenDelivered(true);
    return true;
}

bool QXMessageStore::markDeliveredByMessageId(const QString& messageId)
{
    // Receipts answer messages we sent; a received message is stored delivered.
    auto message = first(kOutboundById, messageId);
    return message && markDelivered(*message);
}

bool QXMessageStore::beginTransaction()
{
    if (!m_db || m_inTransaction) {
        m_lastError = QStringLiteral("begin failed: %1")
                          .arg(m_db ? QStringLiteral("already in a transaction")
                                    : QStringLiteral("store not open"));
        emit failed(m_lastError);
        return false;
    }
    if (!exec("BEGIN IMMEDIATE")) {
        report("begin");
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool QXMessageStore::commitTransaction()
{
    if (!m_inTransaction)
        return false;
    if (!exec("COMMIT")) {
        report("commit");
        rollbackTransaction();
        return false;
    }
    m_inTransaction = false;
    return true;
}

void QXMessageStore::rollbackTransaction()
{
    if (m_inTransaction)
        (void)exec("ROLLBACK");
    m_inTransaction = false;
}
