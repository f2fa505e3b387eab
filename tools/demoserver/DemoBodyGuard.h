#pragma once

#include "tools/demoserver/DemoBodyBudget.h"
#include "tools/demoserver/DemoGuardLimits.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <functional>
#include <memory>

class DemoGuardedConnection;

// The listening socket of the demo server, and the guard on each connection it accepts
// (DemoGuardedConnection): the HTTP server reads only the requests the guard has read
// and written again, one at a time, so the two cannot disagree on where a request ends.
// Qt's HTTP server keeps a request whole until it has all of it; what it is not given is
// never held (a 300 MB chunked upload stops at the cap), and the bodies of all
// connections share one budget. At maxConnections a new connection takes the place of
// the oldest that has no request under way past its head (slow heads cannot keep
// everyone out); with none such it is closed as soon as it is accepted.
class DemoBodyGuard final : public QTcpServer
{
    Q_OBJECT

public:
    explicit DemoBodyGuard(const DemoGuardLimits& limits = {}, QObject* parent = nullptr);

    /// Each refusal ("METHOD /path -> status", "-" for what was not read) goes to `log`.
    void setLog(std::function<void(const QByteArray& line)> log) { m_log = std::move(log); }
    [[nodiscard]] const DemoGuardLimits& limits() const { return m_limits; }
    /// Connections open now (a refused one until it is cut off).
    [[nodiscard]] int openConnections() const { return m_open; }
    /// Bytes read from clients so far.
    [[nodiscard]] qint64 bytesRead() const { return m_read; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    [[nodiscard]] bool makeRoom();

    DemoGuardLimits m_limits;
    std::shared_ptr<DemoBodyBudget> m_budget;
    std::function<void(const QByteArray& line)> m_log;
    QList<QPointer<DemoGuardedConnection>> m_connections; // oldest first
    int m_open = 0;
    qint64 m_read = 0;
};
