#include "tools/demoserver/DemoServerTestSupport.h"

namespace {

QByteArray resetBody(const char* key, const QString& value)
{
    return QJsonDocument(QJsonObject { { QStringLiteral("account"),
                             QJsonObject { { QLatin1String(key), value } } } })
        .toJson();
}

struct ResetCase
{
    const char* name;
    const char* key;
    const char* value;
    int status;
};

// What the password reset answers: nothing (the demo sends no mail or text message)
// for a known address or number, 404 for an unknown one, 412 for a malformed address.
TEST_F(DemoServerTest, PasswordResetAnswersWhatTheResetScreenExpects)
{
    const ResetCase cases[] = {
        { "known address", "email", "demo@duv.local", 200 },
        { "known address typed in capitals", "email", " Demo@DUV.local ", 200 },
        { "unknown address", "email", "nobody@duv.local", 404 },
        { "malformed address", "email", "demo-at-duv", 412 },
        // The phone number travels under the key "photo".
        { "known mobile number", "photo", "13800000001", 200 },
        { "unknown mobile number", "photo", "13912345678", 404 },
        { "neither", "phone", "13800000001", 412 },
    };
    for (const ResetCase& c : cases) {
        const DemoReply reply = send("POST", QStringLiteral("accounts/password.cn.json"), {},
            resetBody(c.key, QString::fromUtf8(c.value)));
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body.toStdString();
    }
}

TEST_F(DemoServerTest, SignInTakesTheAddressInAnyCase)
{
    EXPECT_FALSE(signIn(QStringLiteral("DEMO@duv.local"), QStringLiteral("secret1")).isEmpty());
    const DemoReply wrong
        = send("POST", QStringLiteral("sessions.cn.json"), QStringLiteral("fields=session,client"),
            signInBody(QStringLiteral("demo@duv.local"), QStringLiteral("secret2")));
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(errorCode(wrong), 2009);
}

} // namespace
