/*
 * Checks what each QXThirdPart initialiser fills and leaves empty: the type-only constructor sets
 * only the type, the four-argument one sets account, token and secret but no password, and
 * createWithPassword sets account and password with no token.
 */
#include "core/model/QXThirdPart.h"

#include <gtest/gtest.h>

namespace {

TEST(QXThirdPartTest, InitialisersFillWhatTheyName)
{
    const QXThirdPart typeOnly(QXThirdPartTencent);
    EXPECT_EQ(typeOnly.type(), QXThirdPartTencent);
    EXPECT_TRUE(typeOnly.account().isEmpty());
    EXPECT_TRUE(typeOnly.token().isEmpty());

    const QXThirdPart bound(
        QXThirdPartSina, QStringLiteral("acc"), QStringLiteral("tok"), QStringLiteral("sec"));
    EXPECT_EQ(bound.type(), QXThirdPartSina);
    EXPECT_EQ(bound.account(), QStringLiteral("acc"));
    EXPECT_EQ(bound.token(), QStringLiteral("tok"));
    EXPECT_EQ(bound.tokenSecret(), QStringLiteral("sec"));
    EXPECT_TRUE(bound.password().isEmpty());

    // Unlike the constructors, createWithPassword returns a QXThirdPartPtr.
    const QXThirdPartPtr withPassword = QXThirdPart::createWithPassword(
        QXThirdPartRenren, QStringLiteral("a"), QStringLiteral("p"));
    EXPECT_EQ(withPassword->type(), QXThirdPartRenren);
    EXPECT_EQ(withPassword->password(), QStringLiteral("p"));
    EXPECT_TRUE(withPassword->token().isEmpty());
}

} // namespace
