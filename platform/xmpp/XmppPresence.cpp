/*
 * Converts presence stanzas between element form and XmppPresence fields. fromElement copies the
 * four attributes and the show and status texts and keeps the whole element, while toElement
 * writes back only the fields that are not empty, always in jabber:client.
 */
#include "platform/xmpp/XmppPresence.h"

#include "platform/xmpp/XmppNamespaces.h"

XmppPresence XmppPresence::fromElement(const XmlElement& stanza)
{
    XmppPresence presence;
    presence.from = stanza.attribute(u"from");
    presence.to = stanza.attribute(u"to");
    presence.id = stanza.attribute(u"id");
    presence.type = stanza.attribute(u"type");
    // show and status are looked up in the stanza's own namespace, so children of the same name in
    // other namespaces are not taken.
    presence.show = stanza.childText(u"show", stanza.namespaceUri());
    presence.status = stanza.childText(u"status", stanza.namespaceUri());
    presence.element = stanza;
    return presence;
}

XmlElement XmppPresence::toElement() const
{
    XmlElement stanza(QStringLiteral("presence"), QLatin1String(XmppNamespaces::kClient));
    if (!id.isEmpty())
        stanza.setAttribute(QStringLiteral("id"), id);
    if (!to.isEmpty())
        stanza.setAttribute(QStringLiteral("to"), to);
    if (!type.isEmpty())
        stanza.setAttribute(QStringLiteral("type"), type);
    if (!show.isEmpty())
        stanza.appendTextChild(QStringLiteral("show"), show);
    if (!status.isEmpty())
        stanza.appendTextChild(QStringLiteral("status"), status);
    return stanza;
}
