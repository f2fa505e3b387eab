/*
 * Carries the old sign-in keys of the user defaults into the account's keys and the secret store,
 * and runs the registered message importer once per member. migrate() reads the old keys, writes
 * them through writeSignIn(), and removes them only when that write succeeded. The importer lives
 * in a function-local static; migrateMessageToCurrentVersionByUserId() calls it and records a
 * per-member flag after it succeeds.
 */
#include "core/session/QXMigrateManager.h"

#include "core/app/AppAccount.h"
#include "platform/base/SingletonResets.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"

#include <QVariantMap>

namespace {

QXMigrateManager::MessageImporter& messageImporter()
{
    // Registers resetForTests() with SingletonResets; the call is made on every access to the
    // importer.
    SingletonResets::addOnce<&QXMigrateManager::resetForTests>();
    static QXMigrateManager::MessageImporter importer;
    return importer;
}

// A text value of an old map entry; null when absent.
QString textOf(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    // An invalid or null variant gives a null QString, which writeSignIn() stores as an invalid
    // QVariant for the access id.
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// False when the secret store's file could not take the secrets.
bool writeSignIn(
    QXAccountType type, const QString& accessId, const QString& accessToken, const QString& secret)
{
    auto& secrets = SecretStore::standard();
    // Secrets are written before the defaults, so a failed secret write leaves the type and access
    // id unchanged.
    if (!secrets.setSecret(AppAccount::kAccessTokenKey, accessToken)
        || !secrets.setSecret(AppAccount::kAccessTokenSecretKey, secret))
        return false;
    UserDefaults::standard().setValues({
        { AppAccount::kTypeKey, type },
        { AppAccount::kAccessIdKey, accessId.isNull() ? QVariant() : QVariant(accessId) },
    });
    return true;
}

} // namespace

void QXMigrateManager::migrate()
{
    auto& defaults = UserDefaults::standard();
    const bool hasLoginType = defaults.contains(kLoginTypeKey);
    const bool hasMicroBlog = defaults.contains(kMicroBlogLoginKey);
    const QString username = defaults.stringValue(kUsernameKey);
    const QString password = defaults.stringValue(kPasswordKey);

    // Stays true when no old sign-in is found, so the old keys are still removed.
    bool moved = true;
    if (hasLoginType && hasMicroBlog) {
        const QVariantMap microBlog = defaults.mapValue(kMicroBlogLoginKey);
        // Only a stored type of 1 maps to Sina; any other value, a missing one included, becomes
        // Tencent.
        const QXAccountType type = microBlog.value(QStringLiteral("type")).toInt() == 1
            ? QXAccountTypeSina
            : QXAccountTypeTencent;
        moved = writeSignIn(type, textOf(microBlog, QStringLiteral("account")),
            textOf(microBlog, QStringLiteral("token")),
            textOf(microBlog, QStringLiteral("tokenSecret")));
    } else if (!username.isEmpty() && !password.isEmpty()) {
        // An own account has no token secret, so a null one is stored.
        moved = writeSignIn(QXAccountTypeOwn, username, password, QString());
    }
    if (!moved) {
        // Tried again at the next start; the old sign-in is not given up meanwhile.
        qWarning("duv: the secret store cannot be written; the old sign-in stays until it can");
        return;
    }

    // The old password must not stay behind in the defaults.
    defaults.remove(QStringList { kLoginTypeKey, kUsernameKey, kPasswordKey, kMicroBlogLoginKey });
}

void QXMigrateManager::migrateMessageToCurrentVersionByUserId(qint64 userId)
{
    const MessageImporter& importer = messageImporter();
    if (userId < 1 || !importer)
        return;
    const QString key = migrateMessageKey(userId);
    auto& defaults = UserDefaults::standard();
    // A set flag means this member's messages were imported before.
    if (defaults.boolValue(key))
        return;
    // A failed import leaves the flag unset, so the next sign-in tries again.
    if (importer(userId))
        defaults.setValue(key, true);
}

void QXMigrateManager::setMessageImporter(MessageImporter importer)
{
    messageImporter() = std::move(importer);
}

QString QXMigrateManager::migrateMessageKey(qint64 userId)
{
    // For example, user 42 gives migrateMessage_42.
    return kMigrateMessagePrefix + QString::number(userId);
}

void QXMigrateManager::resetForTests()
{
    messageImporter() = {};
}
