// Requests the server must refuse: every one gets the API's error shape.
#include "DemoServerTestSupport.h"

namespace {

// One request the server must refuse, with the reply it must give; each entry of kBadRequests
// becomes its own test on a fresh world.
struct BadRequest
{
    const char* name;
    const char* method;
    const char* path;
    const char* query; // "$S" becomes a member's session token
    QByteArray body;
    // status is the HTTP status, code the @code inside the error body; the two may differ, e.g.
    // 400 with 2009 for a missing session or a password that is not Base64.
    int status;
    int code;
    // The default empty text is kept by every case but the 405 ones, so all other replies must
    // carry an empty Allow.
    const char* allow = ""; // the Allow field a 405 carries
};

// Lets gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const BadRequest& bad, std::ostream* out)
{
    *out << bad.name;
}

class DemoBadRequestTest : public DemoServerTest, public ::testing::WithParamInterface<BadRequest>
{
};

TEST_P(DemoBadRequestTest, AnswersWithTheErrorShape)
{
    const BadRequest& bad = GetParam();
    // Signs in for each case so "$S" can be replaced by a live token; the ASSERT stops before an
    // empty token would turn every case into a session error.
    const QString token = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    ASSERT_FALSE(token.isEmpty());
    const QString query = QString::fromLatin1(bad.query).replace(QStringLiteral("$S"), token);
    const DemoReply reply = send(bad.method, QString::fromLatin1(bad.path), query, bad.body);
    EXPECT_EQ(reply.status, bad.status) << bad.name;
    // The body is printed on failure so the error shape actually sent shows in the log.
    EXPECT_EQ(errorCode(reply), bad.code) << bad.name << " " << reply.body.toStdString();
    // Every refusal, whatever its status, must come as JSON.
    EXPECT_TRUE(reply.contentType.startsWith("application/json"));
    EXPECT_EQ(reply.allow.toStdString(), bad.allow) << bad.name;
}

const BadRequest kBadRequests[] = {
    { "unknown path", "GET", "nothing/here.cn.json", "session=$S", {}, 404, 404 },
    { "empty path", "GET", "", "", {}, 404, 404 },
    { "known path, other method", "PATCH", "sessions.cn.json", "", {}, 405, 405,
        "DELETE, POST, PUT" },
    { "a profile deleted", "DELETE", "users/1001.cn.json", "session=$S", {}, 405, 405, "GET, PUT" },
    { "id too long for a number", "GET", "users/12345678901234567890.cn.json", "session=$S", {},
        404, 404 },
    { "body not JSON", "POST", "sessions.cn.json", "", "{bad", 400, 400 },
    { "body a list", "POST", "sessions.cn.json", "", "[1,2]", 400, 400 },
    { "entity missing", "POST", "sessions.cn.json", "", R"({"other":{}})", 400, 400 },
    { "entity a text", "POST", "anonymities.cn.json", "", R"({"anonymity":"x"})", 400, 400 },
    { "loginType a word", "POST", "sessions.cn.json", "",
        R"({"session":{"account":"demo@duv.local","password":"c2VjcmV0MQ==","loginType":"abc"}})",
        400, 400 },
    { "account a number", "POST", "sessions.cn.json", "",
        R"({"session":{"account":5,"password":"c2VjcmV0MQ==","loginType":0}})", 400, 400 },
    { "password not Base64", "POST", "sessions.cn.json", "",
        R"({"session":{"account":"demo@duv.local","password":"!!!","loginType":0}})", 400, 2009 },
    { "no session", "GET", "users/1001.cn.json", "", {}, 400, 2009 },
    { "unknown session", "GET", "users/1001.cn.json", "session=0123", {}, 400, 2009 },
    { "page size negative", "GET", "users/1001/friends.cn.json", "pageSize=-1&session=$S", {}, 400,
        400 },
    { "page number a word", "GET", "users/1001/friends.cn.json", "pageNumber=x&session=$S", {}, 400,
        400 },
    { "ids with a word", "GET", "users.cn.json", "ids=1001,x&session=$S", {}, 400, 400 },
    { "filter without ==", "GET", "users.cn.json", "pageFilter=nickname&session=$S", {}, 400, 400 },
    { "profile of nobody", "GET", "users/99999.cn.json", "session=$S", {}, 404, 404 },
    { "another member's profile edit", "PUT", "users/1002.cn.json", "session=$S",
        R"({"user":{"nickname":"x"}})", 403, 403 },
    { "gender out of range", "PUT", "users/1001.cn.json", "session=$S", R"({"user":{"gender":7}})",
        400, 400 },
    { "birthday not a date", "PUT", "users/1001.cn.json", "session=$S",
        R"({"user":{"birthday":"1990-13-45"}})", 400, 400 },
    { "latitude a text", "PUT", "users/1001.cn.json", "session=$S",
        R"({"user":{"location":{"coordinate":{"latitude":"north","longitude":1}}}})", 400, 400 },
    { "fractional integer", "PUT", "users/1001.cn.json", "session=$S", R"({"user":{"gender":0.5}})",
        400, 400 },
    { "avatar not an image", "POST", "users/1001/avatar.cn.json", "session=$S",
        R"({"medium":{"data":"aGVsbG8=","mimeType":"jpg"}})", 400, 400 },
    { "keep-alive running type 9", "PUT", "sessions.cn.json", "session=$S",
        R"({"session":{"clientType":4,"clientRunningType":9}})", 400, 400 },
};

// gtest test names may hold only letters, digits and '_', so every other character becomes '_':
// "body not JSON" becomes body_not_JSON. Names must stay distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemoBadRequestTest, ::testing::ValuesIn(kBadRequests), [](const auto& info) {
        std::string name;
        for (const char c : std::string(info.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(DemoServerTest, RefusedChangesLeaveNoTrace)
{
    const QString token = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    // A valid nickname with an invalid gender: neither change is kept.
    const DemoReply reply = send("PUT", QStringLiteral("users/1001.cn.json"),
        QStringLiteral("session=") + token, R"({"user":{"nickname":"新名字","gender":9}})");
    EXPECT_EQ(reply.status, 400);
    const DemoReply profile
        = send("GET", QStringLiteral("users/1001.cn.json"), QStringLiteral("session=") + token);
    // The nickname read back is still the seeded one, so the refused change left nothing behind.
    EXPECT_EQ(json(profile).value(u"nickname").toString(), QStringLiteral("林小满"));
}

} // namespace
