#pragma once

#include "platform/xmpp/Jid.h"
#include "platform/xmpp/XmlStreamParser.h"

#include <QString>

// Where and as whom a stream connects. The password is a secret: never logged.
struct XmppStreamSettings
{
    QString host; // empty: the address's domain
    quint16 port = 5222;
    Jid jid; // own address; its resource is the one asked for at binding
    QString password;
    // PEM file of the certificate authorities trusted for this server (a private
    // server's own CA), in place of the system's; empty: the system's. Peer
    // verification stays on either way.
    QString caFile;
    // Name the server's certificate must carry; empty: the address's domain.
    QString tlsPeerName;
    bool sendInitialPresence = true;
    // How far the server's clock is ahead of this device's (negative: behind). A message
    // that goes again is stamped with the time it was first sent, on the server's clock.
    qint64 serverClockAheadSeconds = 0;
    int readyTimeoutMs = 20000; // from connecting until ready
    int keepAliveIntervalMs = 60000; // a space is sent after this long without writing; 0: off
    int closeTimeoutMs = 2000; // wait for the server's closing tag
    // A link can die without a word (a changed network, a relay that stops passing
    // bytes): the stream asks the server and gives the connection up when no answer
    // comes. Stream management (XEP-0198) is used when the server offers it; else a
    // ping (XEP-0199) asks.
    bool streamManagement = true;
    int ackTimeoutMs = 30000; // after a message is sent, its ack must come within this; 0: no limit
    // The ack is asked for this long after a message, once for all sent meanwhile; 0: at once.
    int ackAskDelayMs = 250;
    int idlePingIntervalMs = 150000; // nothing heard for this long: ask the server; 0: never
    int pingTimeoutMs = 30000; // the answer to that must come within this; 0: no limit
    // Larger stanzas are not sent; servers commonly accept 256 KiB.
    qsizetype maxOutgoingStanzaBytes = 256 * 1024 - 1024;
    XmlStreamParser::Limits limits;
};
