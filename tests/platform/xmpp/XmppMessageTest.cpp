/*
 * Tests reading and building message and presence stanzas, and the strict stamp handling in
 * XmppDateTime. parseStanza wraps XML in an open client stream and insists on exactly one stanza,
 * and parseMessage maps it through XmppMessage::fromElement. The cases cover every field of a chat
 * message, the fixed order of chat states, both receipt forms, null against empty bodies, and both
 * delay-stamp forms with the current one preferred. They also cover stamp validity and
 * plausibility, attribute order when building, chat-state codes, and presence.
 */
#include "platform/xmpp/XmppMessage.h"

#include "platform/xmpp/XmlStreamParser.h"
#include "platform/xmpp/XmppDateTime.h"
#include "platform/xmpp/XmppPresence.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

XmlElement parseStanza(const QByteArray& xml)
{
    XmlStreamParser parser;
    // The stream's default namespace puts stanzas written without xmlns into jabber:client, which
    // the readers require.
    const auto events = parser.feed("<stream:stream xmlns='jabber:client' "
                                    "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>"
        + xml);
    if (events.size() != 2 || events[1].kind != XmlStreamParser::Event::Kind::Stanza) {
        // ADD_FAILURE does not return, so an empty element is returned and later checks fail on
        // it.
        ADD_FAILURE() << "not one stanza: " << xml.constData();
        return {};
    }
    return events[1].element;
}

XmppMessage parseMessage(const QByteArray& xml)
{
    return XmppMessage::fromElement(parseStanza(xml));
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

TEST(XmppMessage, ReadsEveryPartOfAChatMessage)
{
    const XmppMessage message = parseMessage(
        "<message from='1002@localhost/iPhoneClient' to='1001@localhost/iPhoneClient' "
        "type='chat' id='m-1'><body>&lt;b&gt;hi&lt;/b&gt; &amp; bye</body>"
        "<composing xmlns='http://jabber.org/protocol/chatstates'/>"
        "<request xmlns='urn:xmpp:receipts'/>"
        "<delay xmlns='urn:xmpp:delay' from='localhost' stamp='2024-01-01T12:00:00Z'/>"
        "<unknown xmlns='urn:example'/></message>");
    EXPECT_EQ(message.from, "1002@localhost/iPhoneClient");
    EXPECT_EQ(message.to, "1001@localhost/iPhoneClient");
    EXPECT_EQ(message.id, "m-1");
    EXPECT_TRUE(message.isChat());
    // The escaped markup is decoded once and kept as plain text.
    EXPECT_EQ(message.body, "<b>hi</b> & bye"); // markup in a body is text
    EXPECT_EQ(message.chatState, XmppChatState::Composing);
    EXPECT_TRUE(message.receiptRequested);
    EXPECT_FALSE(message.isReceipt);
    EXPECT_EQ(message.delayStamp, utc(2024, 1, 1, 12, 0, 0));
    // QDateTime equality compares instants, so the UTC time spec is checked separately.
    EXPECT_EQ(message.delayStamp.timeSpec(), Qt::UTC);
    // fromJid splits the sender address, and node() is the part before @.
    EXPECT_EQ(message.fromJid().node(), "1002");
    // Children the reader does not know are kept in element.
    EXPECT_NE(message.element.firstChild(u"unknown", u"urn:example"), nullptr);
}

TEST(XmppMessage, ChatStatesAreCheckedInTheirFixedOrder)
{
    struct Case
    {
        QByteArray children;
        XmppChatState expected;
    };
    // The state does not follow document order. Composing wins over a gone before it, and active
    // over a paused before it.
    const Case cases[] = {
        { "", XmppChatState::None },
        { "<active/>", XmppChatState::Active },
        { "<composing/>", XmppChatState::Composing },
        { "<paused/>", XmppChatState::Paused },
        { "<inactive/>", XmppChatState::Inactive },
        { "<gone/>", XmppChatState::Gone },
        { "<gone/><composing/>", XmppChatState::Composing },
        { "<paused/><active/>", XmppChatState::Active },
    };
    for (const Case& c : cases) {
        QByteArray children = c.children;
        // Every self-closing child gets the chat-states namespace, and the empty case stays empty.
        children.replace("/>", " xmlns='http://jabber.org/protocol/chatstates'/>");
        const XmppMessage message = parseMessage("<message type='chat'>" + children + "</message>");
        EXPECT_EQ(message.chatState, c.expected) << c.children.constData();
    }
    // The same names in another namespace are not chat states.
    EXPECT_EQ(parseMessage("<message><composing xmlns='urn:other'/></message>").chatState,
        XmppChatState::None);
}

TEST(XmppMessage, ReadsReceiptsInBothForms)
{
    const XmppMessage quoted
        = parseMessage("<message from='a@b/c'><received xmlns='urn:xmpp:receipts' "
                       "id='x&quot;y&apos;z'/></message>");
    EXPECT_TRUE(quoted.isReceipt);
    EXPECT_EQ(quoted.receiptFor, "x\"y'z");

    const XmppMessage child = parseMessage(
        "<message><received xmlns='urn:xmpp:receipts'><id>m-9</id></received></message>");
    EXPECT_TRUE(child.isReceipt);
    EXPECT_EQ(child.receiptFor, "m-9");

    const XmppMessage none
        = parseMessage("<message><received xmlns='urn:xmpp:receipts'/></message>");
    // A received element without an id is still a receipt, and receiptFor stays empty.
    EXPECT_TRUE(none.isReceipt);
    EXPECT_TRUE(none.receiptFor.isEmpty());
}

TEST(XmppMessage, TellsBodiesApart)
{
    const XmppMessage empty = parseMessage("<message><body/></message>");
    // An empty body element gives an empty, non-null body, while a missing one gives null. Both
    // count as normal, as does no type at all.
    EXPECT_FALSE(empty.body.isNull());
    EXPECT_FALSE(empty.hasBody());
    EXPECT_TRUE(empty.isNormal());
    const XmppMessage missing = parseMessage("<message type='normal'/>");
    EXPECT_TRUE(missing.body.isNull());
    EXPECT_TRUE(missing.isNormal());
    const XmppMessage headline = parseMessage("<message type='headline'><body>x</body></message>");
    EXPECT_FALSE(headline.isNormal());
    EXPECT_FALSE(headline.isChat());
    // A body in a foreign namespace is not the message body.
    EXPECT_TRUE(parseMessage("<message><body xmlns='urn:x'>no</body></message>").body.isNull());
}

TEST(XmppMessage, ReadsDelayStampsInBothForms)
{
    struct Case
    {
        QByteArray child;
        QDateTime expected;
    };
    // Offsets are subtracted to reach UTC. 14:30:05.123 at +02:30 becomes 12:00:05.123, and
    // 23:00:00.5 at -01:00 rolls into the next day at 00:00:00.500. Legacy stamps carry no zone
    // and are read as UTC, in either element name under jabber:x:delay. An impossible day of the
    // month is rejected.
    const Case cases[] = {
        { "<delay xmlns='urn:xmpp:delay' stamp='2024-01-01T12:00:00Z'/>",
            utc(2024, 1, 1, 12, 0, 0) },
        { "<delay xmlns='urn:xmpp:delay' stamp='2024-01-01T14:30:05.123+02:30'/>",
            utc(2024, 1, 1, 12, 0, 5, 123) },
        { "<delay xmlns='urn:xmpp:delay' stamp='2023-12-31T23:00:00.5-01:00'/>",
            utc(2024, 1, 1, 0, 0, 0, 500) },
        { "<x xmlns='jabber:x:delay' stamp='20240101T12:00:00'/>", utc(2024, 1, 1, 12, 0, 0) },
        { "<delay xmlns='jabber:x:delay' stamp='20240229T08:09:10'/>", utc(2024, 2, 29, 8, 9, 10) },
        { "<delay xmlns='urn:xmpp:delay' stamp='garbage'/>", QDateTime() },
        { "<delay xmlns='urn:xmpp:delay'/>", QDateTime() },
        { "<x xmlns='jabber:x:delay' stamp='20240230T12:00:00'/>", QDateTime() },
        { "<delay xmlns='urn:other' stamp='2024-01-01T12:00:00Z'/>", QDateTime() },
        // Both forms: the current one wins.
        { "<x xmlns='jabber:x:delay' stamp='20200101T00:00:00'/>"
          "<delay xmlns='urn:xmpp:delay' stamp='2024-01-01T12:00:00Z'/>",
            utc(2024, 1, 1, 12, 0, 0) },
    };
    for (const Case& c : cases) {
        const XmppMessage message = parseMessage("<message type='chat'>" + c.child + "</message>");
        EXPECT_EQ(message.delayStamp, c.expected) << c.child.constData();
        // The time spec is only meaningful for a valid stamp.
        if (c.expected.isValid()) {
            EXPECT_EQ(message.delayStamp.timeSpec(), Qt::UTC);
        }
    }
}

TEST(XmppDateTime, AcceptsOnlyExactStamps)
{
    // These are rejected: a missing zone, a space separator, out-of-range fields, a dot with no
    // digits, an offset without a colon, trailing text, non-ASCII digits and the legacy compact
    // form.
    const QString bad[] = {
        "",
        "2024-01-01",
        "2024-01-01T12:00:00",
        "2024-01-01 12:00:00Z",
        "2024-13-01T12:00:00Z",
        "2024-02-30T12:00:00Z",
        "2024-01-01T24:00:00Z",
        "2024-01-01T12:00:60Z",
        "2024-01-01T12:00:00.Z",
        "2024-01-01T12:00:00+0200",
        "2024-01-01T12:00:00Zjunk",
        "２０２４-01-01T12:00:00Z",
        "20240101T12:00:00Z",
    };
    for (const QString& text : bad)
        EXPECT_FALSE(XmppDateTime::parse(text).isValid()) << text.toStdString();
    // parseLegacy refuses the current form and any zone suffix.
    const QString badLegacy[] = { "", "2024-01-01T12:00:00Z", "20240101T12:00", "20240101 12:00:00",
        "20241301T12:00:00", "20240101T12:00:00Z" };
    for (const QString& text : badLegacy)
        EXPECT_FALSE(XmppDateTime::parseLegacy(text).isValid()) << text.toStdString();

    // Extra fractional digits are dropped down to milliseconds: 123456 becomes 123 ms.
    EXPECT_EQ(XmppDateTime::parse(QStringLiteral("2024-01-01T12:00:00.123456Z")),
        utc(2024, 1, 1, 12, 0, 0, 123));
    EXPECT_EQ(XmppDateTime::format(utc(2024, 1, 1, 12, 0, 0)), "2024-01-01T12:00:00Z");
    // The fraction is omitted at zero milliseconds, otherwise written as three digits, so 7 ms
    // becomes .007.
    EXPECT_EQ(XmppDateTime::format(utc(2024, 1, 1, 12, 0, 0, 7)), "2024-01-01T12:00:00.007Z");
}

TEST(XmppDateTime, OnlyStampsTheServerCanHaveWrittenArePlausible)
{
    // Stamps up to just under a day ahead of now pass and two days ahead fail. The earliest
    // passing case fails one second earlier.
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0), QTimeZone::utc());
    const struct
    {
        const char* stamp;
        bool plausible;
    } cases[] = {
        { "2026-12-12T11:00:00Z", true },
        { "2000-01-01T00:00:00Z", true },
        { "2026-12-13T11:59:59Z", true }, // a server clock a little ahead
        { "1999-12-31T23:59:59Z", false },
        { "1970-01-01T00:00:00Z", false },
        { "0001-01-01T00:00:00Z", false },
        { "2026-12-14T12:00:00Z", false },
        { "9999-12-31T23:59:59-23:59", false },
    };
    for (const auto& c : cases) {
        const QDateTime stamp = XmppDateTime::parse(QString::fromLatin1(c.stamp));
        EXPECT_EQ(XmppDateTime::isPlausible(stamp, now), c.plausible) << c.stamp;
    }
    // An invalid stamp, or an invalid now, is never plausible.
    EXPECT_FALSE(XmppDateTime::isPlausible(QDateTime(), now));
    EXPECT_FALSE(XmppDateTime::isPlausible(now, QDateTime()));
}

TEST(XmppMessage, BuildsStanzasInTheWireOrder)
{
    XmppMessage message;
    message.type = QStringLiteral("chat");
    message.to = QStringLiteral("1002@localhost/iPhoneClient");
    message.from = QStringLiteral("1001@localhost/iPhoneClient");
    message.id = QStringLiteral("id'1\"");
    message.body = QStringLiteral("<b>&</b>");
    message.chatState = XmppChatState::Active;
    message.receiptRequested = true;
    // Attributes come out as id, from, to, type whatever order they were set in. Children follow
    // as body, chat state, then request.
    EXPECT_EQ(message.toElement().toXml(QStringLiteral("jabber:client")),
        "<message id='id&apos;1&quot;' from='1001@localhost/iPhoneClient' "
        "to='1002@localhost/iPhoneClient' type='chat'><body>&lt;b&gt;&amp;&lt;/b&gt;</body>"
        "<active xmlns='http://jabber.org/protocol/chatstates'/>"
        "<request xmlns='urn:xmpp:receipts'/></message>");

    XmppMessage receipt;
    receipt.to = QStringLiteral("1002@localhost/iPhoneClient");
    receipt.isReceipt = true;
    receipt.receiptFor = QStringLiteral("m-1");
    // A receipt carries no type and no body, only received with the id as an attribute.
    EXPECT_EQ(receipt.toElement().toXml(QStringLiteral("jabber:client")),
        "<message to='1002@localhost/iPhoneClient'>"
        "<received xmlns='urn:xmpp:receipts' id='m-1'/></message>");

    // What is built reads back the same.
    const XmppMessage back = parseMessage(message.toElement().toXml());
    EXPECT_EQ(back.id, message.id);
    EXPECT_EQ(back.body, message.body);
    EXPECT_EQ(back.chatState, XmppChatState::Active);
    EXPECT_TRUE(back.receiptRequested);
}

TEST(XmppMessage, MapsChatStateCodes)
{
    // Codes 2 to 5 map to composing through gone. Codes 0 and 1, and any code out of range, map to
    // active.
    EXPECT_EQ(XmppMessage::chatStateFromCode(0), XmppChatState::Active);
    EXPECT_EQ(XmppMessage::chatStateFromCode(1), XmppChatState::Active);
    EXPECT_EQ(XmppMessage::chatStateFromCode(2), XmppChatState::Composing);
    EXPECT_EQ(XmppMessage::chatStateFromCode(3), XmppChatState::Paused);
    EXPECT_EQ(XmppMessage::chatStateFromCode(4), XmppChatState::Inactive);
    EXPECT_EQ(XmppMessage::chatStateFromCode(5), XmppChatState::Gone);
    EXPECT_EQ(XmppMessage::chatStateFromCode(6), XmppChatState::Active);
    EXPECT_EQ(XmppMessage::chatStateFromCode(-1), XmppChatState::Active);
}

TEST(XmppPresence, ReadsAndBuildsPresence)
{
    const XmppPresence presence = XmppPresence::fromElement(
        parseStanza("<presence from='a@b/c' type='unavailable'><status>bye</status></presence>"));
    EXPECT_EQ(presence.from, "a@b/c");
    // A presence of type unavailable is not available.
    EXPECT_FALSE(presence.isAvailable());
    EXPECT_EQ(presence.status, "bye");

    XmppPresence subscribe;
    subscribe.type = QStringLiteral("subscribe");
    subscribe.to = QStringLiteral("1002@localhost/iPhoneClient");
    subscribe.id = QStringLiteral("p1");
    EXPECT_EQ(subscribe.toElement().toXml(QStringLiteral("jabber:client")),
        "<presence id='p1' to='1002@localhost/iPhoneClient' type='subscribe'/>");
    // A presence with no fields set is written as a bare self-closing element.
    EXPECT_EQ(XmppPresence().toElement().toXml(QStringLiteral("jabber:client")), "<presence/>");
}
