// Sign-in, guest sessions, keep-alive, expiry, sign-out and sign-up.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/PasswordHasher.h"

#include <QRegularExpression>

namespace {

// The credentials of member 1001, used by most tests here.
const QString kDemo = QStringLiteral("demo@duv.local");
const QString kSecret = QStringLiteral("secret1");

TEST_F(DemoServerTest, MemberSignInAnswersTheSessionTheAppReads)
{
    const DemoReply reply = send("POST", QStringLiteral("sessions.cn.json"),
        QStringLiteral("fields=session,client"), signInBody(kDemo, kSecret));
    ASSERT_EQ(reply.status, 200);
    const QJsonObject session = json(reply).value(u"session").toObject();
    // The token is 64 lowercase hexadecimal characters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(session.value(u"sessionToken").toString())
                    .hasMatch());
    const QJsonObject user = session.value(u"user").toObject();
    EXPECT_EQ(user.value(u"id").toInt(), 1001);
    EXPECT_EQ(user.value(u"isAdvanceAuthenticate").toInt(), 1);
    EXPECT_TRUE(user.value(u"url").toString().contains(u"origin"));
    const QString friends = session.value(u"relationship")
                                .toObject()
                                .value(u"friends")
                                .toObject()
                                .value(u"id")
                                .toString();
    // Friend ids are space-separated within one text.
    EXPECT_TRUE(friends.split(u' ').contains(QStringLiteral("1002")));
    const QJsonObject client = json(reply).value(u"client").toObject();
    // mediaServer repeats the mediaHost the fixture configured.
    EXPECT_EQ(client.value(u"mediaServer").toString(), QStringLiteral("127.0.0.1:1"));
    EXPECT_GT(client.value(u"serverTime").toDouble(), 0);
    // No chat server was named, so the reply names none.
    EXPECT_FALSE(client.contains(u"xmppHost"));
}

TEST_F(DemoServerTest, SignInAcceptsTheNicknameAndRefusesWrongCredentials)
{
    // The account may be a nickname, and the address part is matched without regard to letter
    // case.
    EXPECT_FALSE(signIn(QStringLiteral("陈一舟"), QStringLiteral("secret2")).isEmpty());
    EXPECT_FALSE(signIn(QStringLiteral("DEMO@duv.local"), kSecret).isEmpty());
    // A wrong password and an unknown account get the same reply: status 400 with code 2009.
    for (const auto& [account, password] : { std::pair { kDemo, QStringLiteral("secret2") },
             std::pair { QStringLiteral("nobody@duv.local"), kSecret } }) {
        const DemoReply reply
            = send("POST", QStringLiteral("sessions.cn.json"), {}, signInBody(account, password));
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(errorCode(reply), 2009);
    }
}

TEST_F(DemoServerTest, BannedAccountAndMicroBlogSignInGetTheirCodes)
{
    // The ban is set straight in the store, then the sign-in is refused with 2024.
    m_api->store().run(QStringLiteral("UPDATE users SET banned = 1 WHERE id = 1002"));
    EXPECT_EQ(errorCode(send("POST", QStringLiteral("sessions.cn.json"), {},
                  signInBody(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2")))),
        2024);
    // Sign-ins with loginType 1 and 2 are refused with 2008 and 2032.
    EXPECT_EQ(errorCode(send("POST", QStringLiteral("sessions.cn.json"), {},
                  R"({"session":{"oauthAccount":"a","oauthAccessToken":"b","loginType":1}})")),
        2008);
    EXPECT_EQ(errorCode(send("POST", QStringLiteral("sessions.cn.json"), {},
                  R"({"session":{"oauthAccount":"a","oauthAccessToken":"b","loginType":2}})")),
        2032);
}

TEST_F(DemoServerTest, TokensAreFreshAndPasswordsAreStoredHashed)
{
    const QString first = signIn(kDemo, kSecret);
    const QString second = signIn(kDemo, kSecret);
    // Two sign-ins of one member give two tokens, and two guests get two tokens.
    EXPECT_NE(first, second);
    EXPECT_NE(guest(), guest());
    QSqlQuery rows = m_api->store().run(
        QStringLiteral("SELECT pw_hash, pw_salt FROM users WHERE id IN (1001, 1002)"));
    QList<QByteArray> salts;
    while (rows.next()) {
        // Each stored hash is 32 bytes and does not hold the plain password.
        EXPECT_EQ(rows.value(0).toByteArray().size(), 32);
        EXPECT_FALSE(rows.value(0).toByteArray().contains("secret"));
        salts.append(rows.value(1).toByteArray());
    }
    ASSERT_EQ(salts.size(), 2);
    // The two members' salts differ.
    EXPECT_NE(salts.at(0), salts.at(1));
}

TEST_F(DemoServerTest, HasherVerifiesOnlyTheRightPassword)
{
    const PasswordHasher::Hash hash = PasswordHasher::hash(QStringLiteral("密码abc"), 1000);
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("密码abc"), hash));
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("密码abd"), hash));
    // The same hash and salt checked with 999 iterations fail, so the iteration count is part of
    // the check.
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("密码abc"), { hash.hash, hash.salt, 999 }));
    // An empty Hash verifies no password.
    EXPECT_FALSE(PasswordHasher::verify(QStringLiteral("x"), {}));
}

TEST_F(DemoServerTest, GuestMayReadButNotActAsAMember)
{
    const QString token = guest();
    ASSERT_FALSE(token.isEmpty());
    // The guest token is passed as anonymitySession.
    const DemoReply users = send("GET", QStringLiteral("users.cn.json"),
        QStringLiteral("fields=id,nickname&ids=1001,1002&anonymitySession=") + token);
    ASSERT_EQ(users.status, 200);
    EXPECT_EQ(json(users).value(u"@count").toInt(), 2);
    EXPECT_EQ(json(users).value(u"user").toArray().size(), 2);
    // The guest token passed as session still cannot edit a profile: 403.
    const DemoReply edit = send("PUT", QStringLiteral("users/1001.cn.json"),
        QStringLiteral("session=") + token, R"({"user":{"signature":"x"}})");
    EXPECT_EQ(edit.status, 403);
}

TEST_F(DemoServerTest, OneItemListsCarryTheItemBare)
{
    // A guest token passed as session= is accepted for reading.
    const DemoReply reply = send("GET", QStringLiteral("users.cn.json"),
        QStringLiteral("fields=id,nickname&ids=1002&session=") + guest());
    const QJsonObject user = json(reply).value(u"user").toObject();
    EXPECT_EQ(user.value(u"nickname").toString(), QStringLiteral("陈一舟"));
    // Only the fields asked come back; QJsonObject keeps keys sorted, so the list is id then
    // nickname.
    EXPECT_EQ(user.keys(), (QStringList { QStringLiteral("id"), QStringLiteral("nickname") }));
}

TEST_F(DemoServerTest, NicknameSearchPagesThroughMatches)
{
    // arg() fills the lowest-numbered marker left: the guest token goes in now, then
    // query.arg(1).arg(text) fills the page number and the filter.
    const QString query
        = QStringLiteral("session=%1&pageSize=2&pageNumber=%2&pageFilter=nickname==%3")
              .arg(guest());
    const QJsonObject first = json(
        send("GET", QStringLiteral("users.cn.json"), query.arg(1).arg(QStringLiteral("小"))));
    const int total = first.value(u"@count").toInt();
    EXPECT_GE(total, 3);
    const QJsonArray page = first.value(u"user").toArray();
    ASSERT_EQ(page.size(), 2);
    // Each member on the page has the searched character in the nickname.
    for (const QJsonValue& user : page)
        EXPECT_TRUE(user.toObject().value(u"nickname").toString().contains(u'小'));
    // A wildcard in the text matches only itself, not everything.
    EXPECT_EQ(
        json(send("GET", QStringLiteral("users.cn.json"), query.arg(1).arg(QStringLiteral("%25"))))
            .value(u"@count")
            .toInt(),
        0);
}

TEST_F(DemoServerTest, ExpiredSessionsEndAndSignOutHandsAGuestToken)
{
    const QString token = signIn(kDemo, kSecret);
    const QString query = QStringLiteral("session=") + token;
    // A keep-alive body, sent with PUT on the session path.
    const QByteArray alive = R"({"session":{"clientType":4,"clientRunningType":0}})";
    EXPECT_EQ(send("PUT", QStringLiteral("sessions.cn.json"), query, alive).status, 200);

    // Sign-out answers with a guest token.
    const DemoReply out = send("DELETE", QStringLiteral("sessions.cn.json"), query);
    ASSERT_EQ(out.status, 200);
    const QString guestToken = json(out).value(u"anonymitySessionToken").toString();
    // The signed-out member token is now refused with 2009.
    EXPECT_EQ(errorCode(send("PUT", QStringLiteral("sessions.cn.json"), query, alive)), 2009);
    // Keep-alive accepts the guest token handed back at sign-out.
    EXPECT_EQ(send("PUT", QStringLiteral("sessions.cn.json"),
                  QStringLiteral("anonymitySession=") + guestToken, alive)
                  .status,
        200);

    const QString other = signIn(kDemo, kSecret);
    // Expiry is forced by setting expires one millisecond before now, in DemoStore::nowMs() time.
    m_api->store().run(QStringLiteral("UPDATE sessions SET expires = ? WHERE token = ?"),
        { DemoStore::nowMs() - 1, other });
    EXPECT_EQ(errorCode(send(
                  "GET", QStringLiteral("users/1001.cn.json"), QStringLiteral("session=") + other)),
        2009);
}

// The base SetUp calls configure() before building DemoApi, so this override names a chat server
// for the whole world.
class DemoChatSessionTest : public DemoServerTest
{
    void configure(DemoConfig& config) override
    {
        config.chatHost = QStringLiteral("127.0.0.1");
        config.chatPort = 15222;
        config.chatDomain = QStringLiteral("localhost");
    }
};

TEST_F(DemoChatSessionTest, ClientPartNamesTheChatServer)
{
    // A guest sign-in with an empty anonymity entity is enough to get the client part.
    const DemoReply reply
        = send("POST", QStringLiteral("anonymities.cn.json"), {}, R"({"anonymity":{}})");
    const QJsonObject client = json(reply).value(u"client").toObject();
    EXPECT_EQ(client.value(u"xmppHost").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(client.value(u"xmppPort").toInt(), 15222);
    EXPECT_EQ(client.value(u"xmppDomain").toString(), QStringLiteral("localhost"));
}

QByteArray signUpBody(const QString& email, const QString& nickname)
{
    const QJsonObject account { { QStringLiteral("email"), email },
        { QStringLiteral("password"), QStringLiteral("bmV3cGFzcw==") }, // "newpass"
        { QStringLiteral("nickname"), nickname }, { QStringLiteral("loginType"), 0 } };
    return QJsonDocument(QJsonObject { { QStringLiteral("account"), account } }).toJson();
}

TEST_F(DemoServerTest, SignUpCreatesAnAccountThatCanSignIn)
{
    const DemoReply reply = send("POST", QStringLiteral("accounts.cn.json"), {},
        signUpBody(QStringLiteral("new@duv.local"), QStringLiteral("新朋友")));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    // Sign-up answers with a session token and the new member's profile.
    EXPECT_FALSE(json(reply).value(u"sessionToken").toString().isEmpty());
    EXPECT_EQ(json(reply).value(u"user").toObject().value(u"nickname").toString(),
        QStringLiteral("新朋友"));
    EXPECT_FALSE(signIn(QStringLiteral("new@duv.local"), QStringLiteral("newpass")).isEmpty());

    // The same address in other letter case is refused with 2003.
    EXPECT_EQ(errorCode(send("POST", QStringLiteral("accounts.cn.json"), {},
                  signUpBody(QStringLiteral("NEW@duv.local"), QStringLiteral("别的名字")))),
        2003);
    // A nickname already in use is refused with 2004.
    EXPECT_EQ(errorCode(send("POST", QStringLiteral("accounts.cn.json"), {},
                  signUpBody(QStringLiteral("other@duv.local"), QStringLiteral("林小满")))),
        2004);
}

TEST_F(DemoServerTest, PasswordChangeEndsOtherSessions)
{
    const QString old = signIn(kDemo, kSecret);
    // The query starts with '&', an empty item before the session.
    const DemoReply reply
        = send("PUT", QStringLiteral("accounts.cn.json"), QStringLiteral("&session=") + old,
            R"({"account":{"oldPassword":"c2VjcmV0MQ==","newPassword":"bmV3cGFzcw=="}})");
    ASSERT_EQ(reply.status, 200);
    // The change answers a fresh token.
    EXPECT_FALSE(json(reply).value(u"sessionToken").toString().isEmpty());
    // The token the change was made with no longer works: 2009.
    EXPECT_EQ(errorCode(send(
                  "GET", QStringLiteral("users/1001.cn.json"), QStringLiteral("session=") + old)),
        2009);
    // The old password no longer signs in, and the new one does.
    EXPECT_TRUE(signIn(kDemo, kSecret).isEmpty());
    EXPECT_FALSE(signIn(kDemo, QStringLiteral("newpass")).isEmpty());
}

TEST_F(DemoServerTest, PhoneAuthenticationTakesTheDemoCode)
{
    const QString query = QStringLiteral("session=")
        + signIn(QStringLiteral("user1010@duv.local"), QStringLiteral("demo1010"));
    // The phone number must be sent first; the code is then checked with PUT.
    ASSERT_EQ(send("POST", QStringLiteral("accounts/authentication.cn.json"), query,
                  R"({"credential":{"phone":"13912345678"}})")
                  .status,
        200);
    // A wrong code is refused with 401; "123456" below is accepted.
    EXPECT_EQ(send("PUT", QStringLiteral("accounts/authentication.cn.json"), query,
                  R"({"credential":{"phoneAuthCode":"000000"}})")
                  .status,
        401);
    EXPECT_EQ(send("PUT", QStringLiteral("accounts/authentication.cn.json"), query,
                  R"({"credential":{"phoneAuthCode":"123456"}})")
                  .status,
        200);
    const DemoReply profile = send("GET", QStringLiteral("users/1010.cn.json"), query);
    // The accepted code marks member 1010 as advance-authenticated on its profile.
    EXPECT_EQ(json(profile).value(u"isAdvanceAuthenticate").toInt(), 1);
}

} // namespace
