/*
 * Sends Qt messages into the one live WarningLog's list through the file-level pointer. The
 * constructor points it at the log and installs handle(); the destructor restores the earlier
 * handler, so logs must not overlap.
 */
#include "support/WarningLog.h"

namespace {

QStringList* g_messages = nullptr;

} // namespace

WarningLog::WarningLog()
{
    Q_ASSERT(!g_messages);
    g_messages = &m_messages;
    m_previous = qInstallMessageHandler(&WarningLog::handle);
}

WarningLog::~WarningLog()
{
    qInstallMessageHandler(m_previous);
    g_messages = nullptr;
}

int WarningLog::count(const QString& text) const
{
    int n = 0;
    for (const QString& message : m_messages)
        n += message.contains(text) ? 1 : 0;
    return n;
}

void WarningLog::handle(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Only warnings are kept; every other message type is dropped here, not passed to the earlier
    // handler.
    if (g_messages && type == QtWarningMsg)
        g_messages->append(text);
}
