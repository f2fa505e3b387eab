/*
 * Converts message stanzas to and from XmppMessage fields. fromElement reads the addressing
 * attributes, a body in the stanza's own namespace, at most one chat state, receipt markers and a
 * delay stamp, and keeps a copy of the whole stanza. toElement writes those fields back in the
 * client namespace and leaves out empty ones. chatStateName and chatStateFromCode map states to
 * element names and from integer codes.
 */
#include "platform/xmpp/XmppMessage.h"

#include "platform/xmpp/XmppDateTime.h"
#include "platform/xmpp/XmppNamespaces.h"

#include <array>

namespace {

// When a stanza carries several chat states, the first one found in this order is used, so active
// wins over composing.
constexpr std::array kReadOrder = {
    XmppChatState::Active,
    XmppChatState::Composing,
    XmppChatState::Paused,
    XmppChatState::Inactive,
    XmppChatState::Gone,
};

// All children are searched for the current delay form before any legacy one, so it wins whatever
// the child order. A stamp that does not parse moves the search on to the next candidate.
QDateTime readDelay(const XmlElement& stanza)
{
    const QString delayNs = QLatin1String(XmppNamespaces::kDelay);
    const QString legacyNs = QLatin1String(XmppNamespaces::kLegacyDelay);
    for (const XmlElement* child : stanza.childElements()) {
        if (child->is(u"delay", delayNs)) {
            const QDateTime stamp = XmppDateTime::parse(child->attribute(u"stamp"));
            if (stamp.isValid())
                return stamp;
        }
    }
    // The older form is <x xmlns='jabber:x:delay'>; some senders name it <delay>.
    for (const XmlElement* child : stanza.childElements()) {
        if (child->namespaceUri() == legacyNs
            && (child->name() == u"x" || child->name() == u"delay")) {
            const QString text = child->attribute(u"stamp");
            // Legacy stamps are tried in the legacy form first, then in the current form.
            QDateTime stamp = XmppDateTime::parseLegacy(text);
            if (!stamp.isValid())
                stamp = XmppDateTime::parse(text);
            if (stamp.isValid())
                return stamp;
        }
    }
    return {};
}

} // namespace

XmppMessage XmppMessage::fromElement(const XmlElement& stanza)
{
    XmppMessage message;
    message.from = stanza.attribute(u"from");
    message.to = stanza.attribute(u"to");
    message.id = stanza.attribute(u"id");
    message.type = stanza.attribute(u"type");
    // The body is looked up in the stanza's own namespace, so a body element in another namespace
    // is ignored.
    if (const XmlElement* body = stanza.firstChild(u"body", stanza.namespaceUri()))
        message.body = body->text().isNull() ? QStringLiteral("") : body->text();

    const QString chatStatesNs = QLatin1String(XmppNamespaces::kChatStates);
    // The break keeps only the first state found in kReadOrder.
    for (XmppChatState state : kReadOrder) {
        if (stanza.firstChild(chatStateName(state), chatStatesNs)) {
            message.chatState = state;
            break;
        }
    }

    const QString receiptsNs = QLatin1String(XmppNamespaces::kReceipts);
    message.receiptRequested = stanza.firstChild(u"request", receiptsNs) != nullptr;
    if (const XmlElement* received = stanza.firstChild(u"received", receiptsNs)) {
        message.isReceipt = true;
        message.receiptFor = received->attribute(u"id");
        // Some senders put the id in a child element instead of the attribute.
        if (message.receiptFor.isEmpty())
            message.receiptFor = received->childText(u"id");
    }

    message.delayStamp = readDelay(stanza);
    // The full stanza is kept, so callers can read children this type does not map.
    message.element = stanza;
    return message;
}

XmlElement XmppMessage::toElement() const
{
    // Children appended below without a namespace inherit this one when appended.
    XmlElement stanza(QStringLiteral("message"), QLatin1String(XmppNamespaces::kClient));
    if (!id.isEmpty())
        stanza.setAttribute(QStringLiteral("id"), id);
    if (!from.isEmpty())
        stanza.setAttribute(QStringLiteral("from"), from);
    if (!to.isEmpty())
        stanza.setAttribute(QStringLiteral("to"), to);
    if (!type.isEmpty())
        stanza.setAttribute(QStringLiteral("type"), type);
    // A null body writes nothing, and an empty one writes an empty body element.
    if (!body.isNull())
        stanza.appendTextChild(QStringLiteral("body"), body);
    if (chatState != XmppChatState::None)
        stanza.appendChild(
            XmlElement(chatStateName(chatState), QLatin1String(XmppNamespaces::kChatStates)));
    if (receiptRequested)
        stanza.appendChild(
            XmlElement(QStringLiteral("request"), QLatin1String(XmppNamespaces::kReceipts)));
    if (isReceipt) {
        // appendChild answers the stored child, so the id attribute lands inside the stanza.
        XmlElement& received = stanza.appendChild(
            XmlElement(QStringLiteral("received"), QLatin1String(XmppNamespaces::kReceipts)));
        if (!receiptFor.isEmpty())
            received.setAttribute(QStringLiteral("id"), receiptFor);
    }
    return stanza;
}

QString XmppMessage::chatStateName(XmppChatState state)
{
    switch (state) {
    case XmppChatState::None:
        return {};
    case XmppChatState::Active:
        return QStringLiteral("active");
    case XmppChatState::Composing:
        return QStringLiteral("composing");
    case XmppChatState::Paused:
        return QStringLiteral("paused");
    case XmppChatState::Inactive:
        return QStringLiteral("inactive");
    case XmppChatState::Gone:
        return QStringLiteral("gone");
    }
    return {};
}

XmppChatState XmppMessage::chatStateFromCode(int code)
{
    // Codes from Composing's value through Gone's map straight to that state; any other code gives
    // Active.
    if (code >= int(XmppChatState::Composing) && code <= int(XmppChatState::Gone))
        return XmppChatState(code);
    return XmppChatState::Active;
}
