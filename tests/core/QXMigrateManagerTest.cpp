/*
 * Tests QXMigrateManager, which moves old sign-in keys from the defaults into the account keys and
 * the secret store, and records a one-time message import for each member. Each case writes old
 * keys, runs migrate(), and checks the account type and access id in the defaults, the token and
 * token secret in the secret store, and that the old keys are gone. Other tests restart the app
 * state to check that the migrated sign-in loads. They also check that a secret store which cannot
 * be written keeps the old password, and that the session install registers the manager as the
 * migration hook.
 */
#include "core/session/QXMigrateManager.h"

#include "AppStateTestFixture.h"
#include "core/app/CoreHooks.h"
#include "core/session/InstallSession.h"
#include "core/session/QXSessionKeepAlive.h"

#include <QDir>
#include <QVariantMap>

namespace {

class MigrateManagerTest : public AppStateTestFixture
{
protected:
    void TearDown() override { AppStateTestFixture::TearDown(); }

    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static SecretStore& secrets() { return SecretStore::standard(); }

    // An old micro-blog sign-in: a type plus the three credentials the migration copies.
    static QVariantMap microBlog(int type)
    {
        return { { "type", type }, { "account", "mb-account" }, { "token", "mb-token" },
            { "tokenSecret", "mb-secret" } };
    }
};

struct OldKeys
{
    bool loginType = false;
    QVariant microBlog;
    QVariant username;
    QVariant password;
};

struct Expected
{
    // -1 is the integerValue fallback, so it matches only when no type key was written.
    int type = -1; // -1: no sign-in written
    QString accessId;
    QString accessToken;
    QString accessTokenSecret;
};

TEST_F(MigrateManagerTest, OldSignInKeysBecomeTheAccountKeysOnce)
{
    // An own account needs both a non-empty user name and password and becomes type 1. A
    // micro-blog sign-in is used only when loginType is present, and it beats the own account.
    // Micro-blog type 1 becomes 2, and any other type becomes 3.
    const struct
    {
        const char* name;
        OldKeys old;
        Expected expected;
    } cases[] = {
        { "own account", { false, {}, "xiaoman", "pa55 word" }, { 1, "xiaoman", "pa55 word", {} } },
        { "empty password", { false, {}, "xiaoman", "" }, {} },
        { "empty user name", { false, {}, "", "pa55" }, {} },
        { "password alone", { false, {}, {}, "pa55" }, {} },
        { "sina", { true, microBlog(1), {}, {} }, { 2, "mb-account", "mb-token", "mb-secret" } },
        { "tencent", { true, microBlog(2), {}, {} }, { 3, "mb-account", "mb-token", "mb-secret" } },
        { "any other micro-blog type", { true, microBlog(9), {}, {} },
            { 3, "mb-account", "mb-token", "mb-secret" } },
        { "micro-blog wins", { true, microBlog(1), "xiaoman", "pa55" },
            { 2, "mb-account", "mb-token", "mb-secret" } },
        { "micro-blog without login type", { false, microBlog(1), "xiaoman", "pa55" },
            { 1, "xiaoman", "pa55", {} } },
        { "micro-blog without login type alone", { false, microBlog(1), {}, {} }, {} },
        { "login type alone", { true, {}, {}, {} }, {} },
        { "micro-blog without values", { true, QVariantMap { { "type", 1 } }, {}, {} },
            { 2, {}, {}, {} } },
        { "nothing old", {}, {} },
    };
    const QStringList oldKeys { "loginType", "Username", "Password", "MicroBlogLogin" };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the target keys so each case reads only what its own migration wrote.
        defaults().remove(QStringList { AppAccount::kTypeKey, AppAccount::kAccessIdKey });
        secrets().removeSecret(AppAccount::kAccessTokenKey);
        secrets().removeSecret(AppAccount::kAccessTokenSecretKey);
        // Only the presence of loginType is tested: true stores 0, false stores a null value.
        defaults().setValues({ { "loginType", c.old.loginType ? QVariant(0) : QVariant() },
            { "MicroBlogLogin", c.old.microBlog }, { "Username", c.old.username },
            { "Password", c.old.password } });

        QXMigrateManager().migrate();

        // The old keys must go in every case, including those that write no sign-in.
        for (const QString& key : oldKeys)
            EXPECT_FALSE(defaults().contains(key)) << str(key);
        EXPECT_EQ(defaults().integerValue(AppAccount::kTypeKey, -1), c.expected.type);
        EXPECT_EQ(defaults().stringValue(AppAccount::kAccessIdKey), c.expected.accessId);
        EXPECT_EQ(secrets().secret(AppAccount::kAccessTokenKey), c.expected.accessToken);
        EXPECT_EQ(
            secrets().secret(AppAccount::kAccessTokenSecretKey), c.expected.accessTokenSecret);
        // Secrets never land in the defaults file.
        const QByteArray file = fileBytes(defaults().filePath());
        EXPECT_FALSE(file.contains("pa55"));
        EXPECT_FALSE(file.contains("mb-token"));
        EXPECT_FALSE(file.contains("mb-secret"));
    }
}

TEST_F(MigrateManagerTest, MigratedSignInLoadsAndLaterLaunchesChangeNothing)
{
    defaults().setValues({ { "Username", "xiaoman" }, { "Password", "pa55" } });
    QXMigrateManager().migrate();
    restart();
    AppAccount::account().loadAccount();
    EXPECT_EQ(AppAccount::account().type(), QXAccountTypeOwn);
    EXPECT_EQ(AppAccount::account().accessId(), QStringLiteral("xiaoman"));
    EXPECT_EQ(AppAccount::account().accessToken(), QStringLiteral("pa55"));

    // The member signs out later; the next launch's migration must not bring the
    // old sign-in back.
    AppAccount::account().cleanAccount();
    restart();
    QXMigrateManager().migrate();
    AppAccount::account().loadAccount();
    EXPECT_TRUE(AppAccount::account().isAnonymous());
    EXPECT_TRUE(AppAccount::account().accessToken().isEmpty());
}

TEST_F(MigrateManagerTest, OldPasswordStaysUntilTheSecretStoreHoldsIt)
{
    defaults().setValues({ { "Username", "xiaoman" }, { "Password", "pa55" } });
    const QString secretsFile = m_dir.filePath(QStringLiteral("secrets.json"));
    // A directory at the store's file path stops the secret from being written, so the old
    // password and user name must stay for a later retry.
    ASSERT_TRUE(QDir().mkpath(secretsFile)); // the secret store cannot be written
    restart();
    QXMigrateManager().migrate();
    EXPECT_EQ(defaults().stringValue(QStringLiteral("Password")), QStringLiteral("pa55"));
    EXPECT_EQ(defaults().stringValue(QStringLiteral("Username")), QStringLiteral("xiaoman"));

    // With the path free again, the next launch moves the password and removes it from the
    // defaults.
    ASSERT_TRUE(QDir(secretsFile).removeRecursively());
    restart();
    QXMigrateManager().migrate();
    EXPECT_FALSE(defaults().contains(QStringLiteral("Password")));
    restart();
    AppAccount::account().loadAccount();
    EXPECT_EQ(AppAccount::account().accessToken(), QStringLiteral("pa55"));
}

TEST_F(MigrateManagerTest, OldMessagesAreImportedOncePerMember)
{
    QList<qint64> imported;
    bool succeed = false;
    QXMigrateManager manager;

    // With no importer set, nothing is recorded, so the import can still run once one is set.
    manager.migrateMessageToCurrentVersionByUserId(1001); // no importer yet
    EXPECT_FALSE(defaults().contains(QXMigrateManager::migrateMessageKey(1001)));

    QXMigrateManager::setMessageImporter([&](qint64 id) {
        imported.append(id);
        return succeed;
    });
    // The failed attempt records nothing, so the next call imports again. Once one succeeds,
    // "migrateMessage_<id>" is set and later calls skip. This gives two imports for 1001, one for
    // 2002, and none for id 0.
    manager.migrateMessageToCurrentVersionByUserId(1001); // fails: tried again next time
    succeed = true;
    manager.migrateMessageToCurrentVersionByUserId(1001);
    manager.migrateMessageToCurrentVersionByUserId(1001);
    // The done record lives in the defaults, so a separate manager also sees 1001 as imported.
    QXMigrateManager().migrateMessages(1001); // a new manager reads the same record
    manager.migrateMessageToCurrentVersionByUserId(2002);
    manager.migrateMessageToCurrentVersionByUserId(0);

    EXPECT_EQ(imported, (QList<qint64> { 1001, 1001, 2002 }));
    EXPECT_TRUE(defaults().boolValue(QStringLiteral("migrateMessage_1001")));
    EXPECT_TRUE(defaults().boolValue(QStringLiteral("migrateMessage_2002")));
}

// After installSession, the hooks must return a QXMigrateManager and a QXSessionKeepAlive. Running
// the hook's migration must then move an old own-account sign-in.
TEST_F(MigrateManagerTest, InstallSessionRegistersMigrationAndKeepAlive)
{
    installSession();
    EXPECT_NE(dynamic_cast<QXMigrateManager*>(&CoreHooks::migration()), nullptr);
    EXPECT_NE(dynamic_cast<QXSessionKeepAlive*>(&CoreHooks::keepAlive()), nullptr);

    defaults().setValues({ { "Username", "xiaoman" }, { "Password", "pa55" } });
    CoreHooks::migration().migrate();
    EXPECT_EQ(defaults().integerValue(AppAccount::kTypeKey), QXAccountTypeOwn);
    EXPECT_FALSE(defaults().contains(QStringLiteral("Password")));
}

} // namespace
