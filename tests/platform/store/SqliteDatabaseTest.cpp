#include "platform/store/SqliteDatabase.h"

#include "platform/store/SqliteTransaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

class SqliteDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // open returns 0 on success and a nonzero code on failure; here the file does not exist
        // yet and read-write opening still succeeds.
        ASSERT_EQ(m_db.open(path(), SqliteDatabase::Mode::ReadWrite), 0);
        ASSERT_TRUE(m_db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n INTEGER)"));
    }

    [[nodiscard]] QString path() const { return m_dir.filePath(QStringLiteral("t.sqlite")); }

    int rows()
    {
        SqliteStatement count = m_db.prepare("SELECT COUNT(*) FROM t");
        // Returns -1 rather than 0 when the count query yields no row, so a broken query is never
        // mistaken for an empty table.
        return count.step() == SqliteStatement::Step::Row ? count.integer(0) : -1;
    }

    QTemporaryDir m_dir;
    SqliteDatabase m_db;
};

} // namespace

TEST_F(SqliteDatabaseTest, ValuesAreBoundAndReadBackVerbatim)
{
    SqliteStatement insert = m_db.prepare("INSERT INTO t (name, n) VALUES (?1, ?2)", true);
    // Quotes, a statement separator and non-ASCII text: reading this back unchanged shows the
    // value was bound as data and not spliced into the SQL.
    const QString hostile = QStringLiteral("'); DROP TABLE t; -- 你好");
    insert.bind(1, hostile);
    // 2^53 + 1 cannot be held exactly by a double, so an exact read-back shows the value stays a
    // 64-bit integer throughout.
    insert.bind(2, qint64(9007199254740993));
    insert.bind(3, qint64(1)); // no such parameter: ignored
    ASSERT_EQ(insert.step(), SqliteStatement::Step::Done);
    EXPECT_EQ(m_db.changes(), 1);
    EXPECT_EQ(m_db.lastInsertRowId(), 1);
    // Parameter 2 is not bound again for the second row, and the read-back below finds n empty, so
    // reset also drops the earlier value.
    insert.reset();
    insert.bind(1, QStringLiteral("second"));
    ASSERT_EQ(insert.step(), SqliteStatement::Step::Done);

    SqliteStatement query = m_db.prepare("SELECT name, n FROM t ORDER BY id");
    ASSERT_EQ(query.step(), SqliteStatement::Step::Row);
    EXPECT_EQ(query.text(0), hostile);
    EXPECT_EQ(query.int64(1), 9007199254740993);
    ASSERT_EQ(query.step(), SqliteStatement::Step::Row);
    EXPECT_TRUE(query.text(1).isEmpty()); // unbound: NULL
    EXPECT_EQ(query.step(), SqliteStatement::Step::Done);

    EXPECT_FALSE(m_db.prepare("SELECT nonsense FROM nowhere"));
    EXPECT_TRUE(m_db.hasTable(QStringLiteral("t")));
    // A name with quotes, which would match every row if pasted into query text, is reported
    // missing.
    EXPECT_FALSE(m_db.hasTable(QStringLiteral("t' OR '1'='1")));
}

TEST_F(SqliteDatabaseTest, TransactionRollsBackUnlessCommitted)
{
    {
        SqliteTransaction transaction(m_db);
        ASSERT_TRUE(transaction.isActive());
        ASSERT_TRUE(m_db.exec("INSERT INTO t (name) VALUES ('gone')"));
    }
    // Leaving the scope without commit undoes the insert.
    EXPECT_EQ(rows(), 0);
    {
        SqliteTransaction transaction(m_db);
        ASSERT_TRUE(m_db.exec("INSERT INTO t (name) VALUES ('kept')"));
        EXPECT_TRUE(transaction.commit());
        // A second commit on the same transaction returns false.
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_EQ(rows(), 1);
}

TEST_F(SqliteDatabaseTest, UserVersionAndFilesThatAreNotDatabases)
{
    EXPECT_EQ(m_db.userVersion(), 0);
    ASSERT_TRUE(m_db.exec("PRAGMA user_version = 7"));
    EXPECT_EQ(m_db.userVersion(), 7);
    EXPECT_EQ(m_db.objectCount(), 1);

    const QString junk = m_dir.filePath(QStringLiteral("junk.sqlite"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    SqliteDatabase other;
    // Opening a file of 4096 'x' bytes still returns 0; the damage only shows on the first read
    // below.
    ASSERT_EQ(other.open(junk, SqliteDatabase::Mode::ReadWrite), 0);
    EXPECT_FALSE(other.userVersion());
    EXPECT_TRUE(other.isNotADatabase());

    // Read-only never creates a file.
    const QString missing = m_dir.filePath(QStringLiteral("missing.sqlite"));
    EXPECT_NE(other.open(missing, SqliteDatabase::Mode::ReadOnly), 0);
    EXPECT_FALSE(other.isOpen());
    EXPECT_FALSE(other.errorMessage().isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(SqliteDatabaseTest, WarmingUpBesideAnOpenConnectionLeavesItAndTheFolderAlone)
{
    const QStringList before = QDir::current().entryList(QDir::Files);
    SqliteDatabase::warmUpInBackground();
    // The main thread's connection goes on working meanwhile.
    for (int i = 0; i < 50; ++i) {
        SqliteStatement insert = m_db.prepare("INSERT INTO t (name, n) VALUES (?, ?)");
        insert.bind(1, QStringLiteral("row"));
        insert.bind(2, i);
        ASSERT_EQ(insert.step(), SqliteStatement::Step::Done);
    }
    // Waits up to 10 seconds for the pool, so the checks below see the warm-up's final effect.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    EXPECT_EQ(rows(), 50);
    // The warm-up added no object to the main connection's database.
    EXPECT_EQ(m_db.objectCount(), 1);
    // Its database lives in memory: no file appears where the app runs.
    EXPECT_EQ(QDir::current().entryList(QDir::Files), before);
}
