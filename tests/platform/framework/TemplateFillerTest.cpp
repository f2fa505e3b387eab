/*
 * Tests TemplateFiller, which fills named {placeholders} in an XHTML-like template in one pass;
 * StyledText then parses the result to check it. Text values are escaped and wrapped in bidi
 * isolate marks, and integer values go in as plain digits. Values inside attribute quotes are
 * escaped but left unwrapped. A name with no value becomes empty text and is listed in `missing`.
 * The last test renders rows with and without the isolate marks and compares the pixels, to show
 * the marks add nothing visible.
 */
#include "platform/framework/styledtext/TemplateFiller.h"

#include "FrameworkTestSupport.h"
#include "platform/framework/styledtext/StyledText.h"
#include "platform/kit/BidiIsolation.h"

namespace {

using TemplateFillerTest = FrameworkTest;

const QString kRow = QStringLiteral(
    "<div><a href=\"qx://user/{id}\">{nick}</a><span class=\"listContent\">{body}</span></div>");

// One awkward input pair; `what` names the case in SCOPED_TRACE output.
struct HostileCase
{
    const char* what;
    QString nick;
    QString body;
};

// Whatever a member types, the filled row parses and shows exactly what was typed.
TEST_F(TemplateFillerTest, HostileValuesAreShownAsTyped)
{
    // Each case aims at a different layer: printf or QString::arg markers, placeholders inside
    // values (which a second pass would expand), raw markup, quotes that close the attribute, text
    // that is already an entity, and newlines with a character outside the BMP.
    const QList<HostileCase> cases {
        { "positional marker", QStringLiteral("%2%1%n"), QStringLiteral("%@ %d %s") },
        { "placeholder in a value", QStringLiteral("{body}"), QStringLiteral("{nick}{id}") },
        { "markup", QStringLiteral("<b>小明</b>"), QStringLiteral("<script>alert(1)</script>") },
        { "link injection", QStringLiteral("\"><a href=\"qx://logout\">x</a>"),
            QStringLiteral("</span><img src=\"bundle://swatch.png\"/>") },
        { "entities", QStringLiteral("&amp;&lt;"), QStringLiteral("Tom & Jerry's") },
        { "newlines and emoji", QStringLiteral("a\nb"), QStringLiteral("\U0001F604 ok") },
    };
    const TemplateFiller filler(kRow);
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // id is a qint64 while nick and body are strings, so one call covers both value kinds.
        // Every template name gets a value, so `missing` must stay empty.
        const auto filled = filler.fill({ { QStringLiteral("id"), qint64(7) },
            { QStringLiteral("nick"), c.nick }, { QStringLiteral("body"), c.body } });
        EXPECT_TRUE(filled.missing.isEmpty());
        const StyledTextPtr text = StyledText::fromXhtml(filled.text);
        EXPECT_TRUE(text->isWellFormed()) << filled.text.toStdString();
        // The plain text equals nick + body with no extra characters, so the isolate marks that
        // wrap text values do not reach plainText(), and escaped entities come back as the typed
        // characters.
        EXPECT_EQ(text->plainText(), c.nick + c.body);
        EXPECT_EQ(text->links(), QStringList { QStringLiteral("qx://user/7") });
        EXPECT_TRUE(text->imageSources().isEmpty());
    }

    // A web address typed in a body is a link to that address, nothing more.
    const auto filled = filler.fill({ { QStringLiteral("id"), qint64(7) },
        { QStringLiteral("nick"), QStringLiteral("小明") },
        { QStringLiteral("body"), QStringLiteral("见 http://example.com/\"><img src=\"x\"/>") } });
    const StyledTextPtr text = StyledText::fromXhtml(filled.text);
    EXPECT_EQ(text->links(),
        (QStringList { QStringLiteral("qx://user/7"), QStringLiteral("http://example.com/") }));
    EXPECT_TRUE(text->imageSources().isEmpty());
}

TEST_F(TemplateFillerTest, FillsInOnePassWithTypedValues)
{
    // "{not a name}" (it has a space), "{}" and the unclosed "{x " are not placeholders.
    // placeholders() lists each valid name once, in order of first appearance, so "a" shows up
    // once although it is used twice. namesExactly() compares as a set: order does not matter, but
    // a missing name fails.
    const TemplateFiller filler(QStringLiteral("{a}-{b}-{a} {not a name} {} {x {9}"));
    EXPECT_EQ(filler.placeholders(), (QStringList { "a", "b", "9" }));
    EXPECT_TRUE(filler.namesExactly({ "9", "b", "a" }));
    EXPECT_FALSE(filler.namesExactly({ "a", "b" }));

    const auto filled
        = filler.fill({ { "a", qint64(9007199254740993) }, { "b", QStringLiteral("{a}") } });
    // The value of b is "{a}", and it stays literal inside its isolates because filling is one
    // pass. "{9}" has no value, so it turns into nothing and the text ends "{x ".
    EXPECT_EQ(filled.text,
        QStringLiteral("9007199254740993-\u2068{a}\u2069-9007199254740993 {not a name} {} {x "));
    EXPECT_EQ(filled.missing, QStringList { "9" });
}

TEST_F(TemplateFillerTest, EscapesForTextAndAttributes)
{
    // &, <, >, " and ' all become entities, so one escape works both in element text and in
    // double-quoted attributes. The next check's literal is split after \x1f because the following
    // 'b' would otherwise continue the hex escape.
    EXPECT_EQ(TemplateFiller::escape(QStringLiteral("<a href=\"x\">'&'</a>")),
        QStringLiteral("&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"));
    // Control characters XML forbids would spoil the row: they are dropped.
    EXPECT_EQ(TemplateFiller::escape(QStringLiteral("a\x01\x1f"
                                                    "b\tc\n")),
        QStringLiteral("ab\tc\n"));
    // The same value goes into an attribute and into text. It holds a forbidden control character
    // and a double quote, and the row must still parse.
    const auto filled = TemplateFiller(QStringLiteral("<span title=\"{t}\">{t}</span>"))
                            .fill({ { "t", QStringLiteral("a\x02\"b") } });
    EXPECT_TRUE(StyledText::fromXhtml(filled.text)->isWellFormed());
}

// A text value is its own bidi run, so nothing in it turns the template's words
// around; a value inside a tag (a URL) goes in as it is. The marks draw nothing.
TEST_F(TemplateFillerTest, TextValuesAreIsolatedAttributeValuesAreNot)
{
    const TemplateFiller filler(QStringLiteral(
        "<div><img src=\"{src}\" width=\"9\" height=\"9\"/><a href=\"{url}\">{nick}</a>"
        "<span> 发表了心情</span></div><div>{body}</div>"));
    const QString src = QStringLiteral("http://media.test/a.jpg");
    const QString url = QStringLiteral("qx://user/7");
    const auto filled = filler.fill({ { QStringLiteral("src"), src },
        { QStringLiteral("url"), url }, { QStringLiteral("nick"), QStringLiteral("\u202E小明") },
        { QStringLiteral("body"), QStringLiteral("见 http://example.com/a") } });
    // U+2068 and U+2069 surround the value as one isolate. The filler also inserts U+202C before
    // the closing mark, which ends the right-to-left override U+202E that the nick opened, so the
    // override cannot spill past the isolate.
    EXPECT_TRUE(filled.text.contains(QStringLiteral(">\u2068\u202E小明\u202C\u2069</a>")))
        << filled.text.toStdString();
    const StyledTextPtr text = StyledText::fromXhtml(filled.text);
    EXPECT_EQ(text->imageSources(), QStringList { src });
    EXPECT_EQ(text->links(), (QStringList { url, QStringLiteral("http://example.com/a") }));
    // U+FFFC stands in for the image in plain text. The nick keeps its override and its added
    // terminator, but the isolate marks do not appear.
    EXPECT_EQ(text->plainText(),
        QStringLiteral("\uFFFC\u202E小明\u202C 发表了心情\n见 http://example.com/a"));

    for (const QString& nick : { QStringLiteral("小明"), QStringLiteral("Tom Lee") }) {
        SCOPED_TRACE(nick.toStdString());
        const auto plainFilled = filler.fill({ { QStringLiteral("src"), src },
            { QStringLiteral("url"), url }, { QStringLiteral("nick"), nick },
            { QStringLiteral("body"), QStringLiteral("开心 ok") } });
        // Lays the markup out at a width of 300 and paints it onto a white image, so the two
        // renderings can be compared pixel for pixel.
        const auto draw = [](const QString& markup) {
            const StyledTextPtr styled = StyledText::fromXhtml(markup);
            styled->layout(300);
            return paintedImage(
                styled->size().toSize(), [&](QPainter& painter) { styled->draw(painter); }, 1,
                Qt::white);
        };
        const QImage isolated = draw(plainFilled.text);
        EXPECT_FALSE(isolated.isNull());
        // The isolates must be invisible: removing them with BidiIsolation::withoutIsolates must
        // give an identical picture, for CJK and Latin nicks alike.
        EXPECT_TRUE(isolated == draw(BidiIsolation::withoutIsolates(plainFilled.text)));
    }
}

} // namespace
