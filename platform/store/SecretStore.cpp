/*
 * Keeps string secrets in memory, backed either by an owner-only JSON file or by one SecretBackend
 * entry named after the data folder. Until start() settles, changes go to the file; start() asks
 * the backend once, with a timeout, and settle() merges the service entry, the file and changes
 * made meanwhile, then switches to service mode. In service mode the whole object is written one
 * write at a time, m_dirty marking a newer state to send next, and the file is emptied after the
 * first good service write. A failed service write falls back to the file, and idle() is emitted
 * when no write is in flight.
 */
#include "platform/store/SecretStore.h"

#include "platform/base/SingletonResets.h"
#include "platform/store/AppPaths.h"
#include "platform/store/MainThreadCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QThread>
#include <QTimer>

std::unique_ptr<SecretStore> SecretStore::s_standard;
std::unique_ptr<SecretBackend> SecretStore::s_backend;

namespace {

QByteArray serviceBytes(const QJsonObject& secrets)
{
    return QJsonDocument(secrets).toJson(QJsonDocument::Compact);
}

} // namespace

SecretStore& SecretStore::standard()
{
    SingletonResets::addOnce<&SecretStore::resetForTests>();
    assertOnMainThread("SecretStore");
    if (!s_standard) {
        s_standard.reset(
            new SecretStore(AppPaths::dataDirectory() + QStringLiteral("/secrets.json")));
    }
    return *s_standard;
}

void SecretStore::resetForTests()
{
    s_standard.reset();
    s_backend.reset();
}

void SecretStore::setBackend(std::unique_ptr<SecretBackend> backend)
{
    s_backend = std::move(backend);
}

SecretStore::SecretStore(const QString& path)
    : m_file(path, JsonObjectFile::Access::OwnerOnly)
    , m_secrets(m_file.load())
{ }

QString SecretStore::serviceEntryName() const
{
    // Keyed to the absolute folder holding the file, so separate data directories keep separate
    // entries; /data/a/secrets.json gives "secrets:/data/a".
    return QStringLiteral("secrets:") + QDir::cleanPath(QFileInfo(m_file.path()).absolutePath());
}

// --- start-up --------------------------------------------------------------

void SecretStore::start(std::function<void()> ready, int timeoutMs)
{
    assertOnMainThread("SecretStore");
    // A second start() while one is pending only joins the waiters.
    if (m_mode == Mode::Starting) {
        m_waiting.push_back(std::move(ready));
        return;
    }
    // m_startId > 0 means an earlier start has ended, in service or file mode, so the service is
    // asked at most once per store.
    if (!s_backend || m_mode == Mode::Service || m_startId > 0) {
        // Settled already (or nothing to settle).
        if (ready)
            ready();
        return;
    }
    m_mode = Mode::Starting;
    m_waiting.push_back(std::move(ready));
    const quint64 id = ++m_startId;
    const QPointer<SecretStore> self(this);
    // The timer and the answer race; checking mode and id makes whichever comes second do nothing.
    QTimer::singleShot(timeoutMs, this, [this, id] {
        if (m_mode == Mode::Starting && m_startId == id)
            finishStart(Mode::File);
    });
    s_backend->read(
        serviceEntryName(), [self, id](SecretBackend::Result result, const QByteArray& data) {
            if (self && self->m_mode == Mode::Starting && self->m_startId == id)
                self->settle(result, data);
        });
}

void SecretStore::settle(SecretBackend::Result result, const QByteArray& data)
{
    // Unavailable or Failed keeps the file and leaves the service entry as it is.
    if (result != SecretBackend::Result::Ok && result != SecretBackend::Result::NotFound) {
        finishStart(Mode::File);
        return;
    }
    QJsonObject merged;
    if (result == SecretBackend::Result::Ok) {
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(data, &error);
        // An entry we cannot read is left alone rather than overwritten.
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            finishStart(Mode::File);
            return;
        }
        merged = document.object();
    }
    // The file was written while the service was away: it is the newer.
    const QJsonObject fromFile = m_file.load();
    // Later inserts win: service, then file, then memory; with a=1 in the service, a=2 in the file
    // and a=3 set meanwhile, a=3 is kept.
    for (auto it = fromFile.constBegin(); it != fromFile.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    // Changes made while starting are the newest of all.
    for (auto it = m_secrets.constBegin(); it != m_secrets.constEnd(); ++it)
        merged.insert(it.key(), it.value());
    // keys() is a copy, so removing while looping is fine; non-strings go because contains() and
    // secret() only count strings.
    for (const QString& key : merged.keys()) {
        if (!merged.value(key).isString())
            merged.remove(key);
    }
    m_secrets = merged;
    // The file is emptied only after the service confirms a write, so there is no moment when
    // neither holds the secrets.
    m_fileToEmpty = !fromFile.isEmpty();
    if (m_fileToEmpty)
        m_dirty = true;
    finishStart(Mode::Service);
}

void SecretStore::finishStart(Mode mode)
{
    m_mode = mode;
    if (mode == Mode::Service && m_dirty)
        queueServiceWrite();
    // Taken out first, so a ready callback that calls start() again finds an empty list and a
    // settled mode.
    const std::vector<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const auto& ready : waiting) {
        if (ready)
            ready();
    }
    // With a write in flight, idle comes from onServiceWritten instead.
    if (!m_writing)
        emit idle();
}

// --- reading and writing ---------------------------------------------------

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
    assertOnMainThread("SecretStore");
    if (secret.isNull()) {
        removeSecret(key);
        // In file mode a removal counts as saved only when the file no longer has the key; in
        // service mode the queued write counts as done.
        return m_mode == Mode::Service || !m_file.load().contains(key);
    }
    const QJsonValue old = m_secrets.value(key);
    if (!old.isString() || old.toString() != secret) {
        m_secrets.insert(key, secret);
        (void)write();
    }
    // In service mode this checks memory only, since the service write may still be under way.
    return isSaved(key, secret);
}

bool SecretStore::isSaved(const QString& key, const QString& secret) const
{
    if (m_mode == Mode::Service) {
        const QJsonValue kept = m_secrets.value(key);
        return kept.isString() && kept.toString() == secret;
    }
    const QJsonValue saved = m_file.load().value(key);
    return saved.isString() && saved.toString() == secret;
}

void SecretStore::removeSecret(const QString& key)
{
    assertOnMainThread("SecretStore");
    if (!m_secrets.contains(key))
        return;
    m_secrets.remove(key);
    (void)write();
}

bool SecretStore::write()
{
    if (m_mode == Mode::Service) {
        m_dirty = true;
        queueServiceWrite();
        return true;
    }
    // A failed write keeps the secrets in memory for this run; the next change retries.
    return m_file.save(m_secrets);
}

void SecretStore::queueServiceWrite()
{
    // One write at a time; a change made meanwhile sets m_dirty, and onServiceWritten then sends
    // the latest whole object.
    if (m_writing || !m_dirty || !s_backend)
        return;
    m_writing = true;
    // Cleared before sending, so a change from here on marks it dirty again.
    m_dirty = false;
    const QPointer<SecretStore> self(this);
    s_backend->write(
        serviceEntryName(), serviceBytes(m_secrets), [self](SecretBackend::Result result) {
            if (self)
                self->onServiceWritten(result);
        });
}

void SecretStore::onServiceWritten(SecretBackend::Result result)
{
    m_writing = false;
    // After a fallback, a late answer only clears m_writing.
    if (m_mode != Mode::Service)
        return;
    if (result != SecretBackend::Result::Ok) {
        fallBackToFile();
        emit idle();
        return;
    }
    // If emptying the file fails, the flag stays and it is tried again after the next good service
    // write.
    if (m_fileToEmpty && m_file.save(QJsonObject {}))
        m_fileToEmpty = false;
    if (m_dirty) {
        queueServiceWrite();
        return;
    }
    emit idle();
}

void SecretStore::fallBackToFile()
{
    // Whatever the service may have lost, the file now holds.
    m_mode = Mode::File;
    // The file save below covers everything in memory, and file-mode writes do not look at
    // m_dirty.
    m_dirty = false;
    (void)m_file.save(m_secrets);
}
