#pragma once

class SqliteDatabase;

// One write transaction (BEGIN IMMEDIATE) that rolls back unless committed, so an
// early return never leaves half a change behind.
//
//   SqliteTransaction transaction(db);
//   if (!transaction.isActive() || !db.exec(kSchema) || !transaction.commit())
//       return failed();
class SqliteTransaction final
{
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // False when the transaction could not begin (busy, read-only, not open).
    [[nodiscard]] bool isActive() const { return m_active; }
    // False (and rolled back) when the commit fails.
    [[nodiscard]] bool commit();
    void rollback();

private:
    SqliteDatabase& m_db;
    bool m_active = false;
};
