/*
 * Checks that QXPublishFailure::forError turns each code and sub-code pair into the title and
 * message shown to the member, across maintenance, a banned account, other refusals, server errors
 * and a network error code.
 */
#include "publishing/publish/QXPublishFailure.h"

#include <gtest/gtest.h>

namespace {

// Builds a QXError carrying just a code and a sub-code, the two inputs each case varies.
QXError error(int code, int subCode)
{
    QXError made;
    made.setCode(code);
    made.setSubCode(subCode);
    return made;
}

struct TextCase
{
    int code;
    int subCode;
    const char* title;
    const char* message;
};

TEST(QXPublishFailureTest, EachFailureHasItsTexts)
{
    const TextCase cases[] = {
        { 304, 304, "注意！", "服务器正在维护，请稍后重试!" },
        { 400, 2024, "发布失败", "该账户已被禁止使用" },
        { 400, 2009, "发布失败", "服务器或网络异常,请稍侯重试" },
        // Only a refusal names the banned account; the sub-code alone does not.
        { 403, 2024, "发布失败", "服务器或网络异常,请稍侯重试" },
        { 500, 500, "发布失败", "服务器或网络异常,请稍侯重试" },
        { -1005, -1005, "发布失败", "服务器或网络异常,请稍侯重试" },
    };
    for (const TextCase& c : cases) {
        const QXPublishFailure failure = QXPublishFailure::forError(error(c.code, c.subCode));
        EXPECT_EQ(failure.title, QString::fromUtf8(c.title)) << c.code << "/" << c.subCode;
        EXPECT_EQ(failure.message, QString::fromUtf8(c.message)) << c.code << "/" << c.subCode;
    }
}

} // namespace
