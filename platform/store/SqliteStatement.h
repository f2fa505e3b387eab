#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3_stmt;

// A prepared statement of a SqliteDatabase. Values are always bound, never spliced
// into the SQL. Move-only; finalized when it goes. Main thread only.
//
//   SqliteStatement query = db.prepare("SELECT content FROM message WHERE userId = ?1");
//   query.bind(1, peerId);
//   while (query.step() == SqliteStatement::Step::Row)
//       texts << query.text(0);
class SqliteStatement final
{
public:
    enum class Step { Row, Done, Error };

    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* stmt)
        : m_stmt(stmt)
    { }
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    [[nodiscard]] bool isValid() const { return m_stmt != nullptr; }
    explicit operator bool() const { return isValid(); }

    // Bind where the statement has that parameter (1-based); others are ignored, so one
    // set of values serves statements that use only some of them.
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    void bind(int index, bool value) { bind(index, qint64(value ? 1 : 0)); }
    void bind(int index, const QString& text);
    void bind(int index, const char* text) = delete; // a QString or a number, never raw SQL
    void bindNull(int index);

    [[nodiscard]] Step step();
    // Ready to run again with new values.
    void reset();

    [[nodiscard]] qint64 int64(int column) const;
    [[nodiscard]] int integer(int column) const;
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] bool isNull(int column) const;

private:
    sqlite3_stmt* m_stmt = nullptr;
};
