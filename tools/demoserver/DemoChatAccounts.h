#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

class DemoReplyGate;
class QProcess;

struct DemoConfig;
class DemoStore;

// Members' chat accounts, made (or given a new password) through the chat server's
// admin shell without holding up the server: the shell runs as a process of its own,
// at most kMaxRunning at once, the rest wait their turn, each ended after kTimeoutMs.
// A reply waits for its account kReplyLimitMs at most, time in line included, so a
// stalled chat server holds no one up longer. A member whose account could not be
// made stays in "chat_pending" and is tried again at his next sign-in, the only time
// his password is in hand again. Nothing runs without --chat-admin. Main thread only.
class DemoChatAccounts final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxRunning = 2;
    static constexpr int kTimeoutMs = 15000;
    static constexpr int kReplyLimitMs = 5000;

    DemoChatAccounts(const DemoConfig& config, DemoStore& store, QObject* parent = nullptr);
    ~DemoChatAccounts() override;

    /// Whether there is a chat server to make accounts on.
    [[nodiscard]] bool isEnabled() const;
    /// Queues giving `userId` a chat account for `accountPassword`; the gate opens
    /// once that has worked or failed (null when there is no chat server). The member
    /// is in "chat_pending" until it has worked. Past the reply limit the gate opens
    /// and the work goes on; or, when `undo` is given, the work is given up, `undo`
    /// runs and the gate refuses the reply with 503.
    std::shared_ptr<DemoReplyGate> set(
        qint64 userId, const QString& accountPassword, std::function<void()> undo = {});
    /// Queues the member again when his account is still to be made; null otherwise.
    std::shared_ptr<DemoReplyGate> retryPending(qint64 userId, const QString& accountPassword);

    [[nodiscard]] int running() const { return m_running; }
    [[nodiscard]] int waiting() const { return int(m_waiting.size()); }
    /// The program run instead of prosodyctl (tests).
    void setProgram(const QString& program) { m_program = program; }
    /// How long a reply waits for its account (tests shorten it).
    void setReplyLimit(int ms) { m_replyLimitMs = ms; }

private:
    struct Job
    {
        qint64 userId = 0;
        QString shellLine;
        std::shared_ptr<DemoReplyGate> done;
        std::function<void()> undo;
        QProcess* process = nullptr; // while its shell runs
        bool givenUp = false;
    };

    void startNext();
    void finish(const std::shared_ptr<Job>& job, bool ok);
    void pastLimit(const std::shared_ptr<Job>& job);

    const DemoConfig& m_config;
    DemoStore& m_store;
    QString m_program;
    std::deque<std::shared_ptr<Job>> m_waiting;
    int m_running = 0;
    int m_replyLimitMs = kReplyLimitMs;
};
