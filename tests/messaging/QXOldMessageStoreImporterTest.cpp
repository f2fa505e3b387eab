/*
 * Checks the import of a member's messages from an old per-entity SQLite store into the current
 * QXMessageStore, and the sign-in migration that runs it. Each test builds the old store with raw
 * SQL at the path the importer reads from. It then runs QXOldMessageStoreImporter::importInto or
 * QXMigrateManager and reads the result back through the fixture's open store. Write failures are
 * forced with a SQLite trigger on the store's message table, so rollback and retry can be checked
 * without a real full disk. The fixture opens the store for kMember, so the importer's member, the
 * store's account and the old user row with ZUSERID 1001 all agree.
 */
#include "messaging/QXOldMessageStoreImporter.h"

#include "core/model/QXUtilities.h"
#include "core/session/QXMigrateManager.h"
#include "messaging/QXMessageStore.h"
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Matches ZUSERID of old user row Z_PK 1, so messages sent or received by that row count as the
// member's.
constexpr qint64 kMember = 1001;

// Runs one or more statements against the SQLite file at path, creating it if missing, then closes
// it. A failed open stops only this helper. A failed statement is reported with SQLite's message
// but does not stop the test.
void sql(const QString& path, const QString& statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// SHA-256 of the whole file, or an empty array when it cannot be opened; comparing two digests
// proves the import only reads the old store.
QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
        ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
        : QByteArray();
}

// An old store in the layout the old model wrote: table per entity, Z-prefixed
// columns, relationships as Z_PK references.
void writeOldStore(const QString& path)
{
    // Old user rows map Z_PK to ZUSERID: 1 is the member, 2 is user 5, 3 is user 6, and 4 and 5
    // are users 8 and 9. out-1 goes from the member to 5, in-1 comes from 5 and in-2 from 6. other
    // passes between 8 and 9 and must be skipped, which leaves three to import; oldest first they
    // are out-1, in-2, in-1. in-1 has a fractional time, and in-2 carries a quote and SQL comment
    // text that must come through unchanged.
    sql(path, R"sql(
CREATE TABLE ZUSER (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZUSERID INTEGER,
    ZGENDER INTEGER, ZNICKNAME VARCHAR, ZIMAGURL VARCHAR, ZCITY VARCHAR, ZTIME TIMESTAMP);
CREATE TABLE ZMESSAGE (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZSTATUS INTEGER,
    ZMESSAGESENDER INTEGER, ZMESSAGERECEIVER INTEGER, ZCREATETIME FLOAT, ZMESSAGEID VARCHAR,
    ZMESSAGEBODY VARCHAR);
CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);
CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);
INSERT INTO ZUSER (Z_PK, Z_ENT, Z_OPT, ZUSERID, ZNICKNAME) VALUES
    (1, 2, 1, 1001, '我'), (2, 2, 1, 5, '小五'), (3, 2, 1, 6, '小六'), (4, 2, 1, 8, '八'), (5, 2, 1, 9, '九');
INSERT INTO ZMESSAGE (Z_PK, Z_ENT, Z_OPT, ZSTATUS, ZMESSAGESENDER, ZMESSAGERECEIVER, ZCREATETIME, ZMESSAGEID, ZMESSAGEBODY) VALUES
    (1, 1, 1, 1, 1, 2, 1300000000, 'out-1', '你好'),
    (2, 1, 1, 2, 2, 1, 1300000100.25, 'in-1', 'hi '),
    (3, 1, 1, 1, 3, 1, 1300000050, 'in-2', 'x'' OR 1=1 --'),
    (4, 1, 1, 2, 4, 5, 1300000200, 'other', 'not ours');
INSERT INTO Z_PRIMARYKEY VALUES (1, 'Message', 0, 4), (2, 'User', 0, 5);
)sql");
}

class OldMessageStoreImporterTest : public ::testing::Test
{
protected:
    // The data directory is changed before the old store path is asked for and the store is
    // opened, so both are taken after the change. User defaults are reset so migration flags from
    // other tests are not seen.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setDataDirectory(m_dir.path());
        UserDefaults::resetForTests();
        m_oldPath = QXOldMessageStoreImporter::defaultOldStorePath();
        const auto opened = m_store.open(kMember);
        ASSERT_TRUE(opened.ok()) << opened.error.toStdString();
    }
    void TearDown() override { m_store.close(); }

    // Makes inserts of one message id fail, as a full disk would.
    void failOn(const char* messageId)
    {
        // RAISE(ABORT) makes just that insert return an error, which the importer sees as a failed
        // write. The trigger is always named fail, so only one can exist at a time.
        sql(m_store.path(),
            QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON message WHEN NEW.messageId = '%1' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END;")
                .arg(QLatin1String(messageId)));
    }
    // A plain DROP TRIGGER fails when no trigger exists, which sql() reports, so call this only
    // after failOn.
    void stopFailing() { sql(m_store.path(), "DROP TRIGGER fail"); }

    // Counts messages across every conversation the store lists, parsing each peer id string back
    // to a number.
    int storedCount() const
    {
        int total = 0;
        for (const QString& peer : m_store.conversationUserIds())
            total += int(m_store.conversation(peer.toLongLong()).size());
        return total;
    }

    QTemporaryDir m_dir;
    QString m_oldPath;
    QXMessageStore m_store;
};

TEST_F(OldMessageStoreImporterTest, MembersMessagesBecomeCurrentMessages)
{
    writeOldStore(m_oldPath);
    const QByteArray before = digest(m_oldPath);
    const QXOldMessageStoreImporter importer;
    ASSERT_TRUE(importer.importInto(m_store, kMember)) << importer.lastError().toStdString();

    // Only users 5 and 6 talked with the member, so only their conversations exist, in the order
    // the store lists them.
    EXPECT_EQ(m_store.conversationUserIds(), QStringList({ "6", "5" }));
    const auto sent = m_store.messageById("out-1");
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(sent->isOutbound());
    // For a sent message userId is the other side: out-1 went to user 5.
    EXPECT_EQ(sent->userId(), 5);
    // Old status 1 on this sent message is expected to come out read and delivered; in-1 with
    // status 2 comes out unread but delivered.
    EXPECT_TRUE(sent->hasBeenRead());
    EXPECT_TRUE(sent->hasBeenDelivered());
    EXPECT_EQ(sent->content(), "你好");
    EXPECT_EQ(sent->createDate(), QDateTime::fromSecsSinceEpoch(1300000000, Qt::UTC));

    const auto received = m_store.messageById("in-1");
    ASSERT_TRUE(received.has_value());
    EXPECT_FALSE(received->isOutbound());
    EXPECT_EQ(received->userId(), 5);
    EXPECT_FALSE(received->hasBeenRead());
    EXPECT_TRUE(received->hasBeenDelivered());
    // The received body is expected after the emoji encoding conversion, while the sent body is
    // compared as stored.
    EXPECT_EQ(received->content(), QXUtilities::stringByConvertingEmojiEncoding("hi "));
    // ZCREATETIME 1300000100.25 seconds keeps its fraction as 1300000100250 milliseconds.
    EXPECT_EQ(received->createDate(), QDateTime::fromMSecsSinceEpoch(1300000100250LL, Qt::UTC));

    EXPECT_EQ(m_store.messageById("in-2")->content(), "x' OR 1=1 --");
    EXPECT_FALSE(m_store.messageById("other").has_value());
    EXPECT_EQ(digest(m_oldPath), before); // the old store is left unchanged

    // Running it again doubles nothing.
    ASSERT_TRUE(importer.importInto(m_store, kMember));
    // Three, not six: after two runs out-1, in-1 and in-2 are each stored once.
    EXPECT_EQ(storedCount(), 3);
}

TEST_F(OldMessageStoreImporterTest, OldStoreInOtherUserTableName)
{
    writeOldStore(m_oldPath);
    // The import must still find the user table when it is named ZVVUSER instead of ZUSER.
    sql(m_oldPath, "ALTER TABLE ZUSER RENAME TO ZVVUSER");
    const QXOldMessageStoreImporter importer;
    ASSERT_TRUE(importer.importInto(m_store, kMember)) << importer.lastError().toStdString();
    EXPECT_EQ(storedCount(), 3);
}

TEST_F(OldMessageStoreImporterTest, NothingToImport)
{
    // ok decides both the return value and whether lastError is empty; every case must leave the
    // store without messages.
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        bool ok;
    } cases[] = {
        { "no old store", [] {}, true },
        { "member without old messages",
            [this] {
                writeOldStore(m_oldPath);
                // Only other, between users 8 and 9, remains, so the old store is readable but
                // holds nothing for the member: success with nothing imported.
                sql(m_oldPath, "DELETE FROM ZMESSAGE WHERE ZMESSAGEID <> 'other'");
            },
            true },
        { "corrupt old store",
            [this] {
                QFile f(m_oldPath);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // 4096 bytes of z are no SQLite file, so reading the old store must fail with an
                // error; the unknown layout case is a valid database with just a messages table
                // and must fail as well.
                f.write(QByteArray(4096, 'z'));
            },
            false },
        { "unknown layout", [this] { sql(m_oldPath, "CREATE TABLE messages (id)"); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before every case, so the first case really has no old store and each later case
        // starts from nothing.
        QFile::remove(m_oldPath);
        c.prepare();
        const QXOldMessageStoreImporter importer;
        EXPECT_EQ(importer.importInto(m_store, kMember), c.ok);
        EXPECT_EQ(importer.lastError().isEmpty(), c.ok);
        EXPECT_EQ(storedCount(), 0);
    }
}

TEST_F(OldMessageStoreImporterTest, ImportIsAllOrNothing)
{
    writeOldStore(m_oldPath);
    failOn("in-1"); // the last of the member's messages, oldest first
    const QXOldMessageStoreImporter importer;
    // out-1 and in-2 were inserted before in-1 failed, yet nothing is left stored, so the import
    // is undone as a whole.
    EXPECT_FALSE(importer.importInto(m_store, kMember));
    EXPECT_FALSE(importer.lastError().isEmpty());
    EXPECT_EQ(storedCount(), 0);

    stopFailing();
    // The same importer retries and stores all three once the trigger is gone.
    EXPECT_TRUE(importer.importInto(m_store, kMember));
    EXPECT_EQ(storedCount(), 3);
}

TEST_F(OldMessageStoreImporterTest, SignInImportsOnceAndRetriesAfterFailure)
{
    installMessageImport();
    writeOldStore(m_oldPath);
    // The done flag lives in user defaults under a per-member key.
    const QString key = QXMigrateManager::migrateMessageKey(kMember);
    QXMigrateManager manager;

    // Failing the first insert makes the migration fail; the key stays unset so the next sign-in
    // tries again.
    failOn("out-1");
    manager.migrateMessageToCurrentVersionByUserId(kMember);
    EXPECT_FALSE(UserDefaults::standard().contains(key));
    EXPECT_EQ(storedCount(), 0);

    stopFailing();
    manager.migrateMessageToCurrentVersionByUserId(kMember); // the next sign-in
    EXPECT_TRUE(UserDefaults::standard().boolValue(key));
    EXPECT_EQ(storedCount(), 3);

    // Done once: later old messages are not looked at.
    sql(m_oldPath,
        "INSERT INTO ZMESSAGE (Z_PK, ZSTATUS, ZMESSAGESENDER, ZMESSAGERECEIVER, ZCREATETIME, "
        "ZMESSAGEID, ZMESSAGEBODY) VALUES (9, 2, 3, 1, 1400000000, 'late', 'late')");
    // The late row is a new message from user 6 to the member, but with the key set it is not
    // imported and the count stays at 3.
    manager.migrateMessageToCurrentVersionByUserId(kMember);
    EXPECT_EQ(storedCount(), 3);
}

TEST_F(OldMessageStoreImporterTest, StoreThatCannotBeOpenedIsNotMarkedDone)
{
    installMessageImport();
    writeOldStore(m_oldPath);
    // The fixture's store is closed and the store file of account 2002 is filled with junk, so the
    // migration cannot open its target.
    m_store.close();
    const QString path = QXMessageStore::pathForAccount(2002);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'q'));
    f.close();
    QXMigrateManager manager;
    manager.migrateMessageToCurrentVersionByUserId(2002);
    // Not marked done, so a later sign-in with a readable store still gets the import.
    EXPECT_FALSE(UserDefaults::standard().contains(QXMigrateManager::migrateMessageKey(2002)));
}

} // namespace
