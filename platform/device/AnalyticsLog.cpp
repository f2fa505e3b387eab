/*
 * Appends events as compact JSON lines to one file and reads them back. The file is opened anew on
 * every call, so no handle is held between calls.
 */
#include "platform/device/AnalyticsLog.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

AnalyticsLog::AnalyticsLog(QString path)
    : m_path(std::move(path))
{ }

bool AnalyticsLog::record(const QString& event, const QString& label)
{
    if (event.isEmpty())
        return false;
    QFile file(m_path);
    // Owner-only from the moment the file is made.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    QJsonObject line { { QStringLiteral("event"), event },
        { QStringLiteral("at"), QDateTime::currentMSecsSinceEpoch() } };
    if (!label.isEmpty())
        line.insert(QStringLiteral("label"), label);
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // Answers true only when every byte of the line, the newline included, was written.
    return file.write(bytes) == bytes.size();
}

QStringList AnalyticsLog::events() const
{
    QStringList events;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return events;
    // The empty piece after the last newline, and any line that is not JSON or has no event, yield
    // no event and are skipped.
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QJsonObject line = QJsonDocument::fromJson(bytes).object();
        const QString event = line.value(u"event").toString();
        if (event.isEmpty())
            continue;
        const QString label = line.value(u"label").toString();
        events.append(label.isEmpty() ? event : event + u' ' + label);
    }
    return events;
}
