#include "messaging/QXOldMessageStoreImporter.h"

#include "core/app/AppContext.h"
#include "core/model/QXUtilities.h"
#include "core/session/QXMigrateManager.h"
#include "messaging/QXMessageStore.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <memory>
#include <sqlite3.h>

namespace {

struct DatabaseCloser
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The user table's name depends on the old model's entity name.
constexpr const char* kReadWithZUser
    = "SELECT m.ZMESSAGEID, m.ZSTATUS, m.ZCREATETIME, m.ZMESSAGEBODY, s.ZUSERID, r.ZUSERID "
      "FROM ZMESSAGE m LEFT JOIN ZUSER s ON s.Z_PK = m.ZMESSAGESENDER "
      "LEFT JOIN ZUSER r ON r.Z_PK = m.ZMESSAGERECEIVER "
      "WHERE s.ZUSERID = ?1 OR r.ZUSERID = ?1 ORDER BY m.ZCREATETIME ASC, m.Z_PK ASC";
constexpr const char* kReadWithZVVUser
    = "SELECT m.ZMESSAGEID, m.ZSTATUS, m.ZCREATETIME, m.ZMESSAGEBODY, s.ZUSERID, r.ZUSERID "
      "FROM ZMESSAGE m LEFT JOIN ZVVUSER s ON s.Z_PK = m.ZMESSAGESENDER "
      "LEFT JOIN ZVVUSER r ON r.Z_PK = m.ZMESSAGERECEIVER "
      "WHERE s.ZUSERID = ?1 OR r.ZUSERID = ?1 ORDER BY m.ZCREATETIME ASC, m.Z_PK ASC";

QString text(sqlite3_stmt* stmt, int column)
{
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return chars ? QString::fromUtf8(chars, sqlite3_column_bytes(stmt, column)) : QString();
}

bool hasTable(sqlite3* db, const char* table)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(
            db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &raw, nullptr)
        != SQLITE_OK)
        return false;
    const Statement stmt(raw);
    sqlite3_bind_text(raw, 1, table, -1, SQLITE_STATIC);
    return sqlite3_step(raw) == SQLITE_ROW;
}

} // namespace

QXOldMessageStoreImporter::QXOldMessageStoreImporter(QString oldStorePath)
    : m_oldStorePath(std::move(oldStorePath))
{ }

QString QXOldMessageStoreImporter::defaultOldStorePath()
{
    return AppContext::context().documentPath() + QLatin1Char('/') + kOldStoreName;
}

std::optional<std::vector<QXOldMessageStoreImporter::OldMessage>>
QXOldMessageStoreImporter::queryAllMessageWithUser(qint64 userId) const
{
    std::vector<OldMessage> messages;
    if (!QFileInfo(m_oldStorePath).isFile())
        return messages;

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(
        QFile::encodeName(m_oldStorePath).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Database db(raw);
    const auto fail = [&](const char* what) -> std::optional<std::vector<OldMessage>> {
        m_lastError = QStringLiteral("%1 %2: %3")
                          .arg(QLatin1String(what), m_oldStorePath,
                              raw ? QString::fromUtf8(sqlite3_errmsg(raw))
                                  : QString::fromUtf8(sqlite3_errstr(rc)));
        return std::nullopt;
    };
    if (rc != SQLITE_OK)
        return fail("cannot open");
    sqlite3_busy_timeout(raw, 2000);

    const char* sql = nullptr;
    if (hasTable(raw, "ZUSER"))
        sql = kReadWithZUser;
    else if (hasTable(raw, "ZVVUSER"))
        sql = kReadWithZVVUser;
    if (!sql || !hasTable(raw, "ZMESSAGE"))
        return fail("no message tables in");

    sqlite3_stmt* rawStmt = nullptr;
    if (sqlite3_prepare_v2(raw, sql, -1, &rawStmt, nullptr) != SQLITE_OK)
        return fail("cannot read");
    const Statement stmt(rawStmt);
    sqlite3_bind_int64(rawStmt, 1, userId);
    int step;
    while ((step = sqlite3_step(rawStmt)) == SQLITE_ROW) {
        OldMessage message;
        message.messageId = text(rawStmt, 0);
        message.status = sqlite3_column_int(rawStmt, 1);
        message.createTime = sqlite3_column_double(rawStmt, 2);
        message.messageBody = text(rawStmt, 3);
        message.senderId = sqlite3_column_int64(rawStmt, 4);
        message.receiverId = sqlite3_column_int64(rawStmt, 5);
        messages.push_back(std::move(message));
    }
    if (step != SQLITE_DONE)
        return fail("cannot read");
    return messages;
}

bool QXOldMessageStoreImporter::importInto(QXMessageStore& store, qint64 memberId) const
{
    const auto old = queryAllMessageWithUser(memberId);
    if (!old)
        return false;
    if (old->empty())
        return true;
    if (!store.beginTransaction()) {
        m_lastError = store.lastError();
        return false;
    }
    for (const OldMessage& oldMessage : *old) {
        QXMessageEntity message;
        message.setMessageId(oldMessage.messageId);
        const bool outbound = oldMessage.senderId == memberId;
        message.setIsOutbound(outbound);
        message.setUserId(outbound ? oldMessage.receiverId : oldMessage.senderId);
        message.setContent(QXUtilities::stringByConvertingEmojiEncoding(oldMessage.messageBody));
        message.setHasBeenRead(oldMessage.status != kUnreadStatus);
        message.setHasBeenDelivered(true);
        message.setCreateDate(QDateTime::fromMSecsSinceEpoch(
            qint64(std::llround(oldMessage.createTime * 1000.0)), Qt::UTC));
        if (store.insert(message) == QXMessageStore::InsertResult::Failed) {
            m_lastError = store.lastError();
            store.rollbackTransaction();
            return false;
        }
    }
    if (!store.commitTransaction()) {
        m_lastError = store.lastError();
        return false;
    }
    return true;
}

void installMessageImport()
{
    QXMigrateManager::setMessageImporter([](qint64 userId) {
        // Its own connection to the member's store: the chat manager's is idle
        // at sign-in, and WAL lets both see the same file.
        QXMessageStore store;
        const auto opened = store.open(userId);
        if (!opened.ok()) {
            qWarning() << "old messages not imported:" << opened.error;
            return false;
        }
        const QXOldMessageStoreImporter importer;
        if (!importer.importInto(store, userId)) {
            qWarning() << "old messages not imported:" << importer.lastError();
            return false;
        }
        return true;
    });
}
