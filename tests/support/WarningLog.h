#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the warnings logged while it lives; no message goes further meanwhile.
// One at a time.
class WarningLog final
{
public:
    WarningLog();
    ~WarningLog();
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    [[nodiscard]] const QStringList& messages() const { return m_messages; }
    /// How many messages contain `text`.
    [[nodiscard]] int count(const QString& text) const;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};
