/*
 * Checks the secret store in its file form, where every test works on secrets.json inside the
 * fixture's temporary folder m_dir. The tests call reopen() as the restart, so values read after
 * it are the ones that survived it. They cover how values round-trip, how null values and removal
 * delete keys, and the file's permission bits under any umask or earlier mode. They also cover
 * what happens to a file that does not parse, and what setSecret's result and isSaved report when
 * nothing can be written.
 */
#include "StoreTestFixture.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// Adds nothing to StoreTestFixture; the name only groups the file-mode tests.
class SecretStoreTest : public StoreTestFixture
{
};

// Read and write for the owner alone, the 0600 mode the secrets file is expected to end with.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Masking to the nine owner, group and other bits makes equality with kOwnerOnly mean exactly
// owner read and write, nothing more.
QFile::Permissions permissionsOf(const QString& path)
{
    // QFileInfo adds the "user" flags of the current user; compare owner/group/other only.
    return QFileInfo(path).permissions()
        & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
            | QFile::ExeOther);
}

} // namespace

TEST_F(SecretStoreTest, SecretsSurviveARestart)
{
    // Non-ASCII text must come back unchanged, and an empty but non-null string must still be kept
    // as a key.
    SecretStore::standard().setSecret(QStringLiteral("accessToken"), QStringLiteral("pässwörd"));
    SecretStore::standard().setSecret(QStringLiteral("empty"), QString(""));
    reopen();
    EXPECT_EQ(
        SecretStore::standard().secret(QStringLiteral("accessToken")), QStringLiteral("pässwörd"));
    EXPECT_TRUE(SecretStore::standard().contains(QStringLiteral("empty")));
    // Empty and absent differ: a stored empty string reads back empty, while a missing key reads
    // back null.
    EXPECT_TRUE(SecretStore::standard().secret(QStringLiteral("empty")).isEmpty());
    EXPECT_TRUE(SecretStore::standard().secret(QStringLiteral("missing")).isNull());
}

TEST_F(SecretStoreTest, NullSecretAndRemoveDeleteTheKey)
{
    auto& store = SecretStore::standard();
    store.setSecret(QStringLiteral("a"), QStringLiteral("1"));
    store.setSecret(QStringLiteral("b"), QStringLiteral("2"));
    // A null QString deletes the key just as removeSecret does.
    store.setSecret(QStringLiteral("a"), QString());
    store.removeSecret(QStringLiteral("b"));
    reopen();
    EXPECT_FALSE(SecretStore::standard().contains(QStringLiteral("a")));
    EXPECT_FALSE(SecretStore::standard().contains(QStringLiteral("b")));
    // The value is searched as a quoted JSON string in the raw bytes, so it must be gone from disk
    // and not just hidden.
    EXPECT_FALSE(readBytes(SecretStore::standard().filePath()).contains("\"2\""));
}

TEST_F(SecretStoreTest, FileIsOwnerOnlyWhateverTheUmask)
{
    // With umask 0 nothing is masked from new files; the second write checks that rewriting also
    // keeps the narrow mode.
    const mode_t previous = ::umask(0);
    SecretStore::standard().setSecret(QStringLiteral("accessToken"), QStringLiteral("one"));
    SecretStore::standard().setSecret(QStringLiteral("accessToken"), QStringLiteral("two"));
    ::umask(previous);

    const QString path = SecretStore::standard().filePath();
    EXPECT_EQ(path, m_dir.path() + QStringLiteral("/secrets.json"));
    EXPECT_EQ(permissionsOf(path), kOwnerOnly);
}

TEST_F(SecretStoreTest, WideOpenFileIsNarrowedWhenRead)
{
    const QString path = m_dir.path() + QStringLiteral("/secrets.json");
    writeBytes(path, R"({"accessToken": "kept"})");
    // Makes the file readable by group and others before the store first touches it.
    QFile::setPermissions(path, kOwnerOnly | QFile::ReadGroup | QFile::ReadOther);

    // Only a read happens here, so the narrowing to owner-only must take place when the file is
    // loaded.
    EXPECT_EQ(
        SecretStore::standard().secret(QStringLiteral("accessToken")), QStringLiteral("kept"));
    EXPECT_EQ(permissionsOf(path), kOwnerOnly);
}

TEST_F(SecretStoreTest, UnreadableFileIsKeptAsideOwnerOnly)
{
    const QString path = m_dir.path() + QStringLiteral("/secrets.json");
    // Truncated JSON that cannot be parsed.
    writeBytes(path, "{\"accessToken\": \"tor");
    QFile::setPermissions(path, kOwnerOnly);

    EXPECT_FALSE(SecretStore::standard().contains(QStringLiteral("accessToken")));
    // The broken file is kept aside under a .corrupt name, still owner-only, rather than being
    // overwritten.
    EXPECT_EQ(permissionsOf(path + QStringLiteral(".corrupt")), kOwnerOnly);

    // A fresh file is then started, and it survives a restart.
    SecretStore::standard().setSecret(QStringLiteral("accessToken"), QStringLiteral("new"));
    reopen();
    EXPECT_EQ(SecretStore::standard().secret(QStringLiteral("accessToken")), QStringLiteral("new"));
}

TEST_F(SecretStoreTest, SecretsStayOutOfTheDefaults)
{
    UserDefaults::standard().setValue(
        QStringLiteral("accessId"), QStringLiteral("someone@example.org"));
    SecretStore::standard().setSecret(
        QStringLiteral("accessToken"), QStringLiteral("hunter2-secret"));
    // Searched as raw bytes, so the secret must appear nowhere in the defaults file, under any
    // key.
    EXPECT_FALSE(readBytes(UserDefaults::standard().filePath()).contains("hunter2-secret"));
    EXPECT_NE(UserDefaults::standard().filePath(), SecretStore::standard().filePath());
}

TEST_F(SecretStoreTest, SetSecretSaysWhetherTheFileHoldsIt)
{
    auto& store = SecretStore::standard();
    EXPECT_TRUE(store.setSecret(QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_TRUE(store.isSaved(QStringLiteral("a"), QStringLiteral("1")));
    // Setting an unchanged value still reports true, since the file already holds it.
    EXPECT_TRUE(store.setSecret(QStringLiteral("a"), QStringLiteral("1"))); // unchanged

    // The file's place is taken by a folder: nothing can be written there.
    const QString path = store.filePath();
    ASSERT_TRUE(QFile::remove(path));
    // A folder at the file's path makes every write there fail.
    ASSERT_TRUE(QDir().mkpath(path));
    // The false result reports the failed write, while the value is still kept in memory.
    EXPECT_FALSE(store.setSecret(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_EQ(store.secret(QStringLiteral("b")), QStringLiteral("2")); // this run only
    EXPECT_FALSE(store.isSaved(QStringLiteral("b"), QStringLiteral("2")));
    // The earlier secret also reads as not saved, because the file that held it was removed.
    EXPECT_FALSE(store.isSaved(QStringLiteral("a"), QStringLiteral("1")));
}
