#pragma once

#include <QString>
#include <QStringList>

// Hands a finished text message to whatever carries it. A device without a phone part
// has none: canSendText() is false then and no composer is offered.
class TextMessageSender
{
public:
    virtual ~TextMessageSender() = default;

    /// Whether messages can go out at all.
    [[nodiscard]] virtual bool canSendText() const { return true; }
    /// Sends `body` to each of `recipients` (numbers or addresses); false: it failed.
    virtual bool send(const QStringList& recipients, const QString& body) = 0;
};
