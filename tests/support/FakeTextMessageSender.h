#pragma once

#include "platform/device/MessageComposer.h"
#include "platform/device/TextMessageSender.h"

#include <QList>

// The carrier of a test: installed as the composers' sender while it lives; it keeps
// every message and can be told to fail.
class FakeTextMessageSender final : public TextMessageSender
{
public:
    struct Message
    {
        QStringList recipients;
        QString body;
    };

    FakeTextMessageSender() { MessageComposer::setSender(this); }
    ~FakeTextMessageSender() override { MessageComposer::setSender(nullptr); }

    [[nodiscard]] bool canSendText() const override { return canSend; }
    bool send(const QStringList& recipients, const QString& body) override
    {
        if (fail)
            return false;
        sent.append({ recipients, body });
        return true;
    }

    QList<Message> sent;
    bool canSend = true;
    bool fail = false;
};
