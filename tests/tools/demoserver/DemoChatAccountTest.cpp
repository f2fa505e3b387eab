// The admin-shell line that gives a member a chat account: every value quoted, the
// domain and id checked.
#include "tools/demoserver/DemoChatEvents.h"

#include <gtest/gtest.h>

// Each case pairs a text with the double-quoted Lua literal that luaString must give. Quotes and
// backslashes get a backslash, and control characters and 0x7f become three-digit decimal escapes,
// so newline is \010, NUL is \000 and DEL is \127. Every other character passes as it is,
// non-ASCII text and "]]" included.
TEST(DemoChatAccountTest, LuaStringsReadBackAsTheirText)
{
    const struct
    {
        QString text;
        QString quoted;
    } cases[] = {
        { QStringLiteral("plain"), QStringLiteral("\"plain\"") },
        { QString(), QStringLiteral("\"\"") },
        { QStringLiteral("a\"b"), QStringLiteral("\"a\\\"b\"") },
        { QStringLiteral("a\\b"), QStringLiteral("\"a\\\\b\"") },
        { QStringLiteral("x\"); os.execute(\"y"), QStringLiteral("\"x\\\"); os.execute(\\\"y\"") },
        { QStringLiteral("line\nnext\r"), QStringLiteral("\"line\\010next\\013\"") },
        { QStringLiteral("tab\tnul") + QChar(0) + QChar(0x7f),
            QStringLiteral("\"tab\\009nul\\000\\127\"") },
        { QStringLiteral("密码]]"), QStringLiteral("\"密码]]\"") },
    };
    // The streamed text names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(DemoChatEvents::luaString(c.text), c.quoted) << c.text.toStdString();
}

// The line is a ">"-prefixed Lua chunk that calls create_user with the id, password and domain,
// each as a quoted string, and returns the error text when creation fails.
TEST(DemoChatAccountTest, AccountLineQuotesEveryValue)
{
    const QString password = DemoChatEvents::chatPassword(QStringLiteral("newpass"));
    // Pins chatPassword's output for this input, so any change in how it is derived fails here.
    EXPECT_EQ(password, QStringLiteral("e68902d475f36c79d5ef695f80af1b9a"));
    EXPECT_EQ(DemoChatEvents::accountShellLine(QStringLiteral("localhost"), 1101, password),
        QStringLiteral(">local ok, err = require\"core.usermanager\".create_user(\"1101\","
                       " \"e68902d475f36c79d5ef695f80af1b9a\", \"localhost\");"
                       " if not ok then return nil, tostring(err) end; return true, \"set\""));
    // A value that tries to leave its string stays inside it.
    EXPECT_TRUE(
        DemoChatEvents::accountShellLine(QStringLiteral("localhost"), 1101, QStringLiteral("a\"b"))
            .contains(QStringLiteral("\"a\\\"b\"")));
}

// An empty result is the refusal. A domain holding a quote or a space, or an empty domain, is
// refused, as are id 0 and an empty password.
TEST(DemoChatAccountTest, AccountLineRefusesBadDomainsAndIds)
{
    for (const QString& domain : { QStringLiteral("local\"host"), QStringLiteral("a b"),
             QStringLiteral("x\")os.execute(\"y"), QString() })
        EXPECT_TRUE(DemoChatEvents::accountShellLine(domain, 1101, QStringLiteral("pw")).isEmpty())
            << domain.toStdString();
    EXPECT_TRUE(
        DemoChatEvents::accountShellLine(QStringLiteral("localhost"), 0, QStringLiteral("pw"))
            .isEmpty());
    EXPECT_TRUE(
        DemoChatEvents::accountShellLine(QStringLiteral("localhost"), 1101, QString()).isEmpty());
}
