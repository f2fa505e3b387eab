/*
 * Tests XmlStreamParser, which turns stream bytes into events: the stream opened, each complete
 * top-level stanza as an XmlElement, the stream closed, or a failure with an Error. A short server
 * transcript must yield five exact events, and every split of its bytes must yield the same
 * events. describe flattens events to text so two runs compare in one assertion. A table of bad
 * inputs must each fail with one named error at every piece size. Further tests cover immediate
 * delivery, UTF-8 decoding, reset after failure, configurable limits and limits counted per
 * stanza.
 */
#include "platform/xmpp/XmlStreamParser.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using Kind = XmlStreamParser::Event::Kind;
using Error = XmlStreamParser::Error;

const QByteArray kHeader = "<?xml version='1.0'?>"
                           "<stream:stream xmlns='jabber:client' "
                           "xmlns:stream='http://etherx.jabber.org/streams' "
                           "from='localhost' id='abc' version='1.0' xml:lang='en'>";

// A server's side of a short session, with the awkward parts a parser must get right.
const QByteArray kTranscript = kHeader
    + "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/></starttls>"
      "</stream:features>"
      " \n "
      "<message from='1002@localhost/iPhoneClient' to='1001@localhost/iPhoneClient' "
      "type='chat' id='a&quot;b&apos;c&amp;d&#x41;' xml:lang='en'>"
      "<body>&lt;b&gt;bold&lt;/b&gt; &amp; \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x98\x80</body>"
      "<composing xmlns='http://jabber.org/protocol/chatstates'/>"
      "<request xmlns='urn:xmpp:receipts'/>"
      "<unknown xmlns='urn:example:unknown'><deep><deeper a='1'/></deep></unknown>"
      "</message>"
      "<presence from='1002@localhost/iPhoneClient'><![CDATA[<not markup>]]></presence>"
      "</stream:stream>";

// Feeds the data in the given piece sizes (cycled) and gathers every event.
std::vector<XmlStreamParser::Event> feedInPieces(
    XmlStreamParser& parser, const QByteArray& data, const std::vector<int>& sizes)
{
    // The sizes must be positive, since a zero would leave offset unchanged. An empty vector means
    // one feed of everything.
    std::vector<XmlStreamParser::Event> all;
    qsizetype offset = 0;
    size_t next = 0;
    while (offset < data.size()) {
        // Sizes repeat in a cycle, and mid clips the final piece. For example, {1,5,2} over 10
        // bytes feeds pieces of 1, 5, 2, 1 and then 1.
        const int size = sizes.empty() ? int(data.size()) : sizes[next++ % sizes.size()];
        auto events = parser.feed(data.mid(offset, size));
        offset += size;
        for (auto& event : events)
            all.push_back(std::move(event));
    }
    return all;
}

// Producing one string lets a whole run be compared with a single EXPECT_EQ, and a failure prints
// a readable listing.
QString describe(const std::vector<XmlStreamParser::Event>& events)
{
    QString out;
    for (const auto& event : events) {
        switch (event.kind) {
        case Kind::StreamOpened:
            out += "open:" + event.element.attribute(u"id") + '\n';
            break;
        case Kind::Stanza:
            out += QString::fromUtf8(event.element.toXml()) + '\n';
            break;
        case Kind::StreamClosed:
            out += "close\n";
            break;
        case Kind::Failed:
            out += "failed:" + XmlStreamParser::errorName(event.error) + '\n';
            break;
        }
    }
    return out;
}

Error firstError(const std::vector<XmlStreamParser::Event>& events)
{
    for (const auto& event : events) {
        if (event.kind == Kind::Failed)
            return event.error;
    }
    // None means no Failed event was seen.
    return Error::None;
}

} // namespace

TEST(XmlStreamParser, ReadsTheTranscriptIntoStanzas)
{
    XmlStreamParser parser;
    const auto events = parser.feed(kTranscript);
    // The five events are open, features, message, presence and close; the whitespace between
    // stanzas produces none.
    ASSERT_EQ(events.size(), 5u) << describe(events).toStdString();
    EXPECT_EQ(events[0].kind, Kind::StreamOpened);
    EXPECT_EQ(events[0].element.name(), "stream");
    EXPECT_EQ(events[0].element.namespaceUri(), "http://etherx.jabber.org/streams");
    EXPECT_EQ(events[0].element.attribute(u"version"), "1.0");

    EXPECT_TRUE(events[1].element.is(u"features", u"http://etherx.jabber.org/streams"));

    const XmlElement& message = events[2].element;
    EXPECT_TRUE(message.is(u"message", u"jabber:client"));
    // &quot;, &apos;, &amp; and &#x41; decode to ", ', & and A.
    EXPECT_EQ(message.attribute(u"id"), "a\"b'c&dA");
    // xml:lang is reached through the XML namespace, not as a plain "lang".
    EXPECT_EQ(message.attribute(u"lang", QString::fromLatin1(XmlElement::kXmlNamespace)), "en");
    EXPECT_EQ(message.childText(u"body"), QString::fromUtf8("<b>bold</b> & 你好 😀"));
    EXPECT_NE(message.firstChild(u"composing", u"http://jabber.org/protocol/chatstates"), nullptr);
    const XmlElement* unknown = message.firstChild(u"unknown", u"urn:example:unknown");
    ASSERT_NE(unknown, nullptr);
    ASSERT_NE(unknown->firstChild(u"deep"), nullptr);
    EXPECT_EQ(unknown->firstChild(u"deep")->firstChild(u"deeper")->attribute(u"a"), "1");

    // CDATA content arrives as text and is never parsed as markup.
    EXPECT_EQ(events[3].element.text(), "<not markup>");
    EXPECT_EQ(events[4].kind, Kind::StreamClosed);
    EXPECT_FALSE(parser.hasFailed());
}

TEST(XmlStreamParser, AnySplitOfTheBytesGivesTheSameEvents)
{
    XmlStreamParser whole;
    // The one-shot parse is the reference that every split must reproduce.
    const QString expected = describe(whole.feed(kTranscript));

    // Pieces of 1 split every tag and every multibyte character.
    const std::vector<std::vector<int>> fixedSplits
        = { { 1 }, { 2 }, { 3 }, { 7 }, { 64 }, { 1, 5, 2 } };
    for (const auto& sizes : fixedSplits) {
        XmlStreamParser parser;
        EXPECT_EQ(describe(feedInPieces(parser, kTranscript, sizes)), expected)
            << "piece size " << sizes.front();
    }
    QRandomGenerator random(20240101); // fixed seed: a failure can be replayed
    for (int round = 0; round < 200; ++round) {
        std::vector<int> sizes;
        for (int i = 0; i < 40; ++i)
            sizes.push_back(1 + int(random.bounded(40)));
        XmlStreamParser parser;
        EXPECT_EQ(describe(feedInPieces(parser, kTranscript, sizes)), expected)
            << "round " << round;
    }
}

TEST(XmlStreamParser, DeliversAStanzaAsSoonAsItsEndTagArrives)
{
    XmlStreamParser parser;
    // The header alone yields one StreamOpened event.
    EXPECT_EQ(parser.feed(kHeader).size(), 1u);
    // Nothing follows the end tag: a chat client must not wait for more bytes.
    auto events = parser.feed("<message id='1'><body>hi</body></message>");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].element.childText(u"body"), "hi");
    // A self-closing stanza is complete at once too.
    events = parser.feed("<presence/>");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].element.name(), "presence");
}

TEST(XmlStreamParser, IgnoresTheDeclaredEncodingAndReadsUtf8)
{
    XmlStreamParser parser;
    // The bytes c3 a9 must read as one UTF-8 é. Read as Latin-1, they would be two characters.
    const QByteArray data = "<?xml version='1.0' encoding='ISO-8859-1'?>"
                            "<stream:stream xmlns='jabber:client' "
                            "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>"
                            "<message><body>\xc3\xa9</body></message>";
    const auto events = parser.feed(data);
    ASSERT_EQ(events.size(), 2u) << describe(events).toStdString();
    EXPECT_EQ(events[1].element.childText(u"body"), QString::fromUtf8("é"));
}

TEST(XmlStreamParser, ResetStartsANewStream)
{
    XmlStreamParser parser;
    ASSERT_EQ(firstError(parser.feed(kHeader + "<a></b>")), Error::NotWellFormed);
    // Once failed, the parser ignores input until reset.
    EXPECT_TRUE(parser.feed("<more/>").empty());
    parser.reset();
    EXPECT_FALSE(parser.hasFailed());
    // After reset, a header is needed again before stanzas.
    const auto events = parser.feed(kHeader + "<presence/>");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].element.name(), "presence");
}

struct BadInput
{
    const char* name;
    QByteArray data;
    Error expected;
};

// gtest prints a parameter through this, so a failure shows the case name instead of hundreds of
// kilobytes of data.
void PrintTo(const BadInput& input, std::ostream* out)
{
    *out << input.name;
}

class XmlStreamParserBadInput : public testing::TestWithParam<BadInput>
{
};

TEST_P(XmlStreamParserBadInput, FailsWithTheRightErrorWhateverTheSplit)
{
    const BadInput& input = GetParam();
    // Piece size 0 maps to an empty vector, meaning the whole input at once. Each split must give
    // the same first error and leave the parser failed.
    for (int pieceSize : { 0, 1, 13, 1000 }) {
        XmlStreamParser parser;
        const auto events = feedInPieces(
            parser, input.data, pieceSize ? std::vector<int> { pieceSize } : std::vector<int> {});
        EXPECT_EQ(firstError(events), input.expected) << input.name << " in pieces of " << pieceSize
                                                      << ": " << describe(events).toStdString();
        EXPECT_TRUE(parser.hasFailed());
    }
}

QByteArray nested(int depth)
{
    // For example, nested(2) appends <a><a></a></a>. The stream element is opened by the header,
    // and the depth comes only from the repeated a elements.
    return kHeader + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

// Undeclared entities, DTDs, comments and processing instructions are classed as RestrictedXml,
// apart from plain syntax errors. The size cases show the limit applies to a whole stanza: 20000
// children of 19 bytes each make 380,000 bytes. It also applies before an unfinished start tag
// ends.
INSTANTIATE_TEST_SUITE_P(Table, XmlStreamParserBadInput,
    testing::Values(
        BadInput { "mismatched tags", kHeader + "<message><body></message>", Error::NotWellFormed },
        BadInput { "garbage", kHeader + "<<<>>>", Error::NotWellFormed },
        BadInput { "not XML at all", "HTTP/1.1 400 Bad Request\r\n\r\n", Error::NotWellFormed },
        BadInput { "invalid UTF-8", kHeader + "<message><body>\xff\xfe</body></message>",
            Error::NotWellFormed },
        BadInput { "NUL character reference", kHeader + "<message><body>&#0;</body></message>",
            Error::NotWellFormed },
        BadInput { "undeclared prefix", kHeader + "<x:message/>", Error::NotWellFormed },
        BadInput {
            "duplicate attribute", kHeader + "<message id='1' id='2'/>", Error::NotWellFormed },
        BadInput { "undeclared entity", kHeader + "<message><body>&foo;</body></message>",
            Error::RestrictedXml },
        BadInput { "internal DTD", "<?xml version='1.0'?><!DOCTYPE s [<!ENTITY e 'x'>]><s/>",
            Error::RestrictedXml },
        BadInput { "billion laughs",
            "<?xml version='1.0'?><!DOCTYPE l [<!ENTITY a 'aaaaaaaaaa'>"
            "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]><l>&b;</l>",
            Error::RestrictedXml },
        BadInput { "external entity",
            "<?xml version='1.0'?><!DOCTYPE s SYSTEM 'file:///etc/passwd'><s/>",
            Error::RestrictedXml },
        BadInput { "comment", kHeader + "<!-- hello -->", Error::RestrictedXml },
        BadInput { "processing instruction", kHeader + "<?evil x?>", Error::RestrictedXml },
        BadInput { "huge stanza",
            kHeader + "<message><body>" + QByteArray(300 * 1024, 'x') + "</body></message>",
            Error::StanzaTooLarge },
        BadInput { "huge stanza of many children",
            kHeader + "<message>" + QByteArray("<x a='0123456789'/>").repeated(20000)
                + "</message>",
            Error::StanzaTooLarge },
        BadInput { "huge unfinished start tag",
            kHeader + "<message id='" + QByteArray(300 * 1024, 'x'), Error::StanzaTooLarge },
        BadInput { "deep nesting", nested(100), Error::TooDeep },
        BadInput { "very deep nesting", nested(5000), Error::TooDeep }),
    [](const testing::TestParamInfo<BadInput>& info) {
        // Parameter names may hold only letters, digits and underscores, so "mismatched tags"
        // becomes "mismatched_tags".
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(XmlStreamParser, LimitsAreConfigurable)
{
    XmlStreamParser::Limits limits;
    limits.maxStanzaBytes = 1024;
    limits.maxDepth = 3;
    XmlStreamParser parser(limits);
    // The elements a, b and c stay within a depth of 3. Adding d in the next feed exceeds it.
    auto events = parser.feed(kHeader + "<a><b><c/></b></a>");
    ASSERT_EQ(events.size(), 2u) << describe(events).toStdString();
    EXPECT_EQ(firstError(parser.feed("<a><b><c><d/></c></b></a>")), Error::TooDeep);

    XmlStreamParser small(limits);
    // The small parser's first stanza is 907 bytes, under 1024. The same parser's next stanza is
    // 1107 bytes, over it.
    EXPECT_EQ(firstError(small.feed(kHeader + "<m>" + QByteArray(900, 'y') + "</m>")), Error::None);
    EXPECT_EQ(
        firstError(small.feed("<m>" + QByteArray(1100, 'y') + "</m>")), Error::StanzaTooLarge);
}

TEST(XmlStreamParser, ManySmallStanzasDoNotAddUpToALargeOne)
{
    XmlStreamParser::Limits limits;
    limits.maxStanzaBytes = 2048;
    XmlStreamParser parser(limits);
    ASSERT_EQ(parser.feed(kHeader).size(), 1u);
    // Each stanza is 533 bytes with its trailing space, 106,600 over 200 feeds. That is far above
    // 2048, yet no stanza alone reaches it, so the count must restart per stanza.
    const QByteArray stanza = "<message><body>" + QByteArray(500, 'z') + "</body></message> ";
    size_t stanzas = 0;
    for (int i = 0; i < 200; ++i)
        stanzas += parser.feed(stanza).size();
    EXPECT_EQ(stanzas, 200u);
    EXPECT_FALSE(parser.hasFailed());
}
