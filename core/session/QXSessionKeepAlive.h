#pragma once

#include "core/app/CoreHooks.h"
#include "core/session/QXSessionRequestHandler.h"

#include <QHash>
#include <memory>

// The keep-alive the application delegate reaches through CoreHooks: sends each
// report with a QXSessionRequestHandler made on the first report and kept, and
// hands every outcome to the callback of its own report with that report's
// running type. Main thread only.
class QXSessionKeepAlive final : public CoreHooks::KeepAlive, private QXSessionRequestDelegate
{
public:
    QXSessionKeepAlive();
    ~QXSessionKeepAlive() override;

    [[nodiscard]] bool updateSession(int runningType, Finished finished) override;

    // Reports sent and not answered yet.
    [[nodiscard]] int pendingCount() const { return static_cast<int>(m_pending.size()); }

private:
    struct Pending
    {
        int runningType = 0;
        Finished finished;
    };

    void requestHandlerDidFinishSessionRequest(
        QXSessionRequestHandler* handler, int runningType) override;
    void requestHandlerDidFailSessionRequest(
        QXSessionRequestHandler* handler, const QXError& error) override;
    void complete(qint64 reportId, bool succeeded);

    QHash<qint64, Pending> m_pending;
    std::unique_ptr<QXSessionRequestHandler> m_handler;
};
