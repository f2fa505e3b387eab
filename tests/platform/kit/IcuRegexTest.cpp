/*
 * Tests IcuRegex matching, searching and replacing. matches needs the whole text to match, while
 * contains accepts any part. findAll returns each match with its start, length and groups, the
 * whole match first. replaceAll substitutes $n group references. An invalid pattern reports an
 * error and matches nothing.
 */
#include "platform/kit/IcuRegex.h"

#include <gtest/gtest.h>

namespace {

TEST(IcuRegexTest, MatchFindAndReplace)
{
    const IcuRegex email(QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}$"));
    ASSERT_TRUE(email.isValid());
    EXPECT_TRUE(email.matches(QStringLiteral("a.b@example.com")));
    EXPECT_FALSE(email.matches(QStringLiteral("a.b@example")));

    const IcuRegex digits(QStringLiteral("(\\d)(\\d*)"));
    EXPECT_TRUE(digits.contains(QStringLiteral("房间 302 号")));
    EXPECT_FALSE(digits.matches(QStringLiteral("房间 302 号")));

    const QList<IcuRegex::Match> found = digits.findAll(QStringLiteral("a1 b22 c333"));
    ASSERT_EQ(found.size(), 3);
    // In "a1 b22 c333" the second match, 22, starts at index 4.
    EXPECT_EQ(found.at(1).start, 4);
    EXPECT_EQ(found.at(1).length, 2);
    EXPECT_EQ(found.at(2).groups, (QStringList { "333", "3", "33" }));

    // $1 is only the first digit, so 22 becomes <2>.
    EXPECT_EQ(digits.replaceAll(QStringLiteral("a1 b22"), QStringLiteral("<$1>")),
        QStringLiteral("a<1> b<2>"));
}

TEST(IcuRegexTest, PositionsAreQStringIndexes)
{
    // An emoji is two UTF-16 units; the match after it starts at index 3.
    const IcuRegex word(QStringLiteral("x+"));
    const QList<IcuRegex::Match> found = word.findAll(QString::fromUtf16(u"a\U0001F604xx"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).start, 3);
    EXPECT_EQ(found.at(0).length, 2);
}

TEST(IcuRegexTest, FlagsAndEmptyMatches)
{
    const IcuRegex insensitive(QStringLiteral("abc"), IcuRegex::CaseInsensitive);
    EXPECT_TRUE(insensitive.matches(QStringLiteral("ABC")));
    const IcuRegex lines(QStringLiteral("^b$"), IcuRegex::MultiLine);
    EXPECT_TRUE(lines.contains(QStringLiteral("a\nb\nc")));
    // Empty matches advance, so the loop ends.
    EXPECT_EQ(IcuRegex(QStringLiteral("x*")).findAll(QStringLiteral("abc")).size(), 4);
}

TEST(IcuRegexTest, AnInvalidPatternMatchesNothing)
{
    const IcuRegex broken(QStringLiteral("(unclosed"));
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.errorText().isEmpty());
    EXPECT_FALSE(broken.matches(QStringLiteral("(unclosed")));
    EXPECT_FALSE(broken.contains(QStringLiteral("x")));
    EXPECT_TRUE(broken.findAll(QStringLiteral("x")).isEmpty());
    // replaceAll returns the input unchanged.
    EXPECT_EQ(
        broken.replaceAll(QStringLiteral("keep"), QStringLiteral("y")), QStringLiteral("keep"));
}

} // namespace
