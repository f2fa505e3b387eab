/*
 * Checks Jid parsing and formatting with a table of address strings. fromString splits text into
 * node, domain and resource and prepares each part, so the parts compare in their folded form; a
 * refused input gives an invalid Jid whose text is empty. Every accepted case must parse back to
 * an equal Jid from its own formatted text. A second test builds addresses from parts and checks
 * the bare and full forms, swapping the resource, and hashing.
 */
#include "platform/xmpp/Jid.h"

#include <gtest/gtest.h>

namespace {

struct JidCase
{
    QString input;
    bool valid;
    // Parts default to empty, so refused cases list only the input and the verdict.
    QString node = {};
    QString domain = {};
    QString resource = {};
};

} // namespace

TEST(Jid, ParsesAndPreparesEachPart)
{
    // A 1023-character node is accepted and a 1024-character one refused, which pins the length
    // limit between them.
    const QString longNode(1023, u'n');
    const QString tooLongNode(1024, u'n');
    const JidCase cases[] = {
        { "1001@localhost/iPhoneClient", true, "1001", "localhost", "iPhoneClient" },
        { "user@example.com", true, "user", "example.com", "" },
        { "example.com", true, "", "example.com", "" },
        { "example.com/res", true, "", "example.com", "res" },
        // nodeprep and nameprep fold case; resourceprep keeps it.
        { "User@Example.COM/Res", true, "user", "example.com", "Res" },
        { QString::fromUtf8("Müller@Exämple.com"), true, QString::fromUtf8("müller"),
            QString::fromUtf8("exämple.com"), "" },
        { QString::fromUtf8("\uFB00@x.org"), true, "ff", "x.org", "" }, // compatibility mapping
        // The resource is everything after the first '/'.
        { "u@d/a/b@c", true, "u", "d", "a/b@c" },
        { "example.com.", true, "", "example.com", "" },
        { "u@127.0.0.1", true, "u", "127.0.0.1", "" },
        { "u@[::1]/r", true, "u", "[::1]", "r" },
        { longNode + "@d", true, longNode, "d", "" },
        // Refused.
        { "", false },
        { "@example.com", false },
        { "user@", false },
        { "user@example.com/", false },
        { "/res", false },
        { "a@b@c", false },
        { "a\"b@example.com", false },
        { "a:b@example.com", false },
        { "a<b@example.com", false },
        { "a b@example.com", false },
        { "u@exa mple.com", false },
        { "u@exa_mple.com", false },
        { "u@a..b", false },
        { "u@[::1", false },
        { QStringLiteral("u@d/r") + QChar(0x0007), false }, // control character
        { QStringLiteral("u") + QChar(u'\0') + QStringLiteral("@d"), false },
        { tooLongNode + "@d", false },
    };
    for (const JidCase& c : cases) {
        const Jid jid = Jid::fromString(c.input);
        EXPECT_EQ(jid.isValid(), c.valid) << c.input.toStdString();
        if (!c.valid) {
            // A refused input formats to empty text.
            EXPECT_TRUE(jid.toString().isEmpty());
            continue;
        }
        EXPECT_EQ(jid.node(), c.node) << c.input.toStdString();
        EXPECT_EQ(jid.domain(), c.domain) << c.input.toStdString();
        EXPECT_EQ(jid.resource(), c.resource) << c.input.toStdString();
        // The formatted address parses back to itself.
        EXPECT_EQ(Jid::fromString(jid.toString()), jid) << c.input.toStdString();
    }
}

TEST(Jid, FormatsBareAndFullForms)
{
    const Jid full = Jid::fromParts(
        QStringLiteral("1001"), QStringLiteral("localhost"), QStringLiteral("iPhoneClient"));
    EXPECT_EQ(full.toString(), "1001@localhost/iPhoneClient");
    EXPECT_EQ(full.bareString(), "1001@localhost");
    EXPECT_TRUE(full.bare().isBare());
    // Removing the resource and adding the same one back gives an equal Jid.
    EXPECT_EQ(full.bare().withResource(QStringLiteral("iPhoneClient")), full);
    // A node containing '@' is refused when building from parts too.
    EXPECT_FALSE(Jid::fromParts(QStringLiteral("a@b"), QStringLiteral("d")).isValid());
    // A default Jid stays invalid when a resource is added.
    EXPECT_FALSE(Jid().withResource(QStringLiteral("r")).isValid());
    // The two inputs differ only in case within folded parts, so they hash equal.
    EXPECT_EQ(qHash(Jid::fromString(QStringLiteral("A@B/c"))),
        qHash(Jid::fromString(QStringLiteral("a@b/c"))));
}
