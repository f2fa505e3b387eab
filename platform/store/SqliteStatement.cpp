/*
 * Owns one sqlite3_stmt: a move hands the pointer over and nulls the source, so one object
 * finalizes it. Binds check the parameter count and drop values beyond it; step() folds SQLite's
 * result codes into Row, Done or Error; the column readers read the row of the last step that
 * returned Row.
 */
#include "platform/store/SqliteStatement.h"

#include <sqlite3.h>
#include <utility>

SqliteStatement::~SqliteStatement()
{
    // Finalizing null does nothing, so empty and moved-from statements are destroyed without
    // effect.
    sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr))
{ }

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized before taking the other's, so it is not leaked.
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void SqliteStatement::bind(int index, qint64 value)
{
    // For example, index 3 on a statement with two parameters is skipped without an error.
    if (m_stmt && index <= sqlite3_bind_parameter_count(m_stmt))
        sqlite3_bind_int64(m_stmt, index, value);
}

void SqliteStatement::bind(int index, const QString& text)
{
    if (!m_stmt || index > sqlite3_bind_parameter_count(m_stmt))
        return;
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone once this function returns.
    sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindNull(int index)
{
    if (m_stmt && index <= sqlite3_bind_parameter_count(m_stmt))
        sqlite3_bind_null(m_stmt, index);
}

SqliteStatement::Step SqliteStatement::step()
{
    if (!m_stmt)
        return Step::Error;
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        // Busy, constraint and misuse codes all become Error; the connection's errorMessage()
        // holds the detail.
        return Step::Error;
    }
}

void SqliteStatement::reset()
{
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    // Reset alone keeps the old values; clearing them means a parameter not bound again runs as
    // NULL.
    sqlite3_clear_bindings(m_stmt);
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

int SqliteStatement::integer(int column) const
{
    return sqlite3_column_int(m_stmt, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString SqliteStatement::text(int column) const
{
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // A NULL column gives a null pointer and so a null QString; the byte count keeps embedded zero
    // bytes.
    return chars ? QString::fromUtf8(chars, sqlite3_column_bytes(m_stmt, column)) : QString();
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
