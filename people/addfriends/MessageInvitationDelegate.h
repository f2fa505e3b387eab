#pragma once

// Hears that an invitation by text message went out.
class MessageInvitationDelegate
{
public:
    virtual ~MessageInvitationDelegate() = default;

    virtual void didFinishSendMessage() { }
};
