#pragma once

#include "platform/store/SqliteStatement.h"

#include <QString>
#include <optional>

struct sqlite3;

// One connection to an SQLite file, opened the app's way: read-write connections
// create the file, use WAL with synchronous NORMAL and wait up to two seconds for a
// busy file; read-only ones never create or change anything. Statements bind every
// value (SqliteStatement); the schema version lives in PRAGMA user_version.
// Main thread only.
class SqliteDatabase final
{
public:
    enum class Mode { ReadWrite, ReadOnly };
    static constexpr int kBusyTimeoutMs = 2000;

    // Has SQLite set itself up (allocator, page cache, built-in functions) and the code
    // of a first statement read in, on a pooled thread with a connection of its own:
    // the first file then opened costs only its own work. Touches no file.
    static void warmUpInBackground();

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // SQLite's result code: SQLITE_OK (0) when open. The journal pragmas are set by
    // prepareForWriting() once the file is known to be a database.
    int open(const QString& path, Mode mode);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }
    [[nodiscard]] const QString& path() const { return m_path; }

    // WAL journal and synchronous NORMAL; false when the file refuses them.
    [[nodiscard]] bool prepareForWriting();

    // The last error of the connection, or of the failed open.
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] int errorCode() const;
    // The last error says the file is not a database, or a damaged one.
    [[nodiscard]] bool isNotADatabase() const;

    // Runs SQL without values (schema, pragmas, transaction control).
    [[nodiscard]] bool exec(const char* sql);
    // An invalid statement when the SQL does not compile here (see errorMessage()).
    // `persistent` hints that the statement is kept and run many times.
    [[nodiscard]] SqliteStatement prepare(const char* sql, bool persistent = false);

    // The schema version; nothing when the file cannot be read (errorCode() tells
    // a foreign or corrupt file: SQLITE_NOTADB, SQLITE_CORRUPT).
    [[nodiscard]] std::optional<int> userVersion();
    [[nodiscard]] bool hasTable(const QString& name);
    // How many tables, indexes and views the file holds; -1 on an error.
    [[nodiscard]] int objectCount();

    [[nodiscard]] qint64 lastInsertRowId() const;
    [[nodiscard]] int changes() const;

private:
    sqlite3* m_db = nullptr;
    QString m_path;
    int m_openError = 0;
};
