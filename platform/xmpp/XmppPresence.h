#pragma once

#include "platform/xmpp/XmlElement.h"

#include <QMetaType>
#include <QString>

// A presence stanza read into its parts, or to be built from them.
struct XmppPresence
{
    QString from;
    QString to;
    QString id;
    QString type; // empty for "available", else "unavailable", "subscribe", ...
    QString show;
    QString status;
    XmlElement element; // the stanza as received

    [[nodiscard]] static XmppPresence fromElement(const XmlElement& stanza);
    // presence with the attributes id, to, type (those set) and show, status children.
    [[nodiscard]] XmlElement toElement() const;

    [[nodiscard]] bool isAvailable() const { return type.isEmpty(); }
};

Q_DECLARE_METATYPE(XmppPresence)
