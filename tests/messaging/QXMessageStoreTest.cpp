/*
 * Exercises QXMessageStore, a per-account SQLite message store, through its public calls against
 * files in a temporary data directory. The tests cover opening and reporting failure, conversation
 * queries, keyset paging of read history, the read, delivered and settled flags, and redelivery
 * matching by id, peer, direction, body, sender resource and date window. They also cover upgrades
 * from hand-built earlier schema files and transactions. Helpers build entities and read files
 * back with raw sqlite3 calls, so what is on disk is checked independently of the store. A last
 * test checks QXMessageEntity ordering and its UTC dates.
 */
#include "messaging/QXMessageStore.h"

#include "platform/store/AppPaths.h"
#include "support/SqliteTestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Builds a UTC date so stored dates round-trip and compare equal whatever the machine's zone; for
// example, at(2000) has createDateMsecs 2,000,000.
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

// The default content is non-ASCII, so every stored message also checks the UTF-8 round trip.
QXMessageEntity message(const QString& id, qint64 peer, qint64 seconds, bool outbound, bool read,
    const QString& content = QStringLiteral("你好"))
{
    QXMessageEntity m;
    m.setMessageId(id);
    m.setUserId(peer);
    m.setContent(content);
    m.setCreateDate(at(seconds));
    m.setIsOutbound(outbound);
    m.setHasBeenRead(read);
    // Received messages count as delivered and sent ones start undelivered, which gives
    // markDelivered something to change; see the check that "b" is not delivered.
    m.setHasBeenDelivered(!outbound);
    return m;
}

// A received message from one resource of the peer (nullopt: not known).
QXMessageEntity from(const std::optional<QString>& resource, const QString& id, qint64 seconds,
    const QString& content = QStringLiteral("好"), qint64 peer = 7)
{
    // An empty QString means the bare address and std::nullopt means unknown; the resource test
    // expects these two to behave differently.
    QXMessageEntity m = message(id, peer, seconds, false, false, content);
    m.setSenderResource(resource);
    return m;
}

// The first column of every row `sql` answers on the file, as text.
QStringList firstColumn(const QString& path, const char* sql)
{
    // Opens the file with its own connection, bypassing the store. Any failure in open or prepare
    // yields an empty list, so an expectation of values fails instead of crashing.
    QStringList values;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        // A SQL NULL comes back from sqlite3_column_text as a null pointer and reads as an empty
        // string, which is why callers use quote() when NULL must be told apart.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    // Both calls run on every path; sqlite3_finalize and sqlite3_close accept null handles
    // harmlessly when open or prepare never got that far.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

// Keeps the store's order, so comparing these lists checks ordering as well as membership.
QStringList ids(const std::vector<QXMessageEntity>& messages)
{
    QStringList list;
    for (const auto& m : messages)
        list.append(m.messageId());
    return list;
}

class MessageStoreTest : public ::testing::Test
{
protected:
    // A fresh QTemporaryDir exists per test because gtest builds a new fixture for each one.
    // Pointing AppPaths at it before any open means every test starts with no store file.
    void SetUp() override
    {
        // A fatal failure here stops gtest from running the test body.
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setDataDirectory(m_dir.path());
    }

    // Asks for an account's path without opening it, so tests can put a directory, junk or a
    // foreign database there first.
    QString storePath(qint64 account = 1001) const
    {
        return QXMessageStore::pathForAccount(account);
    }

    // Every fixture test uses account 1001, and the store's error text is printed if the open
    // fails.
    void openStore()
    {
        const auto result = m_store.open(1001);
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
    }

    // Peer 7: two read (one sent), two unread received; peer 12: one read;
    // a peer id above 32 bits: one unread.
    void fillConversations()
    {
        // Newest first, peer 7's messages read d (4000), c (3000), b (2000), a (1000). Peer
        // 3000000000 does not fit in 32 bits, so it checks that user ids survive as 64-bit values.
        openStore();
        for (auto m : { message("a", 7, 1000, false, true), message("b", 7, 2000, true, true),
                 message("c", 7, 3000, false, false), message("d", 7, 4000, false, false),
                 message("e", 12, 1500, false, true),
                 message("f", 3000000000LL, 500, false, false) })
            ASSERT_EQ(m_store.insert(m), QXMessageStore::InsertResult::Stored);
    }

    // A store file with the message table as versions 1 and 2 made it, and nothing else.
    QString earlierStore() const
    {
        // The directory may not exist yet, so it is made first. The table is created with no
        // indexes and no user_version; each upgrade test adds the indexes, rows and version that
        // belong to the schema it imitates.
        const QString path = storePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        runSql(path,
            "CREATE TABLE message (id INTEGER PRIMARY KEY, messageId TEXT NOT NULL DEFAULT '', "
            "userId INTEGER NOT NULL, content TEXT NOT NULL DEFAULT '', "
            "createDate INTEGER NOT NULL, outbound INTEGER NOT NULL DEFAULT 0, "
            "read INTEGER NOT NULL DEFAULT 0, delivered INTEGER NOT NULL DEFAULT 0);");
        return path;
    }

    QTemporaryDir m_dir;
    QXMessageStore m_store;
};

// Checks the file name per account, that insert assigns a row id, that another account's file
// holds none of 1001's messages, and that a reopened store returns an entity equal to the one
// inserted.
TEST_F(MessageStoreTest, OneFilePerAccountKeptAcrossOpens)
{
    openStore();
    EXPECT_EQ(m_store.path(), AppPaths::documentsPath() + "/1001.sqlite");
    auto sent = message("m1", 7, 100, true, true, "hello");
    ASSERT_EQ(m_store.insert(sent), QXMessageStore::InsertResult::Stored);
    EXPECT_GT(sent.rowId(), 0);
    m_store.close();
    EXPECT_FALSE(m_store.isOpen());

    QXMessageStore other;
    ASSERT_TRUE(other.open(2002).ok());
    EXPECT_TRUE(other.conversation(7).empty());

    openStore();
    const auto stored = m_store.conversation(7);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front(), sent);
}

TEST_F(MessageStoreTest, StoreThatCannotBeOpenedIsReported)
{
    // Each case prepares its file for its own account number, 1 to 4, so no case sees another
    // case's leftovers.
    const struct
    {
        const char* name;
        std::function<void(const QString&)> prepare;
        QXMessageStore::OpenStatus status;
    } cases[] = {
        { "directory in its place", [](const QString& p) { QDir().mkpath(p); },
            QXMessageStore::OpenStatus::CannotOpen },
        { "corrupt file",
            [](const QString& p) {
                QFile f(p);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(4096, 'x'));
            },
            QXMessageStore::OpenStatus::NotADatabase },
        { "foreign database", [](const QString& p) { runSql(p, "CREATE TABLE other (x)"); },
            QXMessageStore::OpenStatus::NotADatabase },
        { "newer schema", [](const QString& p) { runSql(p, "PRAGMA user_version = 99"); },
            QXMessageStore::OpenStatus::NewerSchema },
    };
    // The account is incremented after each open, which makes the third case, the foreign
    // database, account 3; the checks after the loop rely on that.
    qint64 account = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = storePath(account);
        QDir().mkpath(QFileInfo(path).absolutePath());
        c.prepare(path);
        QXMessageStore store;
        // The spy is attached before open, so it also counts the failed signal that open itself
        // emits.
        QSignalSpy failed(&store, &QXMessageStore::failed);
        const auto result = store.open(account++);
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_FALSE(store.isOpen());
        // A failed open reports exactly once and leaves the store closed with a non-empty error
        // text.
        EXPECT_EQ(failed.count(), 1);

        // Later use answers nothing and reports every failed write.
        auto m = message("x", 7, 1, false, false);
        EXPECT_EQ(store.insert(m), QXMessageStore::InsertResult::Failed);
        EXPECT_EQ(store.allUnreadCount(), 0);
        EXPECT_TRUE(store.conversationUserIds().isEmpty());
        EXPECT_FALSE(store.beginTransaction());
        // At least two, meaning open's signal plus at least one from the calls after it; the exact
        // count per call is not fixed by this test.
        EXPECT_GE(failed.count(), 2);
    }
    // A foreign file is left as it was.
    sqlite3* db = nullptr;
    // The foreign file still has its own table and gained no message table, so a refused open
    // wrote no schema into it.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(storePath(3)).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "SELECT x FROM other", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(db, "SELECT id FROM message", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(MessageStoreTest, SchemaVersionIsRecorded)
{
    openStore();
    m_store.close();
    sqlite3* db = nullptr;
    // Reads user_version through a separate connection after close, so the check does not depend
    // on the store's own view of the file.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(storePath()).constData(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), QXMessageStore::kSchemaVersion);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    openStore(); // reopening a current store is fine
}

TEST_F(MessageStoreTest, QueriesOfAConversation)
{
    fillConversations();
    // Unread messages come newest first (d at 4000 before c at 3000). The counts cover only unread
    // received rows, and the peer above 32 bits is counted correctly.
    EXPECT_EQ(ids(m_store.unreadMessages(7)), QStringList({ "d", "c" }));
    EXPECT_EQ(m_store.unreadCount(7), 2);
    EXPECT_EQ(m_store.unreadCount(12), 0);
    EXPECT_EQ(m_store.unreadCount(3000000000LL), 1);
    EXPECT_EQ(m_store.allUnreadCount(), 3);

    ASSERT_TRUE(m_store.latestMessage(7).has_value());
    EXPECT_EQ(m_store.latestMessage(7)->messageId(), "d");
    EXPECT_FALSE(m_store.latestMessage(99).has_value());

    // A limit of 0 returns all read messages, b then a, while a limit of 1 returns only the newest
    // read one. Unread c and d never appear in history.
    EXPECT_EQ(ids(m_store.history(7, 0)), QStringList({ "b", "a" }));
    EXPECT_EQ(ids(m_store.history(7, 1)), QStringList({ "b" }));
    EXPECT_EQ(m_store.historyCount(7), 2);
    EXPECT_EQ(ids(m_store.conversation(7)), QStringList({ "d", "c", "b", "a" }));
    // User ids come back as decimal strings, and 3000000000 is not truncated.
    EXPECT_EQ(m_store.conversationUserIds(), QStringList({ "3000000000", "12", "7" }));

    const auto b = m_store.messageById("b");
    ASSERT_TRUE(b.has_value());
    EXPECT_TRUE(b->isOutbound());
    EXPECT_TRUE(b->hasBeenRead());
    // False because message() leaves sent messages undelivered.
    EXPECT_FALSE(b->hasBeenDelivered());
    EXPECT_EQ(b->userId(), 7);
    EXPECT_EQ(b->createDate(), at(2000));
    EXPECT_EQ(b->content(), "你好");
    EXPECT_FALSE(m_store.messageById("zz").has_value());
    // An empty id finds nothing, even though a message with an empty id could be stored.
    EXPECT_FALSE(m_store.messageById("").has_value());
}

TEST_F(MessageStoreTest, EmptyStoreAnswersNothing)
{
    openStore();
    EXPECT_TRUE(m_store.conversationUserIds().isEmpty());
    EXPECT_EQ(m_store.allUnreadCount(), 0);
    // historyPage on an empty store gives an empty page, not a failure.
    EXPECT_TRUE(m_store.historyPage(7, 20).empty());
}

TEST_F(MessageStoreTest, HistoryIsPagedByKeyAcrossEqualDates)
{
    // Read and unread copies share every date, so paging has to skip the unread ones and break
    // ties inside a second.
    openStore();
    // Seven read messages, three pairs sharing a second, and unread ones between.
    const qint64 seconds[] = { 200, 100, 200, 100, 50, 200, 100 };
    int n = 0;
    for (qint64 s : seconds) {
        auto m = message(QStringLiteral("r%1").arg(n), 5, s, n % 2 == 1, true);
        ASSERT_EQ(m_store.insert(m), QXMessageStore::InsertResult::Stored);
        auto unread = message(QStringLiteral("u%1").arg(n++), 5, s, false, false);
        ASSERT_EQ(m_store.insert(unread), QXMessageStore::InsertResult::Stored);
    }
    const QStringList all = ids(m_store.history(5, 0));
    // The ties show the order: the 200 s rows r5, r2 and r0 come before the 100 s rows r6, r3 and
    // r1, then r4 at 50 s. Within a second, the row inserted later comes first.
    EXPECT_EQ(all, QStringList({ "r5", "r2", "r0", "r6", "r3", "r1", "r4" }));

    // A limit of 0 gives an empty page here, unlike history(5, 0), which returns everything.
    EXPECT_TRUE(m_store.historyPage(5, 0).empty());
    QStringList walked;
    std::optional<QXMessageStore::Key> after;
    std::vector<int> sizes;
    for (;;) {
        // Each page starts strictly after the key of the previous page's last message. Seven rows
        // at two per page give 2, 2, 2, 1, and the next, empty page ends the loop.
        const auto page = m_store.historyPage(5, 2, after);
        if (page.empty())
            break;
        sizes.push_back(int(page.size()));
        walked += ids(page);
        after = QXMessageStore::Key::of(page.back());
        if (sizes.size() == 1) {
            // A message arriving while paging does not shift later pages.
            auto newer = message("new", 5, 900, true, true);
            ASSERT_EQ(m_store.insert(newer), QXMessageStore::InsertResult::Stored);
        }
    }
    EXPECT_EQ(walked, all);
    EXPECT_EQ(sizes, std::vector<int>({ 2, 2, 2, 1 }));
    // Eight, because the message inserted during paging is read and counts toward history.
    EXPECT_EQ(m_store.historyCount(5), 8);
}

TEST_F(MessageStoreTest, HistoryIsWalkedByKeyFromEitherEndAndAFailedQueryIsNoEmptyPage)
{
    openStore();
    // Eight read messages of peer 5 (pairs sharing a second), unread and other peers' between.
    const qint64 seconds[] = { 100, 100, 200, 300, 300, 400, 500, 500 };
    int n = 0;
    for (qint64 s : seconds) {
        // Messages of peer 6 share the same dates, so each page must filter by peer as well as by
        // key.
        auto m = message(QStringLiteral("r%1").arg(n), 5, s, n % 2 == 0, true);
        ASSERT_EQ(m_store.insert(m), QXMessageStore::InsertResult::Stored);
        auto unread = message(QStringLiteral("u%1").arg(n), 5, s, false, false);
        ASSERT_EQ(m_store.insert(unread), QXMessageStore::InsertResult::Stored);
        auto other = message(QStringLiteral("o%1").arg(n++), 6, s, false, true);
        ASSERT_EQ(m_store.insert(other), QXMessageStore::InsertResult::Stored);
    }
    const QStringList all = ids(m_store.history(5, 0));
    ASSERT_EQ(all.size(), 8);

    // From the oldest end towards the newest, three at a time.
    QStringList walked;
    std::optional<QXMessageStore::Key> newerThan;
    std::vector<int> sizes;
    for (;;) {
        // An empty optional means the query failed, which is different from an engaged empty
        // vector. Without a bound, the first page holds the three oldest read messages.
        const auto page = m_store.historyPageNewer(5, 3, newerThan);
        ASSERT_TRUE(page);
        if (page->empty())
            break;
        sizes.push_back(int(page->size()));
        // Pages come newest first inside themselves while the walk moves toward newer messages.
        // Prepending each page rebuilds the newest-first list, and its front becomes the next
        // exclusive bound.
        walked = ids(*page) + walked;
        newerThan = QXMessageStore::Key::of(page->front());
    }
    EXPECT_EQ(walked, all);
    // Eight read messages give pages of 3, 3 and 2.
    EXPECT_EQ(sizes, std::vector<int>({ 3, 3, 2 }));

    // Older from a bound that lets its own message through.
    const auto newest = m_store.history(5, 1);
    // A bound made with including lets its own message through, so the first older page starts
    // with the newest message itself: all[0..2]. A bound made with Key::of would have skipped it.
    const auto fromNewest
        = m_store.historyPageOlder(5, 3, QXMessageStore::Key::including(newest.front()));
    ASSERT_TRUE(fromNewest);
    EXPECT_EQ(ids(*fromNewest), all.mid(0, 3));
    // The exclusive key of all[2] gives the next three, all[3..5].
    const auto second = m_store.historyPageOlder(5, 3, QXMessageStore::Key::of(fromNewest->back()));
    ASSERT_TRUE(second);
    EXPECT_EQ(ids(*second), all.mid(3, 3));
    // And back again to the same first page.
    const auto back = m_store.historyPageNewer(5, 3, QXMessageStore::Key::of(second->front()));
    ASSERT_TRUE(back);
    EXPECT_EQ(ids(*back), all.mid(0, 3));
    // A limit of 0 gives an engaged empty page, not a failure.
    EXPECT_TRUE(m_store.historyPageNewer(5, 0)->empty());

    // A query that fails says so instead of answering an empty page.
    const QString path = m_store.path();
    // The table is renamed through a separate connection, so the store's queries fail. The table
    // is renamed back once the failure checks are done.
    runSql(path, "ALTER TABLE message RENAME TO elsewhere");
    QSignalSpy failed(&m_store, &QXMessageStore::failed);
    EXPECT_FALSE(m_store.historyPageOlder(5, 3, QXMessageStore::Key::of(fromNewest->back())));
    EXPECT_FALSE(m_store.historyPageNewer(5, 3));
    EXPECT_GE(failed.count(), 1);
    runSql(path, "ALTER TABLE elsewhere RENAME TO message");
}

TEST_F(MessageStoreTest, MarkReadChangesOnlyUnreadOnes)
{
    fillConversations();
    auto unread = m_store.conversation(7);
    // The vector holds two read and two unread messages, and the return value counts only the two
    // rows that changed. The entities in the vector are updated too, as the loop below checks.
    EXPECT_EQ(m_store.markRead(unread), 2);
    for (const auto& m : unread)
        EXPECT_TRUE(m.hasBeenRead()) << m.messageId().toStdString();
    EXPECT_EQ(m_store.unreadCount(7), 0);
    EXPECT_EQ(m_store.historyCount(7), 4);
    EXPECT_EQ(m_store.allUnreadCount(), 1);
    // Only f, the unread message of the large peer, still counts after peer 7 is all read.
    EXPECT_EQ(m_store.markRead(unread), 0); // all read: nothing written

    // By id, the first call changes one row and the second finds nothing left to change.
    EXPECT_EQ(m_store.markReadByMessageId("f"), 1);
    EXPECT_EQ(m_store.markReadByMessageId("f"), 0);
    EXPECT_EQ(m_store.allUnreadCount(), 0);
}

TEST_F(MessageStoreTest, MarkDeliveredOnlyOnce)
{
    fillConversations();
    auto sent = *m_store.messageById("b");
    // True on the first change. It updates both the passed entity and the stored row; a second
    // call returns false because nothing changes.
    EXPECT_TRUE(m_store.markDelivered(sent));
    EXPECT_TRUE(sent.hasBeenDelivered());
    EXPECT_TRUE(m_store.messageById("b")->hasBeenDelivered());
    EXPECT_FALSE(m_store.markDelivered(sent));

    auto second = message("s2", 12, 5000, true, true);
    ASSERT_EQ(m_store.insert(second), QXMessageStore::InsertResult::Stored);
    // The same rule holds by id, and an unknown id returns false.
    EXPECT_TRUE(m_store.markDeliveredByMessageId("s2"));
    EXPECT_TRUE(m_store.messageById("s2")->hasBeenDelivered());
    EXPECT_FALSE(m_store.markDeliveredByMessageId("s2"));
    EXPECT_FALSE(m_store.markDeliveredByMessageId("nope"));
    // A receipt never names a received message.
    EXPECT_FALSE(m_store.markDeliveredByMessageId("a"));
}

TEST_F(MessageStoreTest, OnlyAMessageMatchingInIdPeerDirectionAndBodyIsARedelivery)
{
    openStore();
    auto first = message("1", 7, 10, false, false, "早上好");
    // Every later case is compared against this row: id "1", peer 7, received, with this body.
    ASSERT_EQ(m_store.insert(first), QXMessageStore::InsertResult::Stored);

    // Many clients count ids from 1 in every session: only a full match is the same message.
    const struct
    {
        const char* name;
        QXMessageEntity message;
        QXMessageStore::InsertResult result;
    } cases[] = {
        { "redelivery, later date", message("1", 7, 11, false, false, "早上好"),
            QXMessageStore::InsertResult::Duplicate },
        { "same id, other body", message("1", 7, 12, false, false, "晚安"),
            QXMessageStore::InsertResult::Stored },
        { "same id and body, other peer", message("1", 8, 10, false, false, "早上好"),
            QXMessageStore::InsertResult::Stored },
        { "same id and body, sent", message("1", 7, 13, true, true, "早上好"),
            QXMessageStore::InsertResult::Stored },
        { "no id", message("", 7, 20, false, false, "早上好"),
            QXMessageStore::InsertResult::Stored },
        { "no id again", message("", 7, 21, false, false, "早上好"),
            QXMessageStore::InsertResult::Stored },
    };
    // The cases run in order against the same store, so each Stored case also becomes a candidate
    // for the ones after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QXMessageEntity m = c.message;
        EXPECT_EQ(m_store.insert(m), c.result);
        // Every insert leaves a positive row id on the entity, and a Duplicate gets the existing
        // row's id.
        EXPECT_GT(m.rowId(), 0);
        if (c.result == QXMessageStore::InsertResult::Duplicate) {
            EXPECT_EQ(m.rowId(), first.rowId());
        }
    }
    // The redelivery of the second "1" is also recognised.
    auto secondAgain = message("1", 7, 30, false, false, "晚安");
    // This message matches the "same id, other body" row stored earlier in the loop.
    EXPECT_EQ(m_store.insert(secondAgain), QXMessageStore::InsertResult::Duplicate);
    // Peer 7 holds the first message, other body, the sent copy and both id-less messages, which
    // makes five; the message to peer 8 is stored on its own.
    EXPECT_EQ(m_store.conversation(7).size(), 5u);
    EXPECT_EQ(m_store.conversation(8).size(), 1u);
}

// A peer that counts ids from 1 each session sent "好" as "1" three days ago and again
// today: today's is a new message. Only a copy dated as close as a redelivery can be
// (the offline store's stamp, a resend at reconnect) is the same one.
TEST_F(MessageStoreTest, AReusedIdAndTextIsARedeliveryOnlyWithinTheRedeliveryWindow)
{
    openStore();
    constexpr qint64 kThreeDaysAgo = 1'000'000;
    // kToday is 1,000,000 + 259,200 = 1,259,200 s.
    constexpr qint64 kToday = kThreeDaysAgo + 3 * 24 * 3600;
    // The window constant is in milliseconds and is turned into seconds so the cases can sit
    // exactly on its edge.
    constexpr qint64 kWindow = QXMessageStore::kRedeliveryWindowMs / 1000;
    auto first = message("1", 7, kThreeDaysAgo, false, false, "好");
    ASSERT_EQ(m_store.insert(first), QXMessageStore::InsertResult::Stored);

    const struct
    {
        const char* name;
        qint64 seconds;
        QXMessageStore::InsertResult result;
    } cases[] = {
        { "the same stanza again", kThreeDaysAgo, QXMessageStore::InsertResult::Duplicate },
        { "from the offline store, stamped a little earlier", kThreeDaysAgo - 3,
            QXMessageStore::InsertResult::Duplicate },
        { "resent at the window's end", kThreeDaysAgo + kWindow,
            QXMessageStore::InsertResult::Duplicate },
        { "written just after the window", kThreeDaysAgo + kWindow + 1,
            QXMessageStore::InsertResult::Stored },
        { "written three days later", kToday, QXMessageStore::InsertResult::Stored },
        { "today's, redelivered", kToday + 2, QXMessageStore::InsertResult::Duplicate },
    };
    // The row ids show which stored row each copy matched, not just whether it was a duplicate.
    std::vector<qint64> rows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = message("1", 7, c.seconds, false, false, "好");
        EXPECT_EQ(m_store.insert(m), c.result);
        EXPECT_GT(m.rowId(), 0);
        rows.push_back(m.rowId());
    }
    EXPECT_EQ(rows[0], first.rowId());
    // Case 5 matches today's row rather than the row from just after the window or the first
    // message.
    EXPECT_EQ(rows[5], rows[4]); // today's copy, not the one of three days ago
    const auto stored = m_store.conversation(7);
    // Three rows remain: the first message, the one just after the window, and today's, listed
    // newest first.
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].createDateMsecs(), kToday * 1000);
    EXPECT_EQ(stored[2].createDateMsecs(), kThreeDaysAgo * 1000);

    // The rule the chat applies to messages it keeps in memory is the same.
    EXPECT_TRUE(QXMessageStore::isRedelivery(
        message("1", 7, kThreeDaysAgo + 1, false, false, "好"), first));
    // isRedelivery is static and compares two entities with no store. Two identical messages with
    // empty ids are never redeliveries of each other.
    EXPECT_FALSE(QXMessageStore::isRedelivery(message("1", 7, kToday, false, false, "好"), first));
    EXPECT_FALSE(QXMessageStore::isRedelivery(message("", 7, kThreeDaysAgo, false, false, "好"),
        message("", 7, kThreeDaysAgo, false, false, "好")));
}

// The peer says "好" as "a1" from the phone and a second later as "a1" from the computer
// (each device counts its ids per session): two messages. A copy is the same stanza
// from the same resource, resent with the delay stamp of its first delivery.
TEST_F(MessageStoreTest, TheSameIdAndTextFromAnotherResourceIsANewMessage)
{
    openStore();
    constexpr qint64 kNow = 1'000'000;
    const QString phone = QStringLiteral("phone");
    const QString computer = QStringLiteral("computer");
    // The first message comes from the phone; every case below is inserted after it and also
    // checked against it in memory.
    auto first = from(phone, "a1", kNow);
    ASSERT_EQ(m_store.insert(first), QXMessageStore::InsertResult::Stored);

    const struct
    {
        const char* name;
        QXMessageEntity message;
        QXMessageStore::InsertResult result;
        // The value -2 means a new row, -1 means the first message's row, and 0 or more is the
        // index of an earlier case in rows.
        int sameRowAs; // index of an earlier case (-1: the first message) or none
    } cases[] = {
        { "from the computer a second later", from(computer, "a1", kNow + 1),
            QXMessageStore::InsertResult::Stored, -2 },
        { "the phone's, resent with its stamp", from(phone, "a1", kNow),
            QXMessageStore::InsertResult::Duplicate, -1 },
        { "the computer's, resent a little later", from(computer, "a1", kNow + 3),
            QXMessageStore::InsertResult::Duplicate, 0 },
        { "resource case matters", from(QStringLiteral("Phone"), "a1", kNow),
            QXMessageStore::InsertResult::Stored, -2 },
        { "from the bare address", from(QString(), "a1", kNow),
            QXMessageStore::InsertResult::Stored, -2 },
        { "from the bare address again", from(QString(), "a1", kNow),
            QXMessageStore::InsertResult::Duplicate, 4 },
        { "resource not known", from(std::nullopt, "a1", kNow),
            QXMessageStore::InsertResult::Stored, -2 },
        { "resource not known, again", from(std::nullopt, "a1", kNow),
            QXMessageStore::InsertResult::Stored, -2 },
    };
    std::vector<qint64> rows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QXMessageEntity m = c.message;
        EXPECT_EQ(m_store.insert(m), c.result);
        rows.push_back(m.rowId());
        if (c.sameRowAs == -1) {
            EXPECT_EQ(m.rowId(), first.rowId());
        } else if (c.sameRowAs >= 0) {
            EXPECT_EQ(m.rowId(), rows[std::size_t(c.sameRowAs)]);
        }
        // The rule for messages kept in memory agrees with the store's.
        EXPECT_EQ(QXMessageStore::isRedelivery(c.message, first), c.sameRowAs == -1);
    }
    const auto stored = m_store.conversation(7);
    ASSERT_EQ(stored.size(), 6u);
    QStringList resources;
    for (const auto& m : stored)
        resources << m.senderResource().value_or(QStringLiteral("?"));
    // Newest first: the computer's message at kNow + 1, then the kNow rows with the later-inserted
    // first: two unknown, bare, "Phone", "phone".
    EXPECT_EQ(resources, (QStringList { "computer", "?", "?", "", "Phone", "phone" }));

    // Sent messages have only our own address: the direction alone tells them apart.
    auto sent = message("s1", 7, kNow, true, true, "好");
    ASSERT_EQ(m_store.insert(sent), QXMessageStore::InsertResult::Stored);
    auto sentAgain = message("s1", 7, kNow + 1, true, true, "好");
    sentAgain.setSenderResource(std::nullopt);
    // The copy's resource is cleared and it still matches, because for sent messages the resource
    // takes no part.
    EXPECT_EQ(m_store.insert(sentAgain), QXMessageStore::InsertResult::Duplicate);
    EXPECT_TRUE(QXMessageStore::isRedelivery(sentAgain, sent));
}

// Version 3 kept no sender resource. Its rows read as "not known" and never swallow a
// new message: a row received from the phone just before the upgrade cannot tell a
// resent copy from the computer's "好", and losing the computer's is worse than showing
// a copy twice once, inside the ten minutes after the upgrade.
TEST_F(MessageStoreTest, VersionThreeStoreIsUpgradedAndItsRowsWithoutResourceSwallowNothing)
{
    // Builds what a version 3 store would hold: its indexes, one received and one sent row, and
    // user_version 3. openFile then opens that path directly, not an account's path.
    const QString path = earlierStore();
    runSql(path,
        "CREATE INDEX message_by_id ON message(messageId, userId, outbound, createDate) "
        "WHERE messageId <> '';"
        "CREATE INDEX message_by_peer ON message(userId, createDate);"
        "CREATE INDEX message_history ON message(userId, read, createDate);"
        "CREATE INDEX message_unread ON message(userId) WHERE read = 0 AND outbound = 0;"
        "INSERT INTO message (messageId, userId, content, createDate, outbound, read, delivered) "
        "VALUES ('a1', 7, '好', 1000000000, 0, 0, 1), ('s1', 7, '你好', 1000000000, 1, 1, 0);"
        "PRAGMA user_version = 3;");
    ASSERT_TRUE(m_store.openFile(path).ok());

    const auto old = m_store.conversation(7);
    ASSERT_EQ(old.size(), 2u);
    for (const auto& m : old)
        EXPECT_FALSE(m.senderResource().has_value()) << m.messageId().toStdString();

    // The old a1 row has no resource, so a phone message with the same id, body and a close date
    // is stored instead of being swallowed.
    auto fromPhone = from(QStringLiteral("phone"), "a1", 1'000'001);
    EXPECT_EQ(m_store.insert(fromPhone), QXMessageStore::InsertResult::Stored);
    // A phone copy after the upgrade matches the row that was just stored.
    auto phoneAgain = from(QStringLiteral("phone"), "a1", 1'000'001);
    EXPECT_EQ(m_store.insert(phoneAgain), QXMessageStore::InsertResult::Duplicate);
    EXPECT_EQ(phoneAgain.rowId(), fromPhone.rowId());
    // A sent message matches as before.
    auto sentAgain = message("s1", 7, 1'000'002, true, true, "你好");
    EXPECT_EQ(m_store.insert(sentAgain), QXMessageStore::InsertResult::Duplicate);
    EXPECT_EQ(m_store.conversation(7).size(), 3u);
    m_store.close();

    EXPECT_EQ(firstColumn(path, "PRAGMA user_version"),
        QStringList { QString::number(QXMessageStore::kSchemaVersion) });
    // quote() makes SQL NULL visible as text. Both old rows have NULL, and only the new row
    // carries 'phone'.
    EXPECT_EQ(firstColumn(path, "SELECT quote(senderResource) FROM message ORDER BY id"),
        (QStringList { "NULL", "NULL", "'phone'" }));
}

// Sent messages stay unsettled until the server confirms or refuses them, or the peer's
// receipt shows they went through; the unsettled ones come oldest first, across opens.
TEST_F(MessageStoreTest, UnsettledSentMessagesAreKeptUntilSettledOrDelivered)
{
    openStore();
    // Marks a sent message as unsettled before it is inserted.
    auto unsettled = [](const char* id, qint64 seconds) {
        QXMessageEntity m = message(QLatin1String(id), 7, seconds, true, true);
        m.setUnsettled(true);
        return m;
    };
    auto settledSent = message("s0", 7, 500, true, true);
    auto later = unsettled("s2", 3000);
    auto earlier = unsettled("s1", 1000);
    auto toAnother = unsettled("s3", 2000);
    toAnother.setUserId(12);
    auto received = from(QStringLiteral("phone"), "r1", 1500);
    // Flagged, yet never listed, because only sent messages appear among the unsettled ones.
    received.setUnsettled(true); // no received message goes out again
    for (QXMessageEntity* m : { &settledSent, &later, &earlier, &toAnother, &received })
        ASSERT_EQ(m_store.insert(*m), QXMessageStore::InsertResult::Stored);
    // Listed oldest first across peers: s1 (1000), s3 (2000 to peer 12), s2 (3000). The settled s0
    // and the received r1 are left out.
    EXPECT_EQ(ids(m_store.unsettledMessages()), (QStringList { "s1", "s3", "s2" }));
    EXPECT_TRUE(m_store.unsettledMessages().front().isUnsettled());
    EXPECT_FALSE(m_store.messageById(QStringLiteral("s0"))->isUnsettled());

    // Only s1 changes. The duplicate s1, the received r1 and the unknown id are not counted, so
    // the result is 1.
    EXPECT_EQ(m_store.markSettled({ QStringLiteral("s1"), QStringLiteral("r1"),
                  QStringLiteral("nothing"), QStringLiteral("s1") }),
        1);
    // Delivery settles the message as well, both on the entity and in its stored row.
    EXPECT_TRUE(m_store.markDelivered(later));
    EXPECT_FALSE(later.isUnsettled());
    m_store.close();
    openStore();
    // After reopening, only s3 is left, so both the settled and the delivered states were written
    // to the file.
    EXPECT_EQ(ids(m_store.unsettledMessages()), QStringList { "s3" });
    EXPECT_EQ(m_store.markSettled({ QStringLiteral("s3") }), 1);
    EXPECT_TRUE(m_store.unsettledMessages().empty());
}

// A store of version 4 knew nothing of what the server confirmed: it opens, keeps its
// rows, and none of its sent messages goes again.
TEST_F(MessageStoreTest, VersionFourStoreIsUpgradedAndItsSentMessagesCountAsSettled)
{
    const QString path = earlierStore();
    // Version 4 already had senderResource but no unsettled column; the old rows become 0 when the
    // store upgrades the file.
    runSql(path,
        "ALTER TABLE message ADD COLUMN senderResource TEXT;"
        "CREATE INDEX message_by_id ON message(messageId, userId, outbound, createDate) "
        "WHERE messageId <> '';"
        "CREATE INDEX message_by_peer ON message(userId, createDate);"
        "CREATE INDEX message_history ON message(userId, read, createDate);"
        "CREATE INDEX message_unread ON message(userId) WHERE read = 0 AND outbound = 0;"
        "INSERT INTO message (messageId, userId, content, createDate, outbound, read, delivered, "
        "senderResource) VALUES ('a1', 7, '好', 1000000000, 0, 0, 1, 'phone'), "
        "('s1', 7, '你好', 1000000000, 1, 1, 0, '');"
        "PRAGMA user_version = 4;");
    ASSERT_TRUE(m_store.openFile(path).ok());
    EXPECT_EQ(m_store.conversation(7).size(), 2u);
    EXPECT_TRUE(m_store.unsettledMessages().empty());
    auto sent = message("s2", 7, 1'000'001, true, true);
    sent.setUnsettled(true);
    ASSERT_EQ(m_store.insert(sent), QXMessageStore::InsertResult::Stored);
    EXPECT_EQ(ids(m_store.unsettledMessages()), QStringList { "s2" });
    m_store.close();
    EXPECT_EQ(firstColumn(path, "PRAGMA user_version"),
        QStringList { QString::number(QXMessageStore::kSchemaVersion) });
    // Column values in row order: the two old rows at 0, and the new unsettled message at 1.
    EXPECT_EQ(firstColumn(path, "SELECT unsettled FROM message ORDER BY id"),
        (QStringList { "0", "0", "1" }));
}

TEST_F(MessageStoreTest, ReceiptFindsTheMessageSentToThatPeer)
{
    openStore();
    // All three share id "x": one is sent to 7, one is received from 7, and one is sent to 8.
    auto toSeven = message("x", 7, 10, true, true, "a");
    auto fromSeven = message("x", 7, 20, false, false, "b");
    auto toEight = message("x", 8, 30, true, true, "c");
    for (auto* m : { &toSeven, &fromSeven, &toEight })
        ASSERT_EQ(m_store.insert(*m), QXMessageStore::InsertResult::Stored);
    // The lookup takes the sent row to the named peer and never the received row with the same id.
    // Peer 9 and an empty id find nothing.
    EXPECT_EQ(m_store.sentMessage("x", 7)->rowId(), toSeven.rowId());
    EXPECT_EQ(m_store.sentMessage("x", 8)->rowId(), toEight.rowId());
    EXPECT_FALSE(m_store.sentMessage("x", 9));
    EXPECT_FALSE(m_store.sentMessage("", 7));
}

TEST_F(MessageStoreTest, VersionOneStoreIsUpgradedAndTakesMessagesSharingAnId)
{
    const QString path = earlierStore();
    // Version 1's unique index would refuse a second received "1" from peer 7, so storing "next"
    // shows the upgrade removed that constraint.
    runSql(path,
        "CREATE UNIQUE INDEX message_by_id ON message(messageId, userId, outbound) "
        "WHERE messageId <> '';"
        "INSERT INTO message (messageId, userId, content, createDate) VALUES ('1', 7, 'old', 1000);"
        "PRAGMA user_version = 1;");
    ASSERT_TRUE(m_store.openFile(path).ok());
    auto next = message("1", 7, 10, false, false, "new");
    EXPECT_EQ(m_store.insert(next), QXMessageStore::InsertResult::Stored);
    auto nextAgain = message("1", 7, 10, false, false, "new");
    // A copy with the same date is a Duplicate of the new row.
    EXPECT_EQ(m_store.insert(nextAgain), QXMessageStore::InsertResult::Duplicate);
    // The old row's sender resource is not known: it is no copy of anything.
    auto old = message("1", 7, 1, false, false, "old");
    EXPECT_EQ(m_store.insert(old), QXMessageStore::InsertResult::Stored);
    EXPECT_EQ(m_store.conversation(7).size(), 3u);
}

// Version 2 matched redeliveries over all of history; its store takes a later "好" with
// the same id, and the lookup's index now holds the date.
TEST_F(MessageStoreTest, VersionTwoStoreIsUpgradedAndTakesALaterMessageSharingIdAndText)
{
    const QString path = earlierStore();
    // Version 2's lookup index had no createDate column. The old row and today's message share id
    // and text three days apart.
    runSql(path,
        "CREATE INDEX message_by_id ON message(messageId, userId, outbound) "
        "WHERE messageId <> '';"
        "INSERT INTO message (messageId, userId, content, createDate) "
        "VALUES ('1', 7, '好', 1000000000);"
        "PRAGMA user_version = 2;");
    ASSERT_TRUE(m_store.openFile(path).ok());
    auto today = message("1", 7, 1'000'000 + 3 * 24 * 3600, false, false, "好");
    // Stored, because it falls outside the window from the old row; its copy 5 s later is a
    // Duplicate.
    EXPECT_EQ(m_store.insert(today), QXMessageStore::InsertResult::Stored);
    auto todayAgain = message("1", 7, 1'000'000 + 3 * 24 * 3600 + 5, false, false, "好");
    EXPECT_EQ(m_store.insert(todayAgain), QXMessageStore::InsertResult::Duplicate);
    EXPECT_EQ(m_store.conversation(7).size(), 2u);
    m_store.close();

    EXPECT_EQ(firstColumn(path, "PRAGMA user_version"),
        QStringList { QString::number(QXMessageStore::kSchemaVersion) });
    EXPECT_EQ(firstColumn(path, "SELECT name FROM pragma_index_info('message_by_id')"),
        (QStringList { "messageId", "userId", "outbound", "createDate" }));
}

TEST_F(MessageStoreTest, HostileTextIsStoredVerbatim)
{
    fillConversations();
    // Each string is used as both id and body: quote tricks, SQL text, format specifiers, an
    // embedded NUL (three characters, thanks to the explicit length) and an emoji.
    const QString hostile[] = {
        "x' OR messageId != '",
        "'; DROP TABLE message; --",
        "\" OR 1=1 --",
        "%@ %ld %s",
        QString::fromUtf8("a\0b", 3),
        "😀 表情",
    };
    qint64 seconds = 6000;
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.toStdString());
        auto m = message(text, 40, seconds++, false, false, text);
        ASSERT_EQ(m_store.insert(m), QXMessageStore::InsertResult::Stored);
        const auto found = m_store.messageById(text);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->messageId(), text);
        EXPECT_EQ(found->content(), text);
        // Exactly one row per id, so none of these ids matches any other row.
        EXPECT_EQ(m_store.markReadByMessageId(text), 1);
    }
    EXPECT_EQ(m_store.historyCount(40), int(std::size(hostile)));
    // Peer 7's rows and unread count are unchanged by the hostile messages.
    EXPECT_EQ(m_store.conversation(7).size(), 4u);
    EXPECT_EQ(m_store.unreadCount(7), 2);
    EXPECT_FALSE(m_store.deleteMessage("x' OR '1'='1"));
    // The hostile messages were all marked read and the id-like delete removed nothing, so the
    // three unread messages of the fill remain.
    EXPECT_EQ(m_store.allUnreadCount(), 3);
}

TEST_F(MessageStoreTest, DeleteMessageAndConversation)
{
    fillConversations();
    EXPECT_TRUE(m_store.deleteMessage("a"));
    // A second delete of the same id returns false because no row is left.
    EXPECT_FALSE(m_store.deleteMessage("a"));
    EXPECT_EQ(ids(m_store.conversation(7)), QStringList({ "d", "c", "b" }));
    EXPECT_TRUE(m_store.deleteConversation(7));
    EXPECT_TRUE(m_store.conversation(7).empty());
    // Removing all of peer 7's messages drops peer 7 from the conversation list.
    EXPECT_EQ(m_store.conversationUserIds(), QStringList({ "3000000000", "12" }));
}

TEST_F(MessageStoreTest, TransactionRollsBackEverything)
{
    openStore();
    ASSERT_TRUE(m_store.beginTransaction());
    // Transactions do not nest, so a second begin while one is open fails.
    EXPECT_FALSE(m_store.beginTransaction());
    auto m = message("t", 7, 1, false, false);
    ASSERT_EQ(m_store.insert(m), QXMessageStore::InsertResult::Stored);
    std::vector<QXMessageEntity> list { m };
    // Runs inside the open transaction, so rolling back undoes the flag change as well as the
    // insert.
    EXPECT_EQ(m_store.markRead(list), 1); // joins the open transaction
    m_store.rollbackTransaction();
    EXPECT_TRUE(m_store.conversation(7).empty());
    // The same entity is inserted again after the rollback and this time committed.
    ASSERT_TRUE(m_store.beginTransaction());
    ASSERT_EQ(m_store.insert(m), QXMessageStore::InsertResult::Stored);
    ASSERT_TRUE(m_store.commitTransaction());
    EXPECT_EQ(m_store.conversation(7).size(), 1u);
}

TEST(MessageEntityTest, CompareOrdersPreviews)
{
    const QDateTime today = at(1'700'000'000);
    const QDateTime yesterday = today.addDays(-1);
    // Only the read flag and the date are set, the two fields this ordering depends on.
    const auto entity = [](bool read, const QDateTime& date) {
        QXMessageEntity m;
        m.setHasBeenRead(read);
        m.setCreateDate(date);
        return m;
    };
    const struct
    {
        const char* name;
        QXMessageEntity a, b;
        int expected;
    } cases[] = {
        { "unread of yesterday before read of today", entity(false, yesterday), entity(true, today),
            -1 },
        { "read of today after unread of yesterday", entity(true, today), entity(false, yesterday),
            1 },
        { "newer read first", entity(true, today), entity(true, yesterday), -1 },
        { "older unread after newer unread", entity(false, yesterday), entity(false, today), 1 },
        { "equal dates equal", entity(true, today), entity(true, today), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.compare(c.b), c.expected);
    }
    QXMessageEntity local;
    // Set as local time, the date is stored on the entity as UTC, which is what makes dates
    // compare equal across zones.
    local.setCreateDate(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::LocalTime));
    EXPECT_EQ(local.createDate().timeSpec(), Qt::UTC);
}

} // namespace
