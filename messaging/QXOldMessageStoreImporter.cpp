/*
 * Moves one member's chat history from an old read-only SQLite store into a QXMessageStore.
 * queryAllMessageWithUser reads every row where the member is sender or receiver, oldest first.
 * importInto turns each row into a QXMessageEntity and inserts them all inside one store
 * transaction. installMessageImport registers that import with the migrate manager, opening a
 * fresh store for each member. Each failure answers false and leaves its reason in lastError().
 */
#include "messaging/QXOldMessageStoreImporter.h"

#include "core/app/AppContext.h"
#include "core/model/QXUtilities.h"
#include "core/session/QXMigrateManager.h"
#include "messaging/QXMessageStore.h"
#include "platform/store/SqliteDatabase.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <memory>

namespace {

// The user table's name depends on the old model's entity name.
constexpr const char* kReadWithZUser
    = "SELECT m.ZMESSAGEID, m.ZSTATUS, m.ZCREATETIME, m.ZMESSAGEBODY, s.ZUSERID, r.ZUSERID "
      "FROM ZMESSAGE m LEFT JOIN ZUSER s ON s.Z_PK = m.ZMESSAGESENDER "
      "LEFT JOIN ZUSER r ON r.Z_PK = m.ZMESSAGERECEIVER "
      "WHERE s.ZUSERID = ?1 OR r.ZUSERID = ?1 ORDER BY m.ZCREATETIME ASC, m.Z_PK ASC";
// The same query as kReadWithZUser against the other user table; ?1 is bound once and matches both
// sender and receiver.
constexpr const char* kReadWithZVVUser
    = "SELECT m.ZMESSAGEID, m.ZSTATUS, m.ZCREATETIME, m.ZMESSAGEBODY, s.ZUSERID, r.ZUSERID "
      "FROM ZMESSAGE m LEFT JOIN ZVVUSER s ON s.Z_PK = m.ZMESSAGESENDER "
      "LEFT JOIN ZVVUSER r ON r.Z_PK = m.ZMESSAGERECEIVER "
      "WHERE s.ZUSERID = ?1 OR r.ZUSERID = ?1 ORDER BY m.ZCREATETIME ASC, m.Z_PK ASC";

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
    // A missing file is no error: the empty list makes importInto succeed without opening a
    // transaction.
    if (!QFileInfo(m_oldStorePath).isFile())
        return messages;

    SqliteDatabase db;
    db.open(m_oldStorePath, SqliteDatabase::Mode::ReadOnly);
    // The message reads "<what> <path>: <SQLite error>". Answering nullopt lets the caller tell a
    // failed read from an empty one.
    const auto fail = [&](const char* what) -> std::optional<std::vector<OldMessage>> {
        m_lastError = QStringLiteral("%1 %2: %3")
                          .arg(QLatin1String(what), m_oldStorePath, db.errorMessage());
        return std::nullopt;
    };
    if (!db.isOpen())
        return fail("cannot open");

    const char* sql = nullptr;
    // When both user tables exist, ZUSER wins.
    if (db.hasTable(QStringLiteral("ZUSER")))
        sql = kReadWithZUser;
    else if (db.hasTable(QStringLiteral("ZVVUSER")))
        sql = kReadWithZVVUser;
    // sql stays null when neither user table exists; the ZMESSAGE table is required as well.
    if (!sql || !db.hasTable(QStringLiteral("ZMESSAGE")))
        return fail("no message tables in");

    SqliteStatement query = db.prepare(sql);
    if (!query)
        return fail("cannot read");
    query.bind(1, userId);
    SqliteStatement::Step step;
    // Any step result other than Row ends the loop; only Done counts as a full read.
    while ((step = query.step()) == SqliteStatement::Step::Row) {
        OldMessage message;
        message.messageId = query.text(0);
        message.status = query.integer(1);
        message.createTime = query.real(2);
        message.messageBody = query.text(3);
        message.senderId = query.int64(4);
        message.receiverId = query.int64(5);
        messages.push_back(std::move(message));
    }
    if (step != SqliteStatement::Step::Done)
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
        // A row sent by the member is outbound, and its receiver is the peer; otherwise the sender
        // is the peer.
        const bool outbound = oldMessage.senderId == memberId;
        message.setIsOutbound(outbound);
        message.setUserId(outbound ? oldMessage.receiverId : oldMessage.senderId);
        message.setContent(QXUtilities::stringByConvertingEmojiEncoding(oldMessage.messageBody));
        message.setHasBeenRead(oldMessage.status != kUnreadStatus);
        // Marked delivered, and so settled, so an imported sent message is never queued to go
        // again.
        message.setHasBeenDelivered(true);
        // A time no clock can show (a damaged store) is dated at the epoch instead.
        const double millis = oldMessage.createTime * 1000.0;
        // createTime is in seconds; 1.0005 s becomes 1000.5 ms and rounds to 1001. A NaN, an
        // infinity or a time this far out is dated at the epoch instead.
        const bool plausible = std::isfinite(millis) && std::fabs(millis) < 8.64e15;
        message.setCreateDate(
            QDateTime::fromMSecsSinceEpoch(plausible ? qint64(std::llround(millis)) : 0, Qt::UTC));
        // A Duplicate counts as success: the store's redelivery rule drops rows it already holds.
        if (store.insert(message) == QXMessageStore::InsertResult::Failed) {
            m_lastError = store.lastError();
            // Rolling back means a failed import commits none of its rows.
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
        // The import reports failure when the member's store cannot be opened, and nothing is read
        // from the old store.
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
