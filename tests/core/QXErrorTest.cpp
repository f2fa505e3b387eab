/*
 * Checks how QXError reads a NetError. An HTTP failure keeps its status as the code and takes the
 * sub-code from the body's error.@code, falling back to 0 or to the status itself. A network
 * failure keeps its negative code for both. A parameterised table drives the body cases, and a
 * separate test covers client-made errors and the setters.
 */
#include "core/server/QXError.h"

#include "platform/net/NetError.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. A positive code is an HTTP status with a body, a zero or negative code is
// a network error code, and expectedSubCode is what subCode() must return.
struct ErrorCase
{
    int code;
    QByteArray body;
    int expectedSubCode;
};

// Lets gtest print a failing row as its code and body text instead of raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.code << ' ' << c.body.constData();
}

class QXErrorBodyTest : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(QXErrorBodyTest, ReadsCodeAndSubCode)
{
    const ErrorCase& c = GetParam();
    // Only positive codes carry a body; network failures are built from the code alone.
    const NetError failure
        = c.code > 0 ? NetError::httpStatus(c.code, c.body) : NetError::network(c.code);
    const QXError error(failure);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.subCode(), c.expectedSubCode) << c.body.constData();
    // isNetworkFailure must hold exactly for the negative codes.
    EXPECT_EQ(error.isNetworkFailure(), c.code < 0);
}

// The tests are named case0, case1 and so on by index, because bodies cannot serve as test names.
INSTANTIATE_TEST_SUITE_P(Bodies, QXErrorBodyTest,
    ::testing::Values(
        // The server's own code.
        ErrorCase { 400, R"({"error":{"@code":2024}})", 2024 },
        ErrorCase { 400, R"({"error":{"@code":2009},"message":"x"})", 2009 },
        ErrorCase { 404, R"({"error":{"@code":404}})", 404 },
        // Old servers send the code as text; fractions are cut.
        ErrorCase { 400, R"({"error":{"@code":"2013"}})", 2013 },
        ErrorCase { 400, R"({"error":{"@code":2015.9}})", 2015 },
        ErrorCase { 400, R"({"error":{"@code":true}})", 1 },
        // "error" present without a usable "@code": 0.
        ErrorCase { 400, R"({"error":{"code":2024}})", 0 }, ErrorCase { 400, R"({"error":{}})", 0 },
        ErrorCase { 400, R"({"error":"banned"})", 0 }, ErrorCase { 400, R"({"error":null})", 0 },
        ErrorCase { 400, R"({"error":{"@code":"abc"}})", 0 },
        // No "error": the status itself.
        ErrorCase { 400, "", 400 }, ErrorCase { 401, "{}", 401 },
        ErrorCase { 412, R"({"message":"bad"})", 412 },
        ErrorCase { 400, R"([{"error":{"@code":1}}])", 400 },
        ErrorCase { 500, "<html>oops</html>", 500 },
        ErrorCase { 400, R"({"error":{"@code":20)", 400 },
        // 304 carries no bytes even when the server sent some.
        ErrorCase { 304, R"({"error":{"@code":1}})", 304 },
        // Network failures.
        ErrorCase { NetErrorCode::kTimedOut, "", NetErrorCode::kTimedOut },
        ErrorCase { NetErrorCode::kCannotConnectToHost, "", NetErrorCode::kCannotConnectToHost },
        ErrorCase { NetErrorCode::kReplyTooLarge, "", NetErrorCode::kReplyTooLarge }),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(QXErrorTest, ClientSideCodeAndSetters)
{
    // A client-made error has equal code and sub-code and comes with a non-empty text. The setters
    // then change each field on its own, and a positive code no longer counts as a network
    // failure.
    QXError error = QXError::withCode(NetErrorCode::kBadServerResponse);
    EXPECT_EQ(error.code(), -1011);
    EXPECT_EQ(error.subCode(), -1011);
    EXPECT_FALSE(error.text().isEmpty());
    error.setCode(400);
    error.setSubCode(2003);
    EXPECT_EQ(error.code(), 400);
    EXPECT_EQ(error.subCode(), 2003);
    EXPECT_FALSE(error.isNetworkFailure());
}

} // namespace
