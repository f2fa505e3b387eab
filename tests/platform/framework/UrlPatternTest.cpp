#include "platform/framework/UrlPattern.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

struct ParseCase
{
    const char* text;
    bool valid;
    const char* parameter; // expected parameter name, "" for none
};

class UrlPatternParseTest : public ::testing::TestWithParam<ParseCase>
{
};

// Parameterised over ParseCase: parse() must accept exactly the valid texts, and for those return
// the parameter name, or an empty string when there is none.
TEST_P(UrlPatternParseTest, AcceptsWellFormedPatternsOnly)
{
    const ParseCase& c = GetParam();
    const std::optional<UrlPattern> pattern = UrlPattern::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(pattern.has_value(), c.valid) << c.text;
    if (pattern) {
        EXPECT_EQ(pattern->parameterName(), QString::fromUtf8(c.parameter));
    }
}

// "@me_fast" shows that '@' and '_' are allowed in a literal segment. "(x:" is unclosed and "()"
// has no name, so both are rejected.
INSTANTIATE_TEST_SUITE_P(Patterns, UrlPatternParseTest,
    ::testing::Values(ParseCase { "*", true, "" }, ParseCase { "qx://main", true, "" },
        ParseCase { "qx://user/(initWithUserId:)/friends/list", true, "initWithUserId:" },
        ParseCase { "qx://message/@me_fast", true, "" },
        ParseCase { "qx:/main", false, "" }, // no "://"
        ParseCase { "://main", false, "" }, // no scheme
        ParseCase { "1x://main", false, "" }, // a scheme starts with a letter
        ParseCase { "qx://", false, "" }, // nothing after the scheme
        ParseCase { "qx://a//b", false, "" }, // empty segment
        ParseCase { "qx://a/", false, "" }, // trailing empty segment
        ParseCase { "qx://a/(x:)/(y:)", false, "" }, // two parameters
        ParseCase { "qx://a/(x:", false, "" }, ParseCase { "qx://a/()", false, "" }));

struct MatchCase
{
    const char* name;
    const char* pattern;
    const char* url;
    bool matches;
    qint64 argument;
    const char* key;
};

class UrlPatternMatchTest : public ::testing::TestWithParam<MatchCase>
{
};

// Each case parses the pattern and splits the URL, and both must succeed. Only match() is expected
// to fail. For a pattern without a parameter the expected argument is 0, and hasArgument must
// agree with hasParameter().
TEST_P(UrlPatternMatchTest, MatchesDigitsOnlyParametersAndLiteralSegments)
{
    const MatchCase& c = GetParam();
    const std::optional<UrlPattern> pattern = UrlPattern::parse(QString::fromUtf8(c.pattern));
    ASSERT_TRUE(pattern);
    const std::optional<UrlPattern::UrlParts> parts = UrlPattern::split(QString::fromUtf8(c.url));
    ASSERT_TRUE(parts) << c.url;
    const std::optional<UrlPattern::Match> match = pattern->match(*parts);
    ASSERT_EQ(match.has_value(), c.matches) << c.url;
    if (!match)
        return;
    EXPECT_EQ(match->argument, c.argument);
    EXPECT_EQ(match->hasArgument, pattern->hasParameter());
    EXPECT_EQ(match->key, QString::fromUtf8(c.key));
}

constexpr const char* kUser = "qx://user/(initWithUserId:)";

// The case name becomes the test name through the lambda below, so each name is a plain
// identifier.
INSTANTIATE_TEST_SUITE_P(Urls, UrlPatternMatchTest,
    ::testing::Values(MatchCase { "Number", kUser, "qx://user/42", true, 42, "qx://user/42" },
        MatchCase { "Zero", kUser, "qx://user/0", true, 0, "qx://user/0" },
        MatchCase { "LeadingZeros", kUser, "qx://user/007", true, 7, "qx://user/7" },
        MatchCase { "Largest", kUser, "qx://user/9223372036854775807", true,
            std::numeric_limits<qint64>::max(), "qx://user/9223372036854775807" },
        MatchCase { "Overflow", kUser, "qx://user/9223372036854775808", false, 0, "" },
        MatchCase { "LongOverflow", kUser, "qx://user/123456789012345678901", false, 0, "" },
        MatchCase { "Letters", kUser, "qx://user/abc", false, 0, "" },
        MatchCase { "DigitsThenLetters", kUser, "qx://user/12ab", false, 0, "" },
        MatchCase { "Negative", kUser, "qx://user/-1", false, 0, "" },
        MatchCase { "Plus", kUser, "qx://user/+1", false, 0, "" },
        MatchCase { "Blank", kUser, "qx://user/%201", false, 0, "" },
        MatchCase { "Empty", kUser, "qx://user/", false, 0, "" },
        MatchCase { "TooLong", kUser, "qx://user/42/friends", false, 0, "" },
        MatchCase {
            "QueryAndFragmentIgnored", kUser, "qx://user/42?x=1#top", true, 42, "qx://user/42" },
        MatchCase { "TrailingSlash", kUser, "qx://user/42/", true, 42, "qx://user/42" },
        MatchCase { "SchemeInAnyCase", kUser, "QX://user/42", true, 42, "qx://user/42" },
        MatchCase { "PathIsCaseSensitive", kUser, "qx://USER/42", false, 0, "" },
        MatchCase { "PercentEncodedDigits", kUser, "qx://user/4%32", true, 42, "qx://user/42" },
        MatchCase {
            "EncodedAt", "qx://message/@me", "qx://message/%40me", true, 0, "qx://message/@me" },
        MatchCase { "OtherScheme", "qx://main", "http://main", false, 0, "" },
        MatchCase { "FallbackTakesAll", "*", "http://example.org/a/b?q", true, 0,
            "http://example.org/a/b" }),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// At the first segment where two patterns differ, the one with a literal wins. In the second pair,
// "c" meets "(x:)" at the second segment, so the pattern whose parameter comes later is the more
// specific one.
TEST(UrlPatternTest, LiteralSegmentBeatsParameterAtTheFirstDifference)
{
    const auto me = *UrlPattern::parse(QStringLiteral("qx://user/me"));
    const auto user = *UrlPattern::parse(QStringLiteral("qx://user/(initWithUserId:)"));
    const auto fallback = *UrlPattern::parse(QStringLiteral("*"));
    EXPECT_TRUE(me.isMoreSpecificThan(user));
    EXPECT_FALSE(user.isMoreSpecificThan(me));
    EXPECT_TRUE(user.isMoreSpecificThan(fallback));
    EXPECT_FALSE(fallback.isMoreSpecificThan(user));

    const auto early = *UrlPattern::parse(QStringLiteral("qx://a/(x:)/b"));
    const auto late = *UrlPattern::parse(QStringLiteral("qx://a/c/(y:)"));
    EXPECT_TRUE(late.isMoreSpecificThan(early));
    EXPECT_FALSE(early.isMoreSpecificThan(late));
}

// Patterns differing only in parameter name have the same shape, and neither is more specific.
// That is the case where two routes would compete for the same URLs.
TEST(UrlPatternTest, SameShapeIgnoresTheParameterName)
{
    const auto id = *UrlPattern::parse(QStringLiteral("qx://activity/(initWithActivityId:)"));
    const auto type = *UrlPattern::parse(QStringLiteral("qx://activity/(initWithActivityType:)"));
    const auto list = *UrlPattern::parse(QStringLiteral("qx://activityList/(initWithType:)"));
    EXPECT_TRUE(id.hasSameShape(type));
    EXPECT_FALSE(id.hasSameShape(list));
    EXPECT_FALSE(id.isMoreSpecificThan(type));
}

TEST(UrlPatternTest, SplitNeedsAScheme)
{
    EXPECT_FALSE(UrlPattern::split(QStringLiteral("user/42")));
    EXPECT_FALSE(UrlPattern::split(QString()));
    // split() takes a scheme with no "//" part, even though parse() rejects a pattern without
    // "://".
    const auto mail = UrlPattern::split(QStringLiteral("mailto:someone@example.org"));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme, QStringLiteral("mailto"));
}

} // namespace
