#pragma once

#include "platform/store/JsonObjectFile.h"
#include "platform/store/SecretBackend.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Saved secrets (the account's password, micro-blog tokens and secrets): texts under
// text keys, never in the user defaults and never in a log.
//
// Where they live: in the desktop's secret service when one runs (a SecretBackend,
// installed by the app), else in AppPaths::dataDirectory()/"secrets.json", created
// with mode 0600 and rewritten atomically after every change. The file is always the
// fallback. start() settles which one serves this run, once, before anything reads
// a secret that matters (the app waits for it before the account loads):
// - the service answers: its entry and the file's content are merged (the file is the
//   newer: it was written while the service was away), the result goes to the service
//   and, once the service holds it, the file is emptied; from then on every change is
//   queued to the service (writes coalesced, never waited for);
// - no service, a refusal, a broken entry or no answer within the time-out: the file
//   serves, as without a backend.
// A write the service refuses later moves everything back to the file, so switching
// between the two loses nothing. An in-memory copy answers every read at once.
//
// Main thread only.
class SecretStore final : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Starting, // start() is waiting for the service; the file serves meanwhile
        File,
        Service,
    };

    static constexpr int kStartTimeoutMs = 5000;

    [[nodiscard]] static SecretStore& standard();
    // Drops the shared instance (and any backend); the next standard() reads the file
    // under the then current data directory.
    static void resetForTests();
    /// The service to use from the next start() on; null: the file alone.
    static void setBackend(std::unique_ptr<SecretBackend> backend);

    /// Settles where secrets live, then calls `ready` (at once when there is no
    /// backend, else once the service answered or the time-out passed). Calling it
    /// again only calls `ready` once settled.
    void start(std::function<void()> ready, int timeoutMs = kStartTimeoutMs);
    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] bool isReady() const { return m_mode != Mode::Starting; }
    /// Whether a write to the service is still under way.
    [[nodiscard]] bool isWriting() const { return m_writing; }

    [[nodiscard]] QString filePath() const { return m_file.path(); }
    /// The service's entry name: one per data directory.
    [[nodiscard]] QString serviceEntryName() const;

    [[nodiscard]] bool contains(const QString& key) const;
    // Null when absent.
    [[nodiscard]] QString secret(const QString& key) const;
    // A null text removes the key; an empty one is kept as empty. True when the secret
    // is kept beyond this run: the file holds it (written and read back), or it is
    // queued to the service (whose failure falls back to the file); false leaves it
    // in memory only.
    bool setSecret(const QString& key, const QString& secret);
    void removeSecret(const QString& key);
    // Whether `secret` is kept under `key` beyond this run's memory (see setSecret).
    [[nodiscard]] bool isSaved(const QString& key, const QString& secret) const;

signals:
    /// Settled (start() done) and every queued write to the service answered.
    void idle();

private:
    explicit SecretStore(const QString& path);

    void settle(SecretBackend::Result result, const QByteArray& data);
    void finishStart(Mode mode);
    bool write();
    void queueServiceWrite();
    void onServiceWritten(SecretBackend::Result result);
    void fallBackToFile();

    JsonObjectFile m_file;
    QJsonObject m_secrets;
    Mode m_mode = Mode::File;
    std::vector<std::function<void()>> m_waiting;
    bool m_writing = false;
    bool m_dirty = false;
    // The file's content still to be emptied once the service holds the merge.
    bool m_fileToEmpty = false;
    quint64 m_startId = 0;

    static std::unique_ptr<SecretStore> s_standard;
    static std::unique_ptr<SecretBackend> s_backend;
};
