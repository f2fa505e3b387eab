// What the settings screens ask of the demo server: password change, sign-out and
// the privacy settings.
#include "DemoServerTestSupport.h"

namespace {

// Sign-in name and password of the demo member. Every test in this file uses them to open a member
// session.
const QString kDemoSettingsDemo = QStringLiteral("demo@duv.local");
const QString kDemoSettingsSecret = QStringLiteral("secret1");

// Builds the password-change body. Both passwords go as Base64 of their UTF-8 bytes inside an
// "account" object, so blanks and non-ASCII characters arrive byte for byte. A null QString
// encodes to an empty string, and that is how the "no old password" case is sent.
QByteArray passwordBody(const QString& oldPassword, const QString& newPassword)
{
    const QJsonObject account {
        { QStringLiteral("oldPassword"), QString::fromLatin1(oldPassword.toUtf8().toBase64()) },
        { QStringLiteral("newPassword"), QString::fromLatin1(newPassword.toUtf8().toBase64()) },
    };
    return QJsonDocument(QJsonObject { { QStringLiteral("account"), account } }).toJson();
}

// One refused password change: a trace label, the two passwords sent, and the HTTP status and
// error code the reply must carry.
struct RefusedChange
{
    const char* name;
    QString oldPassword;
    QString newPassword;
    int status;
    int code;
};

TEST_F(DemoServerTest, PasswordChangeVerifiesTheOldPassword)
{
    // The trailing-blank case shows that the old password is compared exactly, not trimmed. The
    // short-password case sends the correct old password, so only the new one's length is at
    // fault; its error code equals its HTTP status, 400.
    const RefusedChange cases[] = {
        { "wrong old password", QStringLiteral("secret2"), QStringLiteral("newpass"), 400, 2009 },
        { "old password with a blank", QStringLiteral("secret1 "), QStringLiteral("newpass"), 400,
            2009 },
        { "no old password", QString(), QStringLiteral("newpass"), 400, 2009 },
        { "new password too short", kDemoSettingsSecret, QStringLiteral("abc"), 400, 400 },
    };
    // Each case signs in afresh, so the session checked afterwards is the one that made this
    // case's refused request.
    for (const RefusedChange& c : cases) {
        const QString token = signIn(kDemoSettingsDemo, kDemoSettingsSecret);
        ASSERT_FALSE(token.isEmpty());
        const DemoReply reply = send("PUT", QStringLiteral("accounts.cn.json"),
            QStringLiteral("session=") + token, passwordBody(c.oldPassword, c.newPassword));
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(errorCode(reply), c.code) << c.name;
        // Nothing changed: the old password still signs in, the session still stands.
        EXPECT_FALSE(signIn(kDemoSettingsDemo, kDemoSettingsSecret).isEmpty()) << c.name;
        // The session that made the refused request must still read the member's own profile with
        // 200.
        EXPECT_EQ(
            send("GET", QStringLiteral("users/1001.cn.json"), QStringLiteral("session=") + token)
                .status,
            200)
            << c.name;
    }
    // A guest has no password to change.
    EXPECT_EQ(send("PUT", QStringLiteral("accounts.cn.json"), QStringLiteral("session=") + guest(),
                  passwordBody(kDemoSettingsSecret, QStringLiteral("newpass")))
                  .status,
        403);
}

TEST_F(DemoServerTest, ANewPasswordWithBlanksSignsInExactlyAsTyped)
{
    const QString token = signIn(kDemoSettingsDemo, kDemoSettingsSecret);
    const DemoReply reply
        = send("PUT", QStringLiteral("accounts.cn.json"), QStringLiteral("session=") + token,
            passwordBody(kDemoSettingsSecret, QStringLiteral("new pass ")));
    ASSERT_EQ(reply.status, 200);
    // A successful change returns a fresh session token in sessionToken, and that token must be
    // able to read the member's profile.
    const QString fresh = json(reply).value(u"sessionToken").toString();
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_EQ(send("GET", QStringLiteral("users/1001.cn.json"), QStringLiteral("session=") + fresh)
                  .status,
        200);
    // The new password is kept exactly as sent. "new pass " with its trailing blank signs in, and
    // the trimmed "new pass" gets no token.
    EXPECT_FALSE(signIn(kDemoSettingsDemo, QStringLiteral("new pass ")).isEmpty());
    EXPECT_TRUE(signIn(kDemoSettingsDemo, QStringLiteral("new pass")).isEmpty());
}

TEST_F(DemoServerTest, SignOutEndsTheSessionAndHandsOverAGuest)
{
    const QString token = signIn(kDemoSettingsDemo, kDemoSettingsSecret);
    const DemoReply reply
        = send("DELETE", QStringLiteral("sessions.cn.json"), QStringLiteral("session=") + token);
    ASSERT_EQ(reply.status, 200);
    // Sign-out answers with a guest token in anonymitySessionToken for the app to carry on with.
    const QString guestToken = json(reply).value(u"anonymitySessionToken").toString();
    EXPECT_FALSE(guestToken.isEmpty());
    // Once signed out, the old token is refused with error code 2009, the same code the refused
    // password changes above expect.
    EXPECT_EQ(errorCode(send(
                  "GET", QStringLiteral("users/1001.cn.json"), QStringLiteral("session=") + token)),
        2009);
    // Signing out twice: the session is gone, so the server refuses.
    EXPECT_EQ(errorCode(send("DELETE", QStringLiteral("sessions.cn.json"),
                  QStringLiteral("session=") + token)),
        2009);
}

TEST_F(DemoServerTest, PrivacySettingsAreTakenAsTexts)
{
    const QString query
        = QStringLiteral("session=") + signIn(kDemoSettingsDemo, kDemoSettingsSecret);
    // The three privacy values are sent as JSON strings.
    const DemoReply saved = send("PUT", QStringLiteral("users/1001.cn.json"), query,
        R"({"user":{"settings":{"footprint":"2","encounter":"1","system_recommend":"1"}}})");
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    // The GET must return them as JSON numbers, because QJsonValue::toInt gives 0 for a string, so
    // a value echoed back as text would fail these checks.
    const QJsonObject settings = json(send("GET", QStringLiteral("users/1001.cn.json"), query))
                                     .value(u"settings")
                                     .toObject();
    EXPECT_EQ(settings.value(u"footprint").toInt(), 2);
    EXPECT_EQ(settings.value(u"encounter").toInt(), 1);
    EXPECT_EQ(settings.value(u"system_recommend").toInt(), 1);
    // A footprint of "3" is refused with 400 even though "2" was accepted.
    EXPECT_EQ(send("PUT", QStringLiteral("users/1001.cn.json"), query,
                  R"({"user":{"settings":{"footprint":"3"}}})")
                  .status,
        400);
}

} // namespace
