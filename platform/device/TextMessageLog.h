#pragma once

#include "platform/device/TextMessageSender.h"

// The demo's carrier: each message is appended to a file as one JSON line
// {"to": [...], "body": "...", "sent": ms since the epoch}, owner-only, so a run can be
// checked afterwards for what would have gone out.
class TextMessageLog final : public TextMessageSender
{
public:
    explicit TextMessageLog(QString path);
    ~TextMessageLog() override;

    [[nodiscard]] const QString& path() const { return m_path; }
    bool send(const QStringList& recipients, const QString& body) override;

private:
    QString m_path;
};
