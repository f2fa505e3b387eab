/*
 * Queues and runs the chat server's admin shell to make members' chat accounts. set() marks the
 * member in chat_pending, queues a Job and arms its reply-limit timer. startNext() launches up to
 * kMaxRunning processes, and finish() clears chat_pending on success, opens the job's gate and
 * starts the next job. pastLimit() either opens the gate early or, when an undo is given, gives
 * the job up and refuses with 503. Each Job is shared by the queue, the process handlers and the
 * timers, so whichever fires first leaves flags the others see.
 */
#include "tools/demoserver/DemoChatAccounts.h"

#include "tools/demoserver/DemoChatEvents.h"
#include "tools/demoserver/DemoConfig.h"
#include "tools/demoserver/DemoReply.h"
#include "tools/demoserver/DemoStore.h"

#include <QProcess>
#include <QTimer>
#include <algorithm>

DemoChatAccounts::DemoChatAccounts(const DemoConfig& config, DemoStore& store, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_store(store)
    , m_program(QStringLiteral("prosodyctl"))
{ }

DemoChatAccounts::~DemoChatAccounts() = default;

bool DemoChatAccounts::isEnabled() const
{
    return !m_config.chatAdmin.isEmpty();
}

std::shared_ptr<DemoReplyGate> DemoChatAccounts::set(
    qint64 userId, const QString& accountPassword, std::function<void()> undo)
{
    if (!isEnabled())
        return nullptr;
    // The shell is given a password derived from the account password, never the account password
    // itself.
    const QString line = DemoChatEvents::accountShellLine(
        m_config.chatDomain, userId, DemoChatEvents::chatPassword(accountPassword));
    // An empty line means the domain or id failed DemoChatEvents' checks: nothing is queued and no
    // gate is returned, as when chat is disabled.
    if (line.isEmpty()) {
        qWarning("demo chat: no chat account for %lld (bad domain or id)", userId);
        return nullptr;
    }
    // OR IGNORE keeps one row per member when set() is called again before the first job succeeds.
    m_store.run(
        QStringLiteral("INSERT OR IGNORE INTO chat_pending (user_id) VALUES (?)"), { userId });
    auto job = std::make_shared<Job>();
    job->userId = userId;
    job->shellLine = line;
    job->done = std::make_shared<DemoReplyGate>();
    job->undo = std::move(undo);
    m_waiting.push_back(job);
    // Started from the loop: the request that queued it has committed by then.
    QTimer::singleShot(0, this, [this] { startNext(); });
    // The limit runs from queuing, so time in line counts against it.
    QTimer::singleShot(m_replyLimitMs, this, [this, job] { pastLimit(job); });
    return job->done;
}

std::shared_ptr<DemoReplyGate> DemoChatAccounts::retryPending(
    qint64 userId, const QString& accountPassword)
{
    // Only members that still have a chat_pending row are queued again.
    if (!isEnabled()
        || !m_store.count(
            QStringLiteral("SELECT COUNT(*) FROM chat_pending WHERE user_id = ?"), { userId }))
        return nullptr;
    return set(userId, accountPassword);
}

void DemoChatAccounts::startNext()
{
    // finish() calls this again, so the queue keeps draining at most kMaxRunning at a time.
    while (m_running < kMaxRunning && !m_waiting.empty()) {
        std::shared_ptr<Job> job = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_running;
        auto* process = new QProcess(this);
        job->process = process;
        connect(process, &QProcess::finished, this,
            [this, process, job](int code, QProcess::ExitStatus status) {
                // A non-zero exit or a crash counts as failure, including a process killed by the
                // timeout or by pastLimit.
                const bool ok = status == QProcess::NormalExit && code == 0;
                // A given-up job was killed on purpose, so its failure is not logged.
                if (!ok && !job->givenUp)
                    qWarning("demo chat: setting the chat account of %lld failed: %s", job->userId,
                        process->readAllStandardError().constData());
                process->deleteLater();
                finish(job, ok);
            });
        connect(process, &QProcess::errorOccurred, this,
            [this, process, job](QProcess::ProcessError error) {
                // Only a failed start gets no finished signal, so only that case ends the job
                // here; other errors end in the finished handler.
                if (error != QProcess::FailedToStart)
                    return;
                qWarning("demo chat: %s did not start", qPrintable(m_program));
                process->deleteLater();
                finish(job, false);
            });
        // A chat server that does not answer holds a place only so long.
        QTimer::singleShot(kTimeoutMs, process, [process] { process->kill(); });
        process->start(m_program,
            { QStringLiteral("--config"), m_config.chatAdmin, QStringLiteral("shell"),
                job->shellLine });
    }
}

void DemoChatAccounts::finish(const std::shared_ptr<Job>& job, bool ok)
{
    --m_running;
    job->process = nullptr;
    // A given-up job keeps its chat_pending row even when its shell later succeeds.
    if (ok && !job->givenUp) {
        try {
            m_store.run(
                QStringLiteral("DELETE FROM chat_pending WHERE user_id = ?"), { job->userId });
        } catch (const DemoFailure&) {
            // Logged by the store; the member is tried again at the next sign-in.
        }
    }
    job->done->open();
    startNext();
}

void DemoChatAccounts::pastLimit(const std::shared_ptr<Job>& job)
{
    // The job has already finished or timed out, so the reply is settled.
    if (job->done->isOpen())
        return;
    if (!job->undo) {
        // The reply goes; the account is still made if the shell gets through.
        job->done->open();
        return;
    }
    qWarning("demo chat: no chat account for %lld in time; the request is given up", job->userId);
    job->givenUp = true;
    // A queued job only leaves the queue; a running one is killed, and its finished handler still
    // calls finish() to free the slot.
    const auto waiting = std::find(m_waiting.begin(), m_waiting.end(), job);
    if (waiting != m_waiting.end())
        m_waiting.erase(waiting);
    else if (job->process)
        job->process->kill();
    try {
        job->undo();
    } catch (const DemoFailure&) {
        // Logged by the store.
    }
    job->done->refuse(503, 503);
}
