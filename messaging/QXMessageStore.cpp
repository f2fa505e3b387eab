/*
 * Keeps a member's chat messages in one SQLite file. Opening creates the schema or runs the
 * missing upgrade steps inside one transaction, and refuses newer or foreign files. Each query is
 * prepared once, kept in m_statements under its SQL, and used through a scoped Statement that
 * resets it afterwards. insert looks for a redelivery dated within kRedeliveryWindowMs before it
 * writes, and reads build entities with rowToMessage. Failures set m_lastError and emit failed.
 * markRead and markSettled open their own transaction unless one begun by beginTransaction is
 * active.
 */
#include "messaging/QXMessageStore.h"

#include "core/app/AppContext.h"
#include "platform/store/SqliteTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

namespace {

// createDate: milliseconds since 1970 UTC. A message is a redelivery only when
// id, peer, direction and body all match a stored one dated close to it, and a received
// one only when it came from the same resource too: ids are unique only per sender
// session and many clients count from 1, so an id alone says nothing, the same id and
// text days later is a new message, and so is the same id and text from another of the
// peer's devices. senderResource is NULL where it is not known (rows from before
// version 4), and NULL equals nothing: such a row never swallows a new message.
// unsettled: a sent message the server has not confirmed yet, to send again.
constexpr const char* kSchema = R"sql(
CREATE TABLE message (
    id INTEGER PRIMARY KEY,
    messageId TEXT NOT NULL DEFAULT '',
    userId INTEGER NOT NULL,
    content TEXT NOT NULL DEFAULT '',
    createDate INTEGER NOT NULL,
    outbound INTEGER NOT NULL DEFAULT 0,
    read INTEGER NOT NULL DEFAULT 0,
    delivered INTEGER NOT NULL DEFAULT 0,
    senderResource TEXT,
    unsettled INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX message_by_id ON message(messageId, userId, outbound, createDate)
    WHERE messageId <> '';
CREATE INDEX message_by_peer ON message(userId, createDate);
CREATE INDEX message_history ON message(userId, read, createDate);
CREATE INDEX message_unread ON message(userId) WHERE read = 0 AND outbound = 0;
CREATE INDEX message_unsettled ON message(createDate) WHERE unsettled = 1;
PRAGMA user_version = 5;
)sql";

// Each step takes a store from the version before it to its own; an older store runs
// every later step in turn.
struct Upgrade
{
    // The schema version the step brings a store to; its script sets user_version to the same
    // number itself.
    int version;
    const char* sql;
};
// Steps run in array order, so they must stay in rising version order. prepareSchema takes every
// step above the stored version: a store at 3 runs 4, then 5.
constexpr Upgrade kUpgrades[] = {
    // Version 1 refused a second message with a known id from the same peer; version 2
    // looked for redeliveries over all of history, so its index has no date.
    { 3, R"sql(
DROP INDEX IF EXISTS message_by_id;
CREATE INDEX message_by_id ON message(messageId, userId, outbound, createDate)
    WHERE messageId <> '';
PRAGMA user_version = 3;
)sql" },
    // Versions up to 3 kept no sender resource: their rows get NULL, unknown.
    { 4, R"sql(
ALTER TABLE message ADD COLUMN senderResource TEXT;
PRAGMA user_version = 4;
)sql" },
    // Versions up to 4 did not know what the server confirmed: their sent rows count as
    // settled, rather than going again after months.
    { 5, R"sql(
ALTER TABLE message ADD COLUMN unsettled INTEGER NOT NULL DEFAULT 0;
CREATE INDEX message_unsettled ON message(createDate) WHERE unsettled = 1;
PRAGMA user_version = 5;
)sql" },
};
// A new schema version does not compile until a step that reaches it has been added here.
static_assert(std::size(kUpgrades) > 0
        && kUpgrades[std::size(kUpgrades) - 1].version == QXMessageStore::kSchemaVersion,
    "the last upgrade step reaches the current schema");

// The order of these columns is the index order rowToMessage reads (0 to 9), so a change here
// needs the same change there.
#define DUV_COLUMNS                                                                                \
    "id, messageId, userId, content, createDate, outbound, read, delivered, senderResource, "      \
    "unsettled"
// The row id breaks ties between equal dates, which makes the order total, so paging by
// (createDate, id) neither skips nor repeats rows.
#define DUV_NEWEST_FIRST " ORDER BY createDate DESC, id DESC"
// ?2/?3: the key of the last message of the previous page.
#define DUV_AFTER_KEY " AND createDate <= ?2 AND (createDate < ?2 OR id < ?3)"

// ?1 to ?9 follow the order of the named columns; insert binds them by these numbers.
constexpr const char* kInsert
    = "INSERT INTO message "
      "(messageId, userId, content, createDate, outbound, read, delivered, senderResource, "
      "unsettled) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
// ?5/?6: the dates a redelivery of the message can carry; ?7: the resource a received
// one came from (sent ones have only ours).
constexpr const char* kExistingRow
    = "SELECT id FROM message WHERE messageId = ?1 AND userId = ?2 AND outbound = ?3 "
      "AND createDate BETWEEN ?5 AND ?6 AND content = ?4 AND messageId <> '' "
      "AND (outbound = 1 OR senderResource = ?7) LIMIT 1";
// Only received, unread messages. select binds ?4 to -1 for a limit of 0 or less, which SQLite
// treats as no limit.
constexpr const char* kUnread
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE userId = ?1 AND read = 0 AND outbound = 0" DUV_NEWEST_FIRST " LIMIT ?4";
// Counts one peer's received, unread messages; sent ones never count as unread.
constexpr const char* kUnreadCount
    = "SELECT COUNT(*) FROM message WHERE userId = ?1 AND read = 0 AND outbound = 0";
// The same count over all peers.
constexpr const char* kAllUnreadCount
    = "SELECT COUNT(*) FROM message WHERE read = 0 AND outbound = 0";
// Every message with the peer, newest first; latestMessage uses it with a limit of 1.
constexpr const char* kConversation = "SELECT " DUV_COLUMNS " FROM message "
                                      "WHERE userId = ?1" DUV_NEWEST_FIRST " LIMIT ?4";
// History holds only read messages; unread ones come through kUnread.
constexpr const char* kHistory = "SELECT " DUV_COLUMNS " FROM message "
                                 "WHERE userId = ?1 AND read = 1" DUV_NEWEST_FIRST " LIMIT ?4";
// The page after the one ending at key (?2, ?3): rows older than the key date, or at that date
// with a smaller row id.
constexpr const char* kHistoryAfter
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE userId = ?1 AND read = 1" DUV_AFTER_KEY DUV_NEWEST_FIRST " LIMIT ?4";
// Oldest first; the caller turns the page round.
constexpr const char* kHistoryOldest
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE userId = ?1 AND read = 1 ORDER BY createDate ASC, id ASC LIMIT ?4";
// Rows strictly newer than the key, ascending, so the LIMIT keeps the ones nearest the key;
// historyPageNewer turns them round afterwards.
constexpr const char* kHistoryNewer
    = "SELECT " DUV_COLUMNS " FROM message WHERE userId = ?1 AND read = 1"
      " AND createDate >= ?2 AND (createDate > ?2 OR id > ?3)"
      " ORDER BY createDate ASC, id ASC LIMIT ?4";
// Counts read messages only, matching what the history pages can return.
constexpr const char* kHistoryCount = "SELECT COUNT(*) FROM message WHERE userId = ?1 AND read = 1";
// Jumps from peer to peer down the index instead of reading every message.
constexpr const char* kPeers
    = "WITH RECURSIVE peer(userId) AS ("
      "SELECT MAX(userId) FROM message UNION ALL "
      "SELECT (SELECT MAX(userId) FROM message WHERE userId < peer.userId) "
      "FROM peer WHERE peer.userId IS NOT NULL) "
      "SELECT userId FROM peer WHERE userId IS NOT NULL";
// The newest row with this id, for any peer and either direction. The empty id never matches, so
// messages stored without an id cannot be found this way.
constexpr const char* kById
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE messageId = ?1 AND messageId <> ''" DUV_NEWEST_FIRST " LIMIT 1";
// As kById, but only messages we sent; receipts are matched through this.
constexpr const char* kOutboundById
    = "SELECT " DUV_COLUMNS " FROM message "
      "WHERE messageId = ?1 AND messageId <> '' AND outbound = 1" DUV_NEWEST_FIRST " LIMIT 1";
// A sent message to one given peer, for ids that several peers may share.
constexpr const char* kSentTo
    = "SELECT " DUV_COLUMNS " FROM message WHERE messageId = ?1 AND messageId <> '' "
      "AND userId = ?2 AND outbound = 1" DUV_NEWEST_FIRST " LIMIT 1";
// Oldest first: they go again in the order they were written.
constexpr const char* kUnsettled = "SELECT " DUV_COLUMNS " FROM message "
                                   "WHERE unsettled = 1 AND outbound = 1 "
                                   "ORDER BY createDate ASC, id ASC";
// Settles every unsettled sent row carrying this id, for whichever peer it went to.
constexpr const char* kSettle
    = "UPDATE message SET unsettled = 0 "
      "WHERE messageId = ?1 AND messageId <> '' AND outbound = 1 AND unsettled = 1";
// Deletes by row id, so only the one row found first is removed.
constexpr const char* kDeleteRow = "DELETE FROM message WHERE id = ?1";
// Removes the whole conversation with the peer in one statement.
constexpr const char* kDeleteConversation = "DELETE FROM message WHERE userId = ?1";
// The read = 0 condition makes changes() report 0 for a row that was already read.
constexpr const char* kMarkReadRow = "UPDATE message SET read = 1 WHERE id = ?1 AND read = 0";
// A delivery receipt also proves the server took the message, so the row stops being sent again.
constexpr const char* kMarkDeliveredRow
    = "UPDATE message SET delivered = 1, unsettled = 0 WHERE id = ?1 AND delivered = 0";

// NULL for an unknown resource, which no comparison in SQL matches.
void bindResource(SqliteStatement& statement, int index, const std::optional<QString>& resource)
{
    // An empty string is bound as text and counts as a known resource; only nullopt becomes NULL.
    if (resource)
        statement.bind(index, *resource);
    else
        statement.bindNull(index);
}

// Reads the columns by the positions fixed in DUV_COLUMNS. createDate is taken as UTC
// milliseconds, and a NULL senderResource becomes nullopt rather than an empty string.
QXMessageEntity rowToMessage(const SqliteStatement& row)
{
    QXMessageEntity message;
    message.setRowId(row.int64(0));
    message.setMessageId(row.text(1));
    message.setUserId(row.int64(2));
    message.setContent(row.text(3));
    message.setCreateDate(QDateTime::fromMSecsSinceEpoch(row.int64(4), Qt::UTC));
    message.setIsOutbound(row.integer(5) != 0);
    message.setHasBeenRead(row.integer(6) != 0);
    message.setHasBeenDelivered(row.integer(7) != 0);
    message.setSenderResource(row.isNull(8) ? std::nullopt : std::optional(row.text(8)));
    message.setUnsettled(row.integer(9) != 0);
    return message;
}

} // namespace

// A cached prepared statement, reset and unbound when the scope ends.
class QXMessageStore::Statement final
{
public:
    // Holds nullptr when statement() failed, and callers test it through operator bool before use.
    explicit Statement(SqliteStatement* stmt)
        : m_stmt(stmt)
    { }
    // The cached statement is shared by every later call with the same SQL; without the reset, the
    // next caller would step on from the old position and old bindings.
    ~Statement()
    {
        if (m_stmt)
            m_stmt->reset();
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] explicit operator bool() const { return m_stmt != nullptr; }
    SqliteStatement* operator->() const { return m_stmt; }
    SqliteStatement& operator*() const { return *m_stmt; }
    // Gives the read-only statement to rowToMessage, which takes a const row.
    [[nodiscard]] const SqliteStatement& row() const { return *m_stmt; }

private:
    SqliteStatement* m_stmt;
};

QXMessageStore::QXMessageStore(QObject* parent)
    : QObject(parent)
{ }

QXMessageStore::~QXMessageStore()
{
    close();
}

// Account 42 gives "<documentPath>/42.sqlite"; open passes this to openFile.
QString QXMessageStore::pathForAccount(qint64 accountId)
{
    return AppContext::context().documentPath() + QStringLiteral("/%1.sqlite").arg(accountId);
}

QXMessageStore::OpenResult QXMessageStore::open(qint64 accountId)
{
    return openFile(pathForAccount(accountId));
}

// Closes any open store first. Every failure path emits failed and leaves the store closed, but
// m_path still names the file that was tried.
QXMessageStore::OpenResult QXMessageStore::openFile(const QString& path)
{
    close();
    m_path = path;
    const QFileInfo info(path);
    // Creates the parent directory so that opening a new file in it can succeed.
    QDir().mkpath(info.absolutePath());
    // A directory at the path cannot be opened as a database, so this reports it plainly instead
    // of passing on an SQLite error.
    if (info.isDir()) {
        m_lastError = QStringLiteral("%1 is a directory").arg(path);
        emit failed(m_lastError);
        return { OpenStatus::CannotOpen, m_lastError };
    }
    if (m_db.open(path, SqliteDatabase::Mode::ReadWrite) != 0) {
        m_lastError = QStringLiteral("cannot open %1: %2").arg(path, m_db.errorMessage());
        close();
        // close() has just cleared m_path, so it is set again for later error texts.
        m_path = path;
        emit failed(m_lastError);
        return { OpenStatus::CannotOpen, m_lastError };
    }
    const OpenResult result = prepareSchema();
    if (!result.ok()) {
        m_lastError = result.error;
        close();
        m_path = path;
        emit failed(m_lastError);
    }
    return result;
}

// Reads the version, refuses newer or foreign files, and otherwise runs the full schema on an
// empty file or the missing upgrade steps on an older one.
QXMessageStore::OpenResult QXMessageStore::prepareSchema()
{
    const auto error = [this](OpenStatus status) {
        return OpenResult { status, QStringLiteral("%1: %2").arg(m_path, m_db.errorMessage()) };
    };
    // The first read of the file tells a foreign or corrupt file apart.
    const std::optional<int> version = m_db.userVersion();
    // No version means the file could not even be read; NotADatabase separates a foreign or
    // corrupt file from other failures.
    if (!version)
        return error(m_db.isNotADatabase() ? OpenStatus::NotADatabase : OpenStatus::Failed);
    // A newer schema is refused before anything is written, so an older build never changes a
    // newer store.
    if (*version > kSchemaVersion)
        return { OpenStatus::NewerSchema,
            QStringLiteral("%1 has schema %2, newer than %3")
                .arg(m_path)
                .arg(*version)
                .arg(kSchemaVersion) };
    if (!m_db.prepareForWriting())
        return error(OpenStatus::Failed);

    std::vector<const char*> steps;
    // Version 0 is a file without the schema yet; a new empty file gets the whole current schema
    // in one step.
    if (*version == 0) {
        // Version 0 with tables in it is someone else's file: leave it be.
        if (m_db.objectCount() != 0)
            return { OpenStatus::NotADatabase,
                QStringLiteral("%1 is not a message store").arg(m_path) };
        steps.push_back(kSchema);
    } else {
        // For a store at version 3, this picks the steps for 4 and 5, in that order.
        for (const Upgrade& upgrade : kUpgrades) {
            if (upgrade.version > *version)
                steps.push_back(upgrade.sql);
        }
    }
    // The store already has the current schema, so no transaction is needed.
    if (steps.empty())
        return { OpenStatus::Opened, {} };
    // All steps or none: a store is never left half upgraded.
    SqliteTransaction transaction(m_db);
    // all_of stops at the first script that fails, so no later step runs on a half-changed schema.
    const bool ran = transaction.isActive()
        && std::all_of(
            steps.begin(), steps.end(), [this](const char* sql) { return m_db.exec(sql); });
    if (!ran) {
        // The error text is built before the rollback, so it carries the message of the failed
        // step rather than one from the rollback.
        OpenResult result = error(OpenStatus::Failed);
        transaction.rollback();
        return result;
    }
    if (!transaction.commit())
        return error(OpenStatus::Failed);
    return { OpenStatus::Opened, {} };
}

// The open transaction goes first, then the cached statements, and only then the database; the
// statements come from this connection, so they are dropped before it closes.
void QXMessageStore::close()
{
    m_transaction.reset();
    m_statements.clear();
    m_db.close();
    m_path.clear();
}

// Answers the cached statement for this SQL, preparing and caching it on first use. It answers
// nullptr after calling report when the store is not open or the SQL does not prepare.
SqliteStatement* QXMessageStore::statement(const char* sql) const
{
    if (!m_db.isOpen()) {
        report("query");
        return nullptr;
    }
    for (auto& [cachedSql, stmt] : m_statements) {
        if (cachedSql == sql)
            return &stmt;
    }
    SqliteStatement stmt = m_db.prepare(sql, true);
    if (!stmt) {
        report("prepare");
        return nullptr;
    }
    m_statements.emplace_back(sql, std::move(stmt));
    return &m_statements.back().second;
}

// Texts look like "insert failed: <SQLite message>". The method is const so const readers can
// report too, and the const_cast is needed only to emit the signal.
void QXMessageStore::report(const char* what) const
{
    m_lastError = QStringLiteral("%1 failed: %2")
                      .arg(QLatin1String(what),
                          m_db.isOpen() ? m_db.errorMessage() : QStringLiteral("store not open"));
    emit const_cast<QXMessageStore*>(this)->failed(m_lastError);
}

// Example: a received message with id "7" from peer 42 dated T matches a stored row with the same
// id, peer, direction and text dated T±kRedeliveryWindowMs, and for a received one the same
// resource. A match answers Duplicate and puts the stored row's id on the message; otherwise the
// message is inserted. A message with an empty id skips the lookup and is always inserted.
QXMessageStore::InsertResult QXMessageStore::insert(QXMessageEntity& message)
{
    if (!message.messageId().isEmpty()) {
        const Statement existing(statement(kExistingRow));
        if (!existing)
            return InsertResult::Failed;
        existing->bind(1, message.messageId());
        existing->bind(2, message.userId());
        existing->bind(3, message.isOutbound());
        existing->bind(4, message.content());
        existing->bind(5, message.createDateMsecs() - kRedeliveryWindowMs);
        existing->bind(6, message.createDateMsecs() + kRedeliveryWindowMs);
        bindResource(*existing, 7, message.senderResource());
        switch (existing->step()) {
        case SqliteStatement::Step::Row:
            message.setRowId(existing->int64(0));
            return InsertResult::Duplicate;
        case SqliteStatement::Step::Done:
            break;
        case SqliteStatement::Step::Error:
            report("lookup");
            return InsertResult::Failed;
        }
    }
    const Statement insert(statement(kInsert));
    if (!insert)
        return InsertResult::Failed;
    insert->bind(1, message.messageId());
    insert->bind(2, message.userId());
    insert->bind(3, message.content());
    insert->bind(4, message.createDateMsecs());
    insert->bind(5, message.isOutbound());
    insert->bind(6, message.hasBeenRead());
    insert->bind(7, message.hasBeenDelivered());
    bindResource(*insert, 8, message.senderResource());
    insert->bind(9, message.isUnsettled());
    // Anything other than exactly one new row counts as a failed insert.
    if (insert->step() != SqliteStatement::Step::Done || m_db.changes() != 1) {
        report("insert");
        return InsertResult::Failed;
    }
    message.setRowId(m_db.lastInsertRowId());
    return InsertResult::Stored;
}

// The same rule as kExistingRow, applied to messages kept in memory. For sent messages the
// resource is ignored; for received ones a missing resource on either side never matches.
bool QXMessageStore::isRedelivery(const QXMessageEntity& message, const QXMessageEntity& kept)
{
    // As in kExistingRow: an unknown resource is the same as none other.
    const auto& resource = message.senderResource();
    const bool sameSender = message.isOutbound()
        || (resource && kept.senderResource() && *resource == *kept.senderResource());
    return !message.messageId().isEmpty() && message.messageId() == kept.messageId()
        && message.userId() == kept.userId() && message.isOutbound() == kept.isOutbound()
        && sameSender
        && qAbs(message.createDateMsecs() - kept.createDateMsecs()) <= kRedeliveryWindowMs
        && message.content() == kept.content();
}

// Turns any error into an empty list; callers that must tell an error from an empty page use
// selectChecked, which answers nullopt on error.
std::vector<QXMessageEntity> QXMessageStore::select(
    const char* sql, qint64 peerId, int limit, std::optional<Key> after) const
{
    return selectChecked(sql, peerId, limit, after).value_or(std::vector<QXMessageEntity> {});
}

std::optional<std::vector<QXMessageEntity>> QXMessageStore::selectChecked(
    const char* sql, qint64 peerId, int limit, std::optional<Key> after) const
{
    std::vector<QXMessageEntity> messages;
    const Statement query(statement(sql));
    if (!query)
        return std::nullopt;
    // ?1 is bound on every query, even ones such as kUnsettled that do not filter by peer.
    query->bind(1, peerId);
    if (after) {
        query->bind(2, after->createDateMsecs);
        query->bind(3, after->rowId);
    }
    // 0 or less means no limit: SQLite takes a LIMIT of -1 as unbounded.
    query->bind(4, limit > 0 ? limit : -1);
    SqliteStatement::Step step;
    while ((step = query->step()) == SqliteStatement::Step::Row)
        messages.push_back(rowToMessage(query.row()));
    if (step != SqliteStatement::Step::Done) {
        report("query");
        return std::nullopt;
    }
    return messages;
}

// Answers the first row or nullopt. A missing row and a failure both give nullopt; only a failure
// calls report.
std::optional<QXMessageEntity> QXMessageStore::first(
    const char* sql, const QString& messageId, qint64 peerId) const
{
    const Statement query(statement(sql));
    if (!query)
        return std::nullopt;
    query->bind(1, messageId);
    query->bind(2, peerId);
    switch (query->step()) {
    case SqliteStatement::Step::Row:
        return rowToMessage(query.row());
    case SqliteStatement::Step::Done:
        return std::nullopt;
    case SqliteStatement::Step::Error:
        break;
    }
    report("query");
    return std::nullopt;
}

// A failure answers 0, the same as an empty count, but it also calls report.
int QXMessageStore::count(const char* sql, qint64 peerId) const
{
    const Statement query(statement(sql));
    if (!query)
        return 0;
    query->bind(1, peerId);
    if (query->step() != SqliteStatement::Step::Row) {
        report("count");
        return 0;
    }
    return query->integer(0);
}

// Answers the number of rows changed, or -1 on failure, so 0 means the statement ran but matched
// nothing.
int QXMessageStore::run(const char* sql, qint64 value) const
{
    const Statement update(statement(sql));
    if (!update)
        return -1;
    update->bind(1, value);
    if (update->step() != SqliteStatement::Step::Done) {
        report("write");
        return -1;
    }
    return m_db.changes();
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

// A page of read messages, newest first. after is the key of the last message of the previous
// page; a pageSize below 1 answers an empty page without a query.
std::vector<QXMessageEntity> QXMessageStore::historyPage(
    qint64 peerId, int pageSize, std::optional<Key> after) const
{
    if (pageSize < 1)
        return {};
    return select(after ? kHistoryAfter : kHistory, peerId, pageSize, after);
}

// As historyPage, but a failed query answers nullopt instead of an empty page.
std::optional<std::vector<QXMessageEntity>> QXMessageStore::historyPageOlder(
    qint64 peerId, int pageSize, std::optional<Key> olderThan) const
{
    if (pageSize < 1)
        return std::vector<QXMessageEntity> {};
    return selectChecked(olderThan ? kHistoryAfter : kHistory, peerId, pageSize, olderThan);
}

// Example: with pageSize 20 and key K, this fetches the 20 read messages just newer than K, oldest
// first, and reverses them so the page runs newest first like the others. Without a key it starts
// from the oldest 20.
std::optional<std::vector<QXMessageEntity>> QXMessageStore::historyPageNewer(
    qint64 peerId, int pageSize, std::optional<Key> newerThan) const
{
    if (pageSize < 1)
        return std::vector<QXMessageEntity> {};
    auto page
        = selectChecked(newerThan ? kHistoryNewer : kHistoryOldest, peerId, pageSize, newerThan);
    if (page)
        std::reverse(page->begin(), page->end());
    return page;
}

// A limit of 0 returns all history, because select binds it as -1; a negative limit returns
// nothing.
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

// Peer ids as text, highest first; a failure part way through answers an empty list rather than a
// partial one.
QStringList QXMessageStore::conversationUserIds() const
{
    QStringList ids;
    const Statement query(statement(kPeers));
    if (!query)
        return ids;
    SqliteStatement::Step step;
    while ((step = query->step()) == SqliteStatement::Step::Row)
        ids.append(QString::number(query->int64(0)));
    if (step != SqliteStatement::Step::Done) {
        report("query");
        ids.clear();
    }
    return ids;
}

std::optional<QXMessageEntity> QXMessageStore::messageById(const QString& messageId) const
{
    return first(kById, messageId);
}

std::optional<QXMessageEntity> QXMessageStore::sentMessage(
    const QString& messageId, qint64 peerId) const
{
    return first(kSentTo, messageId, peerId);
}

std::vector<QXMessageEntity> QXMessageStore::unsettledMessages() const
{
    return select(kUnsettled, 0, 0);
}

// Deletes only the newest row with this id, whatever its peer; false when there is none or the
// delete fails.
bool QXMessageStore::deleteMessage(const QString& messageId)
{
    const auto message = messageById(messageId);
    return message && run(kDeleteRow, message->rowId()) > 0;
}

// True whenever the delete ran, even when there was nothing to delete.
bool QXMessageStore::deleteConversation(qint64 peerId)
{
    return run(kDeleteConversation, peerId) >= 0;
}

// Opens its own transaction only when none is active and at least one message is unread, so the
// writes commit together. Messages already read or never stored (row id of 0 or less) are skipped.
// On failure it answers 0; it rolls back only a transaction it opened and leaves a caller's
// transaction to the caller.
int QXMessageStore::markRead(std::vector<QXMessageEntity>& messages)
{
    const bool ownTransaction = !m_transaction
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
        // rows is 0 when the store already had the row as read, so that row is not counted.
        changed += rows;
    }
    if (ownTransaction && !commitTransaction())
        return 0;
    return changed;
}

// Marks only the newest row with this id, through markRead.
int QXMessageStore::markReadByMessageId(const QString& messageId)
{
    auto message = messageById(messageId);
    if (!message)
        return 0;
    std::vector<QXMessageEntity> messages { *message };
    return markRead(messages);
}

// False when the message is already delivered, was never stored, or the write fails. A write that
// changes no row still answers true and updates the entity.
bool QXMessageStore::markDelivered(QXMessageEntity& message)
{
    if (message.hasBeenDelivered() || message.rowId() <= 0)
        return false;
    if (run(kMarkDeliveredRow, message.rowId()) < 0)
        return false;
    message.setHasBeenDelivered(true);
    message.setUnsettled(false);
    return true;
}

bool QXMessageStore::markDeliveredByMessageId(const QString& messageId)
{
    // Receipts answer messages we sent; a received message is stored delivered.
    auto message = first(kOutboundById, messageId);
    return message && markDelivered(*message);
}

// A single id needs no transaction, so one is opened only for two or more ids. Any failure answers
// 0, even when earlier ids within a caller's transaction were already settled.
int QXMessageStore::markSettled(const QStringList& messageIds)
{
    const bool ownTransaction = !m_transaction && messageIds.size() > 1;
    if (ownTransaction && !beginTransaction())
        return 0;
    int changed = 0;
    for (const QString& messageId : messageIds) {
        const Statement settle(statement(kSettle));
        if (settle) {
            settle->bind(1, messageId);
            if (settle->step() == SqliteStatement::Step::Done) {
                changed += m_db.changes();
                continue;
            }
            report("write");
        }
        if (ownTransaction)
            rollbackTransaction();
        return 0;
    }
    if (ownTransaction && !commitTransaction())
        return 0;
    return changed;
}

// Only one transaction at a time: a second begin fails and reports instead of nesting.
bool QXMessageStore::beginTransaction()
{
    if (!m_db.isOpen() || m_transaction) {
        m_lastError = QStringLiteral("begin failed: %1")
                          .arg(m_db.isOpen() ? QStringLiteral("already in a transaction")
                                             : QStringLiteral("store not open"));
        emit failed(m_lastError);
        return false;
    }
    m_transaction = std::make_unique<SqliteTransaction>(m_db);
    if (!m_transaction->isActive()) {
        m_transaction.reset();
        report("begin");
        return false;
    }
    return true;
}

// The transaction object is dropped whether or not the commit succeeds, so a new one can begin
// afterwards.
bool QXMessageStore::commitTransaction()
{
    if (!m_transaction)
        return false;
    const bool committed = m_transaction->commit();
    m_transaction.reset();
    if (!committed)
        report("commit");
    return committed;
}

void QXMessageStore::rollbackTransaction()
{
    m_transaction.reset(); // rolls back what was not committed
}
