#include "platform/store/SecretStore.h"

#include "platform/kit/SingletonResets.h"
#include "platform/store/AppPaths.h"

#include <QCoreApplication>
#include <QThread>

std::unique_ptr<SecretStore> SecretStore::s_standard;

namespace {

void assertMainThread()
{
    Q_ASSERT_X(!QCoreApplication::instance()
            || QThread::currentThread() == QCoreApplication::instance()->thread(),
        "SecretStore", "used off the main thread");
}

} // namespace

SecretStore& SecretStore::standard()
{
    SingletonResets::addOnce<&SecretStore::resetForTests>();
    assertMainThread();
    if (!s_standard) {
        s_standard.reset(
            new SecretStore(AppPaths::dataDirectory() + QStringLiteral("/secrets.json")));
    }
    return *s_standard;
}

void SecretStore::resetForTests()
{
    s_standard.reset();
}

SecretStore::SecretStore(const QString& path)
    : m_file(path, JsonObjectFile::Access::OwnerOnly)
    , m_secrets(m_file.load())
{ }

bool SecretStore::contains(const QString& key) const
{
    return m_secrets.value(key).isString();
}

QString SecretStore::secret(const QString& key) const
{
    const QJsonValue value = m_secrets.value(key);
    return value.isString() ? value.toString() : QString();
}

bool SecretStore::setSecret(const QString& key, const QString& secret)
{
    assertMainThread();
    if (secret.isNull()) {
        removeSecret(key);
        return !m_file.load().contains(key);
    }
    const QJsonValue old = m_secrets.value(key);
    if (!old.isString() || old.toString() != secret) {
        m_secrets.insert(key, secret);
        (void)write();
    }
    return isSaved(key, secret);
}

bool SecretStore::isSaved(const QString& key, const QString& secret) const
{
    const QJsonValue saved = m_file.load().value(key);
    return saved.isString() && saved.toString() == secret;
}

void SecretStore::removeSecret(const QString& key)
{
    assertMainThread();
    if (!m_secrets.contains(key))
        return;
    m_secrets.remove(key);
    (void)write();
}

bool SecretStore::write()
{
    // A failed write keeps the secrets in memory for this run; the next change retries.
    return m_file.save(m_secrets);
}
