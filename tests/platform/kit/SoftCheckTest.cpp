#include "platform/kit/SoftCheck.h"

#include "support/WarningLog.h"

#include <gtest/gtest.h>

namespace {

int clamp(int value)
{
    if (!QX_SOFT_CHECK(value >= 0 && value <= 9))
        return 0;
    return value;
}

// A failed check names the file, the line and the condition, and the caller goes on
// with its fallback; a check that holds says nothing.
TEST(SoftCheckTest, FailureIsLoggedWithItsPlaceAndTheCallerRecovers)
{
    WarningLog log;
    EXPECT_EQ(clamp(7), 7);
    EXPECT_TRUE(log.messages().isEmpty());
    EXPECT_EQ(clamp(12), 0);
    ASSERT_EQ(log.messages().size(), 1);
    const QString message = log.messages().first();
    EXPECT_TRUE(message.contains(QStringLiteral("SoftCheckTest.cpp:11"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("value >= 0 && value <= 9")))
        << message.toStdString();
}

} // namespace
