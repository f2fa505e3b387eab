// libFuzzer target for the chat stream parser and what reads its stanzas.
// The first input byte picks how the rest is cut into pieces (the socket may hand
// over any split) and whether a valid stream header goes first, so most runs reach
// stanza handling. Checked beyond "does not crash": once a stanza was parsed,
// writing it out and reading that back gives the same text again.
#include "platform/xmpp/Jid.h"
#include "platform/xmpp/XmlStreamParser.h"
#include "platform/xmpp/XmppDateTime.h"
#include "platform/xmpp/XmppMessage.h"
#include "platform/xmpp/XmppPresence.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray kHeader = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                           "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";

XmlStreamParser::Limits fuzzLimits()
{
    XmlStreamParser::Limits limits;
    limits.maxStanzaBytes = 16 * 1024; // small, so the limit paths are reached often
    limits.maxDepth = 16;
    return limits;
}

void checkRoundTrip(const XmlElement& stanza)
{
    const QByteArray once = stanza.toXml(QStringLiteral("jabber:client"));
    XmlStreamParser::Limits roomy;
    roomy.maxStanzaBytes = 1 << 22;
    roomy.maxDepth = 64;
    XmlStreamParser parser(roomy);
    const auto events = parser.feed(kHeader + once);
    if (events.size() != 2 || events[1].kind != XmlStreamParser::Event::Kind::Stanza) {
        std::fprintf(stderr, "serialized stanza does not parse back:\n%s\n", once.constData());
        std::abort();
    }
    const QByteArray twice = events[1].element.toXml(QStringLiteral("jabber:client"));
    if (twice != once) {
        std::fprintf(stderr, "round trip changed the stanza:\n%s\n%s\n", once.constData(),
            twice.constData());
        std::abort();
    }
}

void readStanza(const XmlElement& stanza)
{
    if (stanza.name() == u"message") {
        const XmppMessage message = XmppMessage::fromElement(stanza);
        (void)message.fromJid().toString();
        (void)Jid::fromString(message.to).bareString();
        (void)XmppDateTime::format(message.delayStamp);
        (void)XmppDateTime::isPlausible(message.delayStamp, QDateTime::currentDateTimeUtc());
        (void)message.toElement().toXml();
    } else if (stanza.name() == u"presence") {
        (void)XmppPresence::fromElement(stanza).toElement().toXml();
    }
    for (const XmlAttribute& attribute : stanza.attributes()) {
        (void)Jid::fromString(attribute.value);
        (void)XmppDateTime::parse(attribute.value);
        (void)XmppDateTime::parseLegacy(attribute.value);
    }
    checkRoundTrip(stanza);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t control = data[0];
    QByteArray input
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (control & 0x80)
        input = kHeader + input;
    const qsizetype piece = (control & 0x7F) == 0 ? input.size() : (control & 0x7F);

    XmlStreamParser parser(fuzzLimits());
    for (qsizetype offset = 0; offset < input.size() && !parser.hasFailed(); offset += piece) {
        for (const auto& event : parser.feed(input.mid(offset, piece))) {
            if (event.kind == XmlStreamParser::Event::Kind::Stanza)
                readStanza(event.element);
        }
    }
    // A parser that is reset must work as new.
    parser.reset();
    (void)parser.feed(kHeader + "<presence/>");
    return 0;
}
