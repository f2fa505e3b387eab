/*
 * Tests XmlElement's serialization. Text and attributes are escaped, characters XML cannot carry
 * are dropped, and a namespace is declared only where it differs from the enclosing one. Built
 * elements come back equal after being written and read by XmlStreamParser. Copies are deep, and
 * children are looked up by name with or without a namespace. roundTrip is the bridge: it writes a
 * stanza inside an open client stream and takes back the single stanza event.
 */
#include "platform/xmpp/XmlElement.h"

#include "platform/xmpp/XmlStreamParser.h"

#include <gtest/gtest.h>

namespace {

// The parser emits stanzas only inside an open stream. Its default namespace matches the context
// passed to toXml, so a stanza written without xmlns reads back in jabber:client.
const QByteArray kStreamOpen = "<stream:stream xmlns='jabber:client' "
                               "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";

// Serializes the element as a stanza of a client stream and parses it back.
XmlElement roundTrip(const XmlElement& element)
{
    XmlStreamParser parser;
    const auto events = parser.feed(kStreamOpen + element.toXml(QStringLiteral("jabber:client")));
    // Exactly two events are expected: StreamOpened, then the stanza. Anything else yields a
    // default element, which callers detect with isNull.
    if (events.size() != 2 || events[1].kind != XmlStreamParser::Event::Kind::Stanza)
        return {};
    return events[1].element;
}

} // namespace

TEST(XmlElement, EscapesTextAndAttributes)
{
    struct Case
    {
        QString input;
        QByteArray text;
        QByteArray attribute;
    };
    // Text escaping leaves quotes alone, while attribute escaping covers both quote kinds. Tab and
    // newline stay literal in text but become character references in attributes, which XML would
    // otherwise normalize to spaces. CR is escaped in both because line-end handling would turn it
    // into LF. "&amp;" shows that input is taken literally: its ampersand is escaped again.
    const Case cases[] = {
        { "plain", "plain", "plain" },
        { "a<b>c&d", "a&lt;b&gt;c&amp;d", "a&lt;b&gt;c&amp;d" },
        { "say \"hi\" 'there'", "say \"hi\" 'there'", "say &quot;hi&quot; &apos;there&apos;" },
        { "]]>", "]]&gt;", "]]&gt;" },
        { "tab\tline\ncr\r", "tab\tline\ncr&#13;", "tab&#9;line&#10;cr&#13;" },
        { "&amp;", "&amp;amp;", "&amp;amp;" },
        { QString::fromUtf8("你好 😀"), "你好 😀", "你好 😀" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlElement::escapeText(c.input), c.text) << c.input.toStdString();
        EXPECT_EQ(XmlElement::escapeAttribute(c.input), c.attribute) << c.input.toStdString();
    }
}

TEST(XmlElement, DropsCharactersXmlCannotCarry)
{
    QString input = QStringLiteral("a");
    input += QChar(0x0001); // control character
    input += QChar(0x001B); // escape
    // A high surrogate followed by 'b' forms no pair, so both lone halves go while the real pair
    // later stays.
    input += QChar(char16_t(0xD800)); // lone high surrogate
    input += QStringLiteral("b");
    input += QChar(char16_t(0xDC00)); // lone low surrogate
    input += QChar(char16_t(0xFFFE));
    input += QChar(char16_t(0xFFFF));
    input += QString::fromUtf8("😀"); // a proper pair stays
    input += QChar(u'\0');
    EXPECT_EQ(XmlElement::stripInvalidCharacters(input), QString::fromUtf8("ab😀"));
    // The escaping functions strip the same characters, so "ab😀" comes out unescaped.
    EXPECT_EQ(XmlElement::escapeText(input), QByteArray("ab😀"));
    EXPECT_EQ(XmlElement::escapeAttribute(input), QByteArray("ab😀"));
}

TEST(XmlElement, WritesNamespacesOnlyWhereTheyChange)
{
    XmlElement message(QStringLiteral("message"), QStringLiteral("jabber:client"));
    message.setAttribute(QStringLiteral("to"), QStringLiteral("a@b"));
    message.appendTextChild(QStringLiteral("body"), QStringLiteral("x"));
    message.appendChild(XmlElement(
        QStringLiteral("active"), QStringLiteral("http://jabber.org/protocol/chatstates")));
    // An attribute in the XML namespace is written with its fixed xml prefix and no declaration.
    message.setAttribute(
        QStringLiteral("lang"), QStringLiteral("en"), QLatin1String(XmlElement::kXmlNamespace));

    // With jabber:client as the context, the root omits xmlns, body inherits it, and only active
    // declares its own.
    EXPECT_EQ(message.toXml(QStringLiteral("jabber:client")),
        "<message to='a@b' xml:lang='en'><body>x</body>"
        "<active xmlns='http://jabber.org/protocol/chatstates'/></message>");
    EXPECT_EQ(message.toXml(),
        "<message xmlns='jabber:client' to='a@b' xml:lang='en'><body>x</body>"
        "<active xmlns='http://jabber.org/protocol/chatstates'/></message>");
    // A child built without a namespace took its parent's.
    EXPECT_EQ(message.firstChild(u"body")->namespaceUri(), "jabber:client");
}

TEST(XmlElement, SurvivesARoundTripThroughTheParser)
{
    XmlElement message(QStringLiteral("message"), QStringLiteral("jabber:client"));
    // This value mixes both quote kinds, markup characters, a tab and a newline. All of them must
    // survive escaping and parsing unchanged.
    message.setAttribute(QStringLiteral("id"), QStringLiteral("q\"u'o<t>e&s\tand\nlines"));
    message.setAttribute(QStringLiteral("type"), QStringLiteral("chat"));
    message.appendTextChild(
        QStringLiteral("body"), QString::fromUtf8("<b>not markup</b> & \"quotes\" \r\n 你好 😀"));
    XmlElement& received = message.appendChild(
        XmlElement(QStringLiteral("received"), QStringLiteral("urn:xmpp:receipts")));
    received.setAttribute(QStringLiteral("id"), QStringLiteral("x'y\"z"));
    received.appendTextChild(QStringLiteral("id"), QStringLiteral("x'y\"z"));
    XmlElement& other
        = message.appendChild(XmlElement(QStringLiteral("x"), QStringLiteral("urn:o")));
    // An attribute in its own namespace needs a prefix declared for it.
    other.setAttribute(QStringLiteral("attr"), QStringLiteral("v"), QStringLiteral("urn:attr"));

    const XmlElement parsed = roundTrip(message);
    ASSERT_FALSE(parsed.isNull()) << message.toXml().toStdString();
    // Equality compares the whole tree. On failure both serializations are printed for comparison.
    EXPECT_EQ(parsed, message) << parsed.toXml().toStdString() << "\n"
                               << message.toXml().toStdString();
}

TEST(XmlElement, WritesTheXmlNamespaceWithItsOwnPrefix)
{
    // A default declaration of the XML namespace is not well-formed; its prefix is fixed.
    XmlElement message(QStringLiteral("message"), QStringLiteral("jabber:client"));
    XmlElement& reserved = message.appendChild(
        XmlElement(QStringLiteral("foo"), QString::fromLatin1(XmlElement::kXmlNamespace)));
    // bar's namespace equals message's default namespace. The xml: prefix on foo leaves that
    // default in force, so bar is written bare.
    reserved.appendChild(XmlElement(QStringLiteral("bar"), QStringLiteral("jabber:client")));
    EXPECT_EQ(message.toXml(QStringLiteral("jabber:client")),
        "<message><xml:foo><bar/></xml:foo></message>");
    EXPECT_EQ(roundTrip(message), message);
}

TEST(XmlElement, CopiesAreDeep)
{
    XmlElement original(QStringLiteral("a"));
    // appendChild returns a reference to the stored child, so the text lands inside original.
    original.appendChild(XmlElement(QStringLiteral("b"))).appendText(QStringLiteral("one"));
    XmlElement copy = original;
    copy.appendChild(XmlElement(QStringLiteral("c")));
    EXPECT_EQ(original.childElementCount(), 1);
    EXPECT_EQ(copy.childElementCount(), 2);
    EXPECT_EQ(copy.childText(u"b"), "one");
    // Assignment also copies the whole tree, so copy and original compare equal again.
    copy = original;
    EXPECT_EQ(copy, original);
}

TEST(XmlElement, FindsChildrenByNameAndNamespace)
{
    XmlElement message(QStringLiteral("message"), QStringLiteral("jabber:client"));
    message.appendChild(XmlElement(QStringLiteral("delay"), QStringLiteral("jabber:x:delay")));
    message.appendChild(XmlElement(QStringLiteral("delay"), QStringLiteral("urn:xmpp:delay")));
    EXPECT_EQ(message.firstChild(u"delay", u"urn:xmpp:delay")->namespaceUri(), "urn:xmpp:delay");
    // Without a namespace, the first child by name in document order is returned: the
    // jabber:x:delay one.
    EXPECT_EQ(message.firstChild(u"delay")->namespaceUri(), "jabber:x:delay");
    EXPECT_EQ(message.firstChild(u"delay", u"urn:other"), nullptr);
    // A missing child gives a null QString, not merely an empty one.
    EXPECT_TRUE(message.childText(u"missing").isNull());
}
