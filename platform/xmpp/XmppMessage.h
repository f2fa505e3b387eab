#pragma once

#include "platform/xmpp/Jid.h"
#include "platform/xmpp/XmlElement.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

// The five chat states; the numbers are the codes the app's listeners use.
enum class XmppChatState {
    None = 0,
    Active = 1,
    Composing = 2,
    Paused = 3,
    Inactive = 4,
    Gone = 5,
};

// A message stanza read into its parts, or to be built from them.
struct XmppMessage
{
    QString from;
    QString to;
    QString id;
    QString type; // as on the wire; empty when the stanza has none
    QString body; // null when there is no body element
    XmppChatState chatState = XmppChatState::None;
    bool receiptRequested = false; // <request xmlns='urn:xmpp:receipts'/>
    bool isReceipt = false; // <received xmlns='urn:xmpp:receipts'/>
    QString receiptFor; // the id the receipt names
    QDateTime delayStamp; // UTC; invalid when the message was not delayed
    XmlElement element; // the stanza as received

    [[nodiscard]] static XmppMessage fromElement(const XmlElement& stanza);
    // message with the attributes id, from, to, type (those set, in this order) and
    // the children body, chat state, receipt request, receipt (those set, in this order).
    [[nodiscard]] XmlElement toElement() const;

    [[nodiscard]] bool isChat() const { return type == u"chat"; }
    [[nodiscard]] bool isNormal() const { return type.isEmpty() || type == u"normal"; }
    [[nodiscard]] bool hasBody() const { return !body.isEmpty(); }
    [[nodiscard]] Jid fromJid() const { return Jid::fromString(from); }

    [[nodiscard]] static QString chatStateName(XmppChatState state);
    // Codes outside 1..5 (and None) give "active", as a sent state always names one.
    [[nodiscard]] static XmppChatState chatStateFromCode(int code);
};

Q_DECLARE_METATYPE(XmppMessage)
