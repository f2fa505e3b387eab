// The secret store with the desktop's secret service (a fake one here): settling at
// start, moving between the service and the file, queued writes.
#include "FakeSecretService.h"
#include "StoreTestFixture.h"
#include "support/WarningLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each helper returns SecretStore::standard() as it stands after that start; the tests take a
// fresh reference from each start and do not reuse an older one.
class SecretStoreServiceTest : public StoreTestFixture
{
protected:
    // A start of the app: the store reads its file, then asks the service.
    SecretStore& startWithService(int timeoutMs = SecretStore::kStartTimeoutMs)
    {
        reopen();
        // The backend shares m_service, so entries written during one start are read by the next.
        // A test that replaces m_service must do so before this call.
        SecretStore::setBackend(std::make_unique<FakeSecretBackend>(m_service));
        SecretStore& store = SecretStore::standard();
        bool ready = false;
        // The fake answers on a zero-delay timer, so ready cannot be set before start returns;
        // qWaitFor spins the event loop until it is. With a silent fake only timeoutMs can end the
        // wait, so it must stay below the 5000 ms allowed here.
        store.start([&ready] { ready = true; }, timeoutMs);
        EXPECT_FALSE(ready) << "the service answers later";
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready; }, 5000));
        return store;
    }

    // A start on a machine without a service.
    SecretStore& startWithoutService()
    {
        reopen();
        SecretStore& store = SecretStore::standard();
        bool ready = false;
        // No backend is installed after reopen, and the test expects ready to run before start
        // returns.
        store.start([&ready] { ready = true; });
        EXPECT_TRUE(ready) << "nothing to wait for";
        return store;
    }

    static void waitIdle(SecretStore& store)
    {
        // Both conditions are needed: a queued write is answered only from the event loop, so
        // reading the fake's entries any earlier would show the old state.
        EXPECT_TRUE(QTest::qWaitFor([&] { return store.isReady() && !store.isWriting(); }, 5000));
    }

    QJsonObject serviceEntry() const
    {
        // A missing entry gives empty bytes, which parse to an empty object, so checks on absent
        // keys need no special case.
        return QJsonDocument::fromJson(
            m_service->entries.value(SecretStore::standard().serviceEntryName()))
            .object();
    }

    QJsonObject fileContent() const
    {
        // An empty or unparsable file likewise yields an empty object, so isEmpty() passes for an
        // empty file and for "{}" alike.
        return QJsonDocument::fromJson(readBytes(SecretStore::standard().filePath())).object();
    }

    std::shared_ptr<FakeSecretService> m_service = std::make_shared<FakeSecretService>();
};

TEST_F(SecretStoreServiceTest, TheFileMovesIntoTheServiceAndIsEmptied)
{
    // Set before any start, so the secret can only land in the file.
    SecretStore::standard().setSecret(QStringLiteral("accessToken"), QStringLiteral("pw-1"));
    ASSERT_TRUE(fileContent().contains(u"accessToken"));

    SecretStore& store = startWithService();
    EXPECT_EQ(store.mode(), SecretStore::Mode::Service);
    EXPECT_EQ(store.secret(QStringLiteral("accessToken")), QStringLiteral("pw-1"));
    // The move into the service is a queued write, so its entry is checked only once the store is
    // idle.
    waitIdle(store);
    EXPECT_EQ(serviceEntry().value(u"accessToken").toString(), QStringLiteral("pw-1"));
    // The raw bytes are searched rather than the parsed JSON, so a leftover copy is caught in any
    // form.
    EXPECT_FALSE(readBytes(store.filePath()).contains("pw-1")) << "no copy left in the file";

    // The next start reads it back from the service alone.
    SecretStore& again = startWithService();
    EXPECT_EQ(again.secret(QStringLiteral("accessToken")), QStringLiteral("pw-1"));
}

TEST_F(SecretStoreServiceTest, MovingBetweenServiceAndFileLosesNothing)
{
    SecretStore& first = startWithService();
    first.setSecret(QStringLiteral("accessToken"), QStringLiteral("from-desktop"));
    first.setSecret(QStringLiteral("microBlog.sina.accessToken"), QStringLiteral("sina-1"));
    waitIdle(first);

    // A run without the service (a headless session) changes one secret in the file.
    SecretStore& headless = startWithoutService();
    EXPECT_EQ(headless.mode(), SecretStore::Mode::File);
    EXPECT_TRUE(
        headless.setSecret(QStringLiteral("accessToken"), QStringLiteral("changed-headless")));

    // Back on the desktop: the newer file wins, the rest stays.
    SecretStore& back = startWithService();
    EXPECT_EQ(back.secret(QStringLiteral("accessToken")), QStringLiteral("changed-headless"));
    EXPECT_EQ(back.secret(QStringLiteral("microBlog.sina.accessToken")), QStringLiteral("sina-1"));
    waitIdle(back);
    // After the merge the service holds the file's newer value, and the file is emptied again.
    EXPECT_EQ(serviceEntry().value(u"accessToken").toString(), QStringLiteral("changed-headless"));
    EXPECT_TRUE(fileContent().isEmpty());
}

TEST_F(SecretStoreServiceTest, WritesAreQueuedAndAnsweredFromMemory)
{
    SecretStore& store = startWithService();
    const int before = m_service->writes;
    // Ten changes in a row while the first write is still out; each read is answered from memory
    // at once.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(store.setSecret(QStringLiteral("accessToken"), QString::number(i)));
        EXPECT_EQ(store.secret(QStringLiteral("accessToken")), QString::number(i));
    }
    store.removeSecret(QStringLiteral("gone"));
    // A null value deletes the key, just like removeSecret above.
    store.setSecret(QStringLiteral("accessTokenSecret"), QString());
    EXPECT_TRUE(store.isWriting());
    waitIdle(store);
    // The first change starts one write; everything made while it is out is gathered into at most
    // one more.
    EXPECT_LE(m_service->writes - before, 2) << "changes made meanwhile go in one more write";
    EXPECT_EQ(serviceEntry().value(u"accessToken").toString(), QStringLiteral("9"));
    EXPECT_FALSE(readBytes(store.filePath()).contains("accessToken"));
}

TEST_F(SecretStoreServiceTest, ARefusedWriteMovesEverythingBackToTheFile)
{
    SecretStore& store = startWithService();
    // available stays true, so the fake answers Failed rather than Unavailable.
    m_service->refuseWrites = true;
    // Captures warnings from here on, so the check below covers whatever the fallback logs.
    WarningLog log;
    store.setSecret(QStringLiteral("accessToken"), QStringLiteral("keep-me"));
    waitIdle(store);
    EXPECT_EQ(store.mode(), SecretStore::Mode::File);
    EXPECT_EQ(fileContent().value(u"accessToken").toString(), QStringLiteral("keep-me"));
    EXPECT_TRUE(store.isSaved(QStringLiteral("accessToken"), QStringLiteral("keep-me")));
    for (const QString& message : log.messages())
        EXPECT_FALSE(message.contains(QStringLiteral("keep-me"))) << message.toStdString();
}

TEST_F(SecretStoreServiceTest, WithoutAUsableServiceTheFileServes)
{
    struct Case
    {
        const char* what;
        bool available;
        bool silent;
        QByteArray entry;
    };
    const Case cases[] = {
        { "no service", false, false, {} },
        { "no answer in time", true, true, {} },
        { "an entry that is not ours to read", true, false, "not json" },
    };
    // Each case rebuilds the store, its file and the fake, so no case's mode or entries reach the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SecretStore::resetForTests();
        writeBytes(SecretStore::standard().filePath(), R"({"accessToken":"in-file"})");
        // Replaced before startWithService installs the backend, which takes a copy of this
        // pointer.
        m_service = std::make_shared<FakeSecretService>();
        m_service->available = c.available;
        m_service->silent = c.silent;
        if (!c.entry.isEmpty())
            m_service->entries.insert(SecretStore::standard().serviceEntryName(), c.entry);

        // At 100 ms the silent case settles by the store's own timeout, well within the helper's
        // 5000 ms wait.
        SecretStore& store = startWithService(100);
        EXPECT_EQ(store.mode(), SecretStore::Mode::File);
        EXPECT_EQ(store.secret(QStringLiteral("accessToken")), QStringLiteral("in-file"));
        EXPECT_TRUE(store.setSecret(QStringLiteral("accessToken"), QStringLiteral("new")));
        EXPECT_EQ(fileContent().value(u"accessToken").toString(), QStringLiteral("new"));
        // An entry the store cannot parse is left as it was and is not overwritten with the file's
        // secrets.
        if (!c.entry.isEmpty()) {
            EXPECT_EQ(m_service->entries.value(store.serviceEntryName()), c.entry);
        }
    }
}

TEST_F(SecretStoreServiceTest, EachDataFolderHasItsOwnEntry)
{
    const QString first = SecretStore::standard().serviceEntryName();
    QTemporaryDir other;
    AppPaths::setDataDirectory(other.path());
    SecretStore::resetForTests();
    // The entry name is taken again after resetForTests, once the data folder has changed.
    EXPECT_NE(SecretStore::standard().serviceEntryName(), first);
}

} // namespace
