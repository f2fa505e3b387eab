#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

// URLs handed from one start of the app to the instance already running on the same
// data folder, as a phone hands a link from another app to the running one.
//
// The running instance listens on a local socket file (listen()); a later start that
// was given a URL sends it there (handOver()) and ends instead of opening a second
// window on the same data. The socket file is owner-only, and a peer run by another
// user is refused as well. A message is one line of at most kMaxBytes holding an
// absolute URL; anything else is dropped. Which URLs are acted on is the receiver's
// choice (urlReceived). Main thread only.
class UrlHandover final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxBytes = 4096;
    static constexpr int kTimeoutMs = 1000;

    explicit UrlHandover(QString socketPath, QObject* parent = nullptr);
    ~UrlHandover() override;

    /// Starts listening, replacing a socket file left by an instance that ended
    /// without removing it; false when a live instance listens there, or the socket
    /// cannot be made (e.g. a path too long for a socket).
    bool listen();
    [[nodiscard]] bool isListening() const;
    [[nodiscard]] const QString& socketPath() const { return m_socketPath; }

    /// Sends `url` to the instance listening on `socketPath`; true once that instance
    /// has it. False, at once, when none listens.
    static bool handOver(const QString& socketPath, const QUrl& url, int timeoutMs = kTimeoutMs);
    /// The same for an instance known to run that may not listen yet (it binds its
    /// socket once its start is through): while none listens, tries again until
    /// `patientMs` have passed.
    static bool handOverToStartingInstance(
        const QString& socketPath, const QUrl& url, int patientMs);
    /// Whether an instance listens on `socketPath` now.
    [[nodiscard]] static bool isAnswered(const QString& socketPath);

signals:
    void urlReceived(const QUrl& url);

private:
    enum class Delivery { Taken, NoListener, Failed };
    static constexpr int kRetryMs = 20;

    static Delivery deliver(const QString& socketPath, const QUrl& url, int timeoutMs);
    void accept();
    void read(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};
