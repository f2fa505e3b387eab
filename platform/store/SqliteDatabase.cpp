/*
 * Wraps one sqlite3 connection: open() picks its flags from the mode and keeps a failed open's
 * code in m_openError, so errorMessage() and errorCode() still answer while m_db is null, and
 * close() clears both. exec(), prepare() and the schema queries (userVersion, hasTable,
 * objectCount) fail softly on a closed connection, giving false, an invalid SqliteStatement,
 * nothing or -1. Journal settings are left to prepareForWriting(), run after open() once the file
 * has proved to be a database.
 */
#include "platform/store/SqliteDatabase.h"

#include <QFile>
#include <QThreadPool>
#include <sqlite3.h>

void SqliteDatabase::warmUpInBackground()
{
    // A library built without thread support must stay on the main thread.
    if (sqlite3_threadsafe() == 0)
        return;
    // The application waits for the pool before it ends.
    QThreadPool::globalInstance()->start([] {
        // A failed set-up ends the warm-up quietly; nothing waits for its result.
        if (sqlite3_initialize() != SQLITE_OK)
            return;
        sqlite3* db = nullptr;
        // An in-memory database keeps the warm-up off the disk; NOMUTEX fits because this
        // connection never leaves its pooled thread.
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
            == SQLITE_OK) {
            (void)sqlite3_exec(db,
                "CREATE TABLE w (id INTEGER PRIMARY KEY, name TEXT);"
                "INSERT INTO w (name) VALUES ('w');"
                "SELECT name FROM w WHERE id = 1;"
                "PRAGMA user_version",
                nullptr, nullptr, nullptr);
        }
        // Runs whether or not the open succeeded, since SQLite may hand out a handle on failure;
        // closing a null handle does nothing.
        sqlite3_close(db);
    });
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

int SqliteDatabase::open(const QString& path, Mode mode)
{
    // Reopening drops the previous connection first, so one object never holds two handles.
    close();
    m_path = path;
    // Read-only opens never create the file; only ReadWrite adds SQLITE_OPEN_CREATE.
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY
                                              : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
        | SQLITE_OPEN_NOMUTEX;
    // encodeName gives the path in the file system's 8-bit encoding, which is what sqlite3_open_v2
    // takes.
    m_openError = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (m_openError != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it only says why.
        sqlite3_close(m_db);
        m_db = nullptr;
        return m_openError;
    }
    // A locked file is retried for up to kBusyTimeoutMs before a statement reports SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return SQLITE_OK;
}

void SqliteDatabase::close()
{
    // The v2 close waits for statements still alive to be finalized instead of failing, so a
    // SqliteStatement may outlive this call.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    // Cleared so errorCode() no longer reports an earlier open's failure.
    m_openError = 0;
}

bool SqliteDatabase::prepareForWriting()
{
    // The && stops at the first refusal, so synchronous is set only once WAL was accepted.
    return exec("PRAGMA journal_mode = WAL") && exec("PRAGMA synchronous = NORMAL");
}

QString SqliteDatabase::errorMessage() const
{
    // Without a connection the message comes from the stored open code; 0 there means never opened
    // or already closed.
    if (!m_db)
        return m_openError ? QString::fromUtf8(sqlite3_errstr(m_openError))
                           : QStringLiteral("not open");
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

int SqliteDatabase::errorCode() const
{
    return m_db ? sqlite3_errcode(m_db) : m_openError;
}

bool SqliteDatabase::isNotADatabase() const
{
    // Extended result codes keep the primary code in the low byte, so an extended SQLITE_CORRUPT
    // variant still reduces to SQLITE_CORRUPT here.
    const int primary = errorCode() & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool SqliteDatabase::exec(const char* sql)
{
    return m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

SqliteStatement SqliteDatabase::prepare(const char* sql, bool persistent)
{
    if (!m_db)
        return {};
    sqlite3_stmt* stmt = nullptr;
    // Tells SQLite the statement will be kept and reused, so it may allocate for a long life.
    const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    if (sqlite3_prepare_v3(m_db, sql, -1, flags, &stmt, nullptr) != SQLITE_OK) {
        // A failed prepare may leave stmt set or null; finalizing null does nothing.
        sqlite3_finalize(stmt);
        return {};
    }
    return SqliteStatement(stmt);
}

std::optional<int> SqliteDatabase::userVersion()
{
    SqliteStatement query = prepare("PRAGMA user_version");
    // A failed prepare and a step without a row both give nothing; errorCode() then tells why.
    if (!query || query.step() != SqliteStatement::Step::Row)
        return std::nullopt;
    return query.integer(0);
}

bool SqliteDatabase::hasTable(const QString& name)
{
    SqliteStatement query
        = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    // bind() ignores an invalid statement, so the validity check can safely come after it.
    query.bind(1, name);
    return query && query.step() == SqliteStatement::Step::Row;
}

int SqliteDatabase::objectCount()
{
    // Counts every row of sqlite_master: tables, indexes, views and triggers alike.
    SqliteStatement query = prepare("SELECT COUNT(*) FROM sqlite_master");
    if (!query || query.step() != SqliteStatement::Step::Row)
        return -1;
    return query.integer(0);
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    // 0 when closed, the same value SQLite gives before any insert.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SqliteDatabase::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}
