/*
 * Appends each message as one compact JSON line to the file at m_path, opening it again for every
 * send so nothing stays open between messages.
 */
#include "platform/device/TextMessageLog.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

TextMessageLog::TextMessageLog(QString path)
    : m_path(std::move(path))
{ }

TextMessageLog::~TextMessageLog() = default;

bool TextMessageLog::send(const QStringList& recipients, const QString& body)
{
    // Without recipients the file is not touched.
    if (recipients.isEmpty())
        return false;
    QFile file(m_path);
    // Owner-only from its creation on; a file from before is narrowed as well.
    constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerOnly))
        return false;
    file.setPermissions(kOwnerOnly);
    const QJsonObject line { { QStringLiteral("to"), QJsonArray::fromStringList(recipients) },
        { QStringLiteral("body"), body },
        { QStringLiteral("sent"), QDateTime::currentMSecsSinceEpoch() } };
    const QByteArray bytes = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    // Only a complete write counts as sent; a partial line is left in the file.
    return file.write(bytes) == bytes.size();
}
