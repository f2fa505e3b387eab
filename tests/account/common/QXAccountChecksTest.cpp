/*
 * Table tests for the QXAccountChecks validators. Each case pairs a UTF-8 input with the expected
 * verdict, and the text is streamed on failure so the failing entry is named.
 */
#include "account/common/QXAccountChecks.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* text;
    bool valid;
};

TEST(QXAccountChecks, EmailFollowsTheServersPattern)
{
    const Case cases[] = {
        { "demo@duv.local", true },
        { "a.b-c+d@mail.example.cn", true },
        { "名字@例子.中国", true }, // ICU's \w covers every script
        { "demo@duv", false }, // no dot after the at sign
        { "demo@@duv.local", false },
        { " demo@duv.local", false }, // callers trim first
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXAccountChecks::isEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
}

// Exactly eleven digits starting with 1 pass. Ten or twelve digits fail, a leading 2 fails, and an
// eleven-digit run buried in letters fails, so the whole string must match.
TEST(QXAccountChecks, MobileIsElevenDigitsFromOne)
{
    const Case cases[] = {
        { "13812345678", true },
        { "17012345678", true },
        { "1381234567", false },
        { "138123456789", false },
        { "abc15912345678xyz", false },
        { "23812345678", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXAccountChecks::isMobile(QString::fromUtf8(c.text)), c.valid) << c.text;
}

// Letters of any script and digits pass, with underscores or dots but not both in one name. Spaces
// and hyphens fail.
TEST(QXAccountChecks, NicknameTakesUnderscoresOrDotsNotBoth)
{
    const Case cases[] = {
        { "林小满abc123", true },
        { "lin_xiao", true },
        { "lin.xiao", true },
        { "lin_xiao.man", false },
        { "lin xiao", false },
        { "lin-xiao", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXAccountChecks::isNicknameCharacters(QString::fromUtf8(c.text)), c.valid)
            << c.text;
}

// The cutoff is twenty characters. Hyphens, underscores and an all-blank string fail, as does an
// empty one.
TEST(QXAccountChecks, RealName)
{
    const Case cases[] = {
        { "林小满", true },
        { "Lin Xiaoman", true },
        { "一二三四五六七八九十一二三四五六七八九十", true }, // 20
        { "一二三四五六七八九十一二三四五六七八九十一", false }, // 21
        { "林-小满", false },
        { "Lin_Xiaoman", false }, // between "Z" and "a"
        { "   ", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXAccountChecks::isRealName(QString::fromUtf8(c.text)), c.valid) << c.text;
}

// Four characters pass, counting a space; three fail, and twenty-one fail.
TEST(QXAccountChecks, PasswordLengths)
{
    EXPECT_TRUE(QXAccountChecks::isPasswordLength(QStringLiteral("ab c")));
    EXPECT_FALSE(QXAccountChecks::isPasswordLength(QStringLiteral("abc")));
    EXPECT_FALSE(QXAccountChecks::isPasswordLength(QString(21, u'x')));
}

} // namespace
