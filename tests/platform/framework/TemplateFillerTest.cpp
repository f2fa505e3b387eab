#include "platform/framework/styledtext/TemplateFiller.h"

#include "FrameworkTestSupport.h"
#include "platform/framework/styledtext/StyledText.h"

namespace {

using TemplateFillerTest = FrameworkTest;

const QString kRow = QStringLiteral(
    "<div><a href=\"qx://user/{id}\">{nick}</a><span class=\"listContent\">{body}</span></div>");

struct HostileCase
{
    const char* what;
    QString nick;
    QString body;
};

// Whatever a member types, the filled row parses and shows exactly what was typed.
TEST_F(TemplateFillerTest, HostileValuesAreShownAsTyped)
{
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
        const auto filled = filler.fill({ { QStringLiteral("id"), qint64(7) },
            { QStringLiteral("nick"), c.nick }, { QStringLiteral("body"), c.body } });
        EXPECT_TRUE(filled.missing.isEmpty());
        const StyledTextPtr text = StyledText::fromXhtml(filled.text);
        EXPECT_TRUE(text->isWellFormed()) << filled.text.toStdString();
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
    const TemplateFiller filler(QStringLiteral("{a}-{b}-{a} {not a name} {} {x {9}"));
    EXPECT_EQ(filler.placeholders(), (QStringList { "a", "b", "9" }));
    EXPECT_TRUE(filler.namesExactly({ "9", "b", "a" }));
    EXPECT_FALSE(filler.namesExactly({ "a", "b" }));

    const auto filled
        = filler.fill({ { "a", qint64(9007199254740993) }, { "b", QStringLiteral("{a}") } });
    EXPECT_EQ(
        filled.text, QStringLiteral("9007199254740993-{a}-9007199254740993 {not a name} {} {x "));
    EXPECT_EQ(filled.missing, QStringList { "9" });
}

TEST_F(TemplateFillerTest, EscapesForTextAndAttributes)
{
    EXPECT_EQ(TemplateFiller::escape(QStringLiteral("<a href=\"x\">'&'</a>")),
        QStringLiteral("&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;"));
    // Control characters XML forbids would spoil the row: they are dropped.
    EXPECT_EQ(TemplateFiller::escape(QStringLiteral("a\x01\x1f"
                                                    "b\tc\n")),
        QStringLiteral("ab\tc\n"));
    const auto filled = TemplateFiller(QStringLiteral("<span title=\"{t}\">{t}</span>"))
                            .fill({ { "t", QStringLiteral("a\x02\"b") } });
    EXPECT_TRUE(StyledText::fromXhtml(filled.text)->isWellFormed());
}

} // namespace
