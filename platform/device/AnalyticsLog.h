#pragma once

#include <QString>
#include <QStringList>

// The usage-analytics client of this machine: each event is appended to a file as one
// JSON line {"event": "...", "label": "...", "at": ms since the epoch}, owner-only.
// Nothing leaves the machine; a run can be checked afterwards for what it recorded.
class AnalyticsLog final
{
public:
    explicit AnalyticsLog(QString path);

    [[nodiscard]] const QString& path() const { return m_path; }
    /// False for an empty event name or a file that cannot be written.
    bool record(const QString& event, const QString& label = {});
    /// The recorded events, oldest first, as "event" or "event label"; lines that
    /// are not an event are skipped.
    [[nodiscard]] QStringList events() const;

private:
    QString m_path;
};
