// The secret store with the desktop's secret service itself (gnome-keyring in a
// private session, see with-secret-service.sh).
#include "platform/store/KeychainSecretBackend.h"

#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs the secret store against a real secret service over the D-Bus session bus, skipping when
// there is no bus or when the service will not store an entry.
class KeychainSecretBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no D-Bus session";
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setDataDirectory(m_dir.path());
        SecretStore::resetForTests();
        // A service that does not answer is no failure of ours: skip.
        KeychainSecretBackend probe;
        std::optional<SecretBackend::Result> result;
        probe.write(
            QStringLiteral("duv-test-probe"), "x", [&](SecretBackend::Result r) { result = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000));
        if (*result != SecretBackend::Result::Ok)
            GTEST_SKIP() << "the secret service does not take entries here (result " << int(*result)
                         << ")";
    }

    void TearDown() override
    {
        SecretStore::resetForTests();
        // AppPaths state is reset together with the store after each test.
        AppPaths::resetForTests();
    }

    // Builds a new store with the keychain backend and waits for its start callback; the wait
    // allows 5 seconds more than the value passed to start.
    static SecretStore& start()
    {
        SecretStore::resetForTests();
        SecretStore::setBackend(std::make_unique<KeychainSecretBackend>());
        SecretStore& store = SecretStore::standard();
        bool ready = false;
        store.start([&ready] { ready = true; }, 30000);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready; }, 35000));
        return store;
    }

    static void waitIdle(SecretStore& store)
    {
        // Returns once the store reports no write in flight, so its file reflects the finished
        // writes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store.isWriting(); }, 30000));
    }

    QTemporaryDir m_dir;
};

TEST_F(KeychainSecretBackendTest, SecretsMoveIntoTheKeyringAndComeBack)
{
    {
        // The secret is set before the keychain backend is installed; after start it must still be
        // readable in Service mode.
        SecretStore::resetForTests();
        ASSERT_TRUE(SecretStore::standard().setSecret(
            QStringLiteral("accessToken"), QStringLiteral("密码-in-file")));
    }
    SecretStore& store = start();
    ASSERT_EQ(store.mode(), SecretStore::Mode::Service);
    EXPECT_EQ(store.secret(QStringLiteral("accessToken")), QStringLiteral("密码-in-file"));
    store.setSecret(QStringLiteral("microBlog.sina.accessToken"), QStringLiteral("sina-token"));
    waitIdle(store);
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    // Neither secret text is left in the store's file once writes finish.
    EXPECT_FALSE(onDisk.contains("in-file"));
    EXPECT_FALSE(onDisk.contains("sina-token"));

    // A second start from scratch must read both secrets back.
    SecretStore& again = start();
    EXPECT_EQ(again.mode(), SecretStore::Mode::Service);
    EXPECT_EQ(again.secret(QStringLiteral("accessToken")), QStringLiteral("密码-in-file"));
    EXPECT_EQ(
        again.secret(QStringLiteral("microBlog.sina.accessToken")), QStringLiteral("sina-token"));
}

} // namespace
