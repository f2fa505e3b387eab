/*
 * Begins a write transaction on construction and rolls it back in the destructor unless commit()
 * succeeded; m_active makes ROLLBACK run at most once.
 */
#include "platform/store/SqliteTransaction.h"

#include "platform/store/SqliteDatabase.h"

SqliteTransaction::SqliteTransaction(SqliteDatabase& db)
    : m_db(db)
    , m_active(db.exec("BEGIN IMMEDIATE"))
{ }

SqliteTransaction::~SqliteTransaction()
{
    rollback();
}

bool SqliteTransaction::commit()
{
    if (!m_active)
        return false;
    if (!m_db.exec("COMMIT")) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void SqliteTransaction::rollback()
{
    if (m_active)
        (void)m_db.exec("ROLLBACK");
    m_active = false;
}
