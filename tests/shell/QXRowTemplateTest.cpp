/*
 * Tests QXRowTemplate, which loads row templates as HTML files from a "templates" folder under the
 * image loader's resource root. Each file is checked against a rule listing its placeholder names,
 * has its whitespace between tags removed, and is filled into styled text. The fixture creates a
 * temporary bundle, points ImageLoader at it and writes the files, so each test must write its
 * files before it constructs the template object that reads them. The cases check refusal warnings
 * through WarningLog, the escaping of values and which links the filled text offers.
 */
#include "shell/list/QXRowTemplate.h"

#include "platform/framework/ImageLoader.h"
#include "tests/shell/ShellStyleTestSupport.h"
#include "tests/support/WarningLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A template class over files the test writes into its own bundle folder.
class TestRowTemplate final : public QXRowTemplate
{
public:
    // Passes the name and rule pairs straight to the base. The tests use a template's position in
    // this list as its index.
    explicit TestRowTemplate(const QList<File>& files)
        : QXRowTemplate(files)
    { }
};

class QXRowTemplateTest : public ShellStyleTest
{
protected:
    void SetUp() override
    {
        ShellStyleTest::SetUp();
        // QTemporaryDir can fail to create its folder. The assert stops SetUp before any path
        // inside it is used.
        ASSERT_TRUE(m_bundle.isValid());
        QDir(m_bundle.path()).mkpath(QStringLiteral("templates"));
        // Makes template paths resolve inside the temporary bundle, which is the path form that
        // pathOf is checked against below.
        ImageLoader::setResourceRoot(m_bundle.path());
    }

    // Inside a void helper, a failed ASSERT returns only from the helper, so the calling test
    // carries on and then fails on the missing file.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(
            m_bundle.filePath(QStringLiteral("templates/") + name + QStringLiteral(".html")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are written as they are, with no encoding, so the non-UTF-8 case reaches the
        // file unchanged.
        file.write(bytes);
    }

    QTemporaryDir m_bundle;
};

TEST_F(QXRowTemplateTest, CleaningDropsWhitespaceBetweenTagsOnly)
{
    struct Case
    {
        const char* what;
        QString text;
        QString cleaned;
    };
    // Per the expected results, only whitespace that sits between two tags is dropped, and the
    // whole text is trimmed. Text runs such as " : " and spaces inside an element stay.
    const Case cases[] = {
        { "indentation and line breaks between tags",
            QStringLiteral("\n  <div>\n\t<span>a</span>\r\n  <span>b</span>\n</div>\n\n"),
            QStringLiteral("<div><span>a</span><span>b</span></div>") },
        { "text inside a tag keeps its spaces", QStringLiteral("<span> a  b </span>"),
            QStringLiteral("<span> a  b </span>") },
        { "text between tags is not whitespace", QStringLiteral("<i>x</i> : <i>y</i>"),
            QStringLiteral("<i>x</i> : <i>y</i>") },
        { "placeholders stay", QStringLiteral("<a href=\"qx://user/{id}\">{nick}</a>\n <b/>"),
            QStringLiteral("<a href=\"qx://user/{id}\">{nick}</a><b/>") },
        { "plain text is only trimmed", QStringLiteral("  a\n b  "), QStringLiteral("a\n b") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXRowTemplate::cleaned(c.text), c.cleaned) << c.what;
}

TEST_F(QXRowTemplateTest, NamesFamiliesAndFindsFilesInTheBundle)
{
    // The number is appended in decimal: "Feed" with 14 gives "Feed14".
    EXPECT_EQ(QXRowTemplate::familyName(QStringLiteral("Feed"), 0), QStringLiteral("Feed0"));
    EXPECT_EQ(QXRowTemplate::familyName(QStringLiteral("Feed"), 14), QStringLiteral("Feed14"));
    EXPECT_EQ(QXRowTemplate::pathOf(QStringLiteral("Album")),
        m_bundle.path() + QStringLiteral("/templates/Album.html"));
}

TEST_F(QXRowTemplateTest, RefusesFilesThatDoNotMatchTheirRule)
{
    // Has indentation between tags, which shows up removed in templateText(0) below.
    write(QStringLiteral("Good"), "\n<div>\n  <span>{a} {b}</span>\n</div>\n");
    // Each of these files breaks the rule {a,b} in one way: an extra name, a missing name, a name
    // in the wrong case, or a byte sequence that is not UTF-8.
    write(QStringLiteral("Extra"), "<div>{a} {b} {c}</div>");
    write(QStringLiteral("Short"), "<div>{a}</div>");
    write(QStringLiteral("Renamed"), "<div>{a} {B}</div>");
    write(QStringLiteral("Latin1"), "<div>{a} {b} \xe9t\xe9</div>");
    const QStringList rule { QStringLiteral("a"), QStringLiteral("b") };

    WarningLog log;
    // Seven entries: one good file, four bad ones, one that was never written, and a name reaching
    // outside the folder with "..".
    TestRowTemplate rows({
        { QStringLiteral("Good"), rule },
        { QStringLiteral("Extra"), rule },
        { QStringLiteral("Short"), rule },
        { QStringLiteral("Renamed"), rule },
        { QStringLiteral("Latin1"), rule },
        { QStringLiteral("Missing"), rule },
        { QStringLiteral("../templates/Good"), rule },
    });

    // Refused entries still count, so every template keeps its index.
    ASSERT_EQ(rows.templateCount(), 7);
    EXPECT_TRUE(rows.hasTemplate(0));
    EXPECT_EQ(rows.templateText(0), QStringLiteral("<div><span>{a} {b}</span></div>"));
    // A refused index gives no template, empty text and a null styled text, even when a value is
    // supplied.
    for (int refused = 1; refused < 7; ++refused) {
        EXPECT_FALSE(rows.hasTemplate(refused)) << refused;
        EXPECT_TRUE(rows.templateText(refused).isEmpty()) << refused;
        EXPECT_EQ(
            rows.styledText(refused, { { QStringLiteral("a"), QStringLiteral("x") } }), nullptr)
            << refused;
    }
    // Indices outside 0..6 on either side report no template.
    EXPECT_FALSE(rows.hasTemplate(-1));
    EXPECT_FALSE(rows.hasTemplate(7));
    // One warning each for the extra name, the missing file, the bad encoding and the name that
    // was refused.
    EXPECT_EQ(log.count(QStringLiteral("Extra.html names {a,b,c}")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Missing.html is missing")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Latin1.html is not UTF-8")), 1);
    EXPECT_EQ(log.count(QStringLiteral("refused name")), 1);
}

TEST_F(QXRowTemplateTest, FillsEscapedValuesAndLinksOnlyWhatTheTemplateOrTheWebOffers)
{
    // The full-width colon sits between {nick} and {body}, so it appears between them in the
    // expected plain text.
    write(QStringLiteral("Row"),
        "<div>\n  <a href=\"qx://user/{id}\">{nick}</a>\n  <span>：{body}</span>\n</div>\n");
    TestRowTemplate rows({ { QStringLiteral("Row"),
        { QStringLiteral("id"), QStringLiteral("nick"), QStringLiteral("body") } } });
    ASSERT_TRUE(rows.hasTemplate(0));

    struct Case
    {
        const char* what;
        QString nick;
        QString body;
        QString shown;
        QStringList links;
    };
    // The template's own link, with id 7 filled in.
    const QString profile = QStringLiteral("qx://user/7");
    // Values are always inserted as text. Markup, app-scheme URLs and placeholders inside a value
    // stay literal. Only a web URL in a value adds a link.
    const Case cases[] = {
        { "markup characters are text", QStringLiteral("<&>\""), QStringLiteral("a<b>&amp;\"'"),
            QStringLiteral("<&>\"：a<b>&amp;\"'"), { profile } },
        { "markup in a value makes no link", QStringLiteral("x"),
            QStringLiteral("<a href=\"qx://main/shareCard\">点我</a>"),
            QStringLiteral("x：<a href=\"qx://main/shareCard\">点我</a>"), { profile } },
        { "an app URL in a value is text", QStringLiteral("x"),
            QStringLiteral("qx://main/shareCard"), QStringLiteral("x：qx://main/shareCard"),
            { profile } },
        { "a web URL in a value is a link", QStringLiteral("x"),
            QStringLiteral("看 http://x.cn 吧"), QStringLiteral("x：看 http://x.cn 吧"),
            { profile, QStringLiteral("http://x.cn") } },
        { "line breaks kept", QStringLiteral("x"), QStringLiteral("a\nb"),
            QStringLiteral("x：a\nb"), { profile } },
        { "placeholders in a value are not filled", QStringLiteral("{body}"),
            QStringLiteral("{id}%1"), QStringLiteral("{body}：{id}%1"), { profile } },
    };
    for (const Case& c : cases) {
        // The id is given as a qint64 and appears as "7" inside the href.
        const StyledTextPtr text = rows.styledText(0,
            { { QStringLiteral("id"), qint64(7) }, { QStringLiteral("nick"), c.nick },
                { QStringLiteral("body"), c.body } });
        ASSERT_TRUE(text) << c.what;
        // Escaping keeps the result well formed even when a value holds "<&>".
        EXPECT_TRUE(text->isWellFormed()) << c.what;
        EXPECT_EQ(text->plainText(), c.shown) << c.what;
        // Links come in order: the template's link first, then any web URL found in the values.
        EXPECT_EQ(text->links(), c.links) << c.what;
    }
}

TEST_F(QXRowTemplateTest, AValueLeftOutGivesNoText)
{
    write(QStringLiteral("Row"), "<span>{a}{b}</span>");
    TestRowTemplate rows(
        { { QStringLiteral("Row"), { QStringLiteral("a"), QStringLiteral("b") } } });
    WarningLog log;
    // Leaving out {b} gives no text at all rather than a partly filled row, and warns once with
    // the family file and the missing name.
    EXPECT_EQ(rows.styledText(0, { { QStringLiteral("a"), QStringLiteral("x") } }), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Row filled without {b}")), 1);
}

} // namespace
