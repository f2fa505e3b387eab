// The micro-blog platforms of the demo: their authorization (OAuth 2 for sina,
// OAuth 1.0a for tencent), sign-in with a micro-blog account, binding and sharing.
#include "DemoServerTestSupport.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// The loopback address the authorization pages redirect to. redirectQuery compares every redirect
// target against it once the query is removed, and OnlyLoopbackAddressesGetTheAnswer shows that a
// foreign host, https or user info in it is refused.
const QString kCallback = QStringLiteral("http://127.0.0.1:45678/callback");
// The uid the sina access_token reply must name for the demo's authorizing user. Sign-ins and
// bindings pass it as the account the sina token belongs to.
const QString kSinaAccount = QStringLiteral("1863500017");
// The uid tencent's access_token form must return; sign-in with loginType 2 and the tencent cases
// use it as the account.
const QString kTencentAccount = QStringLiteral("qingxi_demo");

// A platform token as the tests carry it: sina (OAuth 2) leaves secret empty, while tencent (OAuth
// 1.0a) fills both. microBlogSignIn and bind send the secret Base64-encoded.
struct MicroBlogToken
{
    QString token;
    QString secret;
};

class DemoMicroBlogTest : public DemoServerTest
{
protected:
    // Sends one request to the demo's OAuth endpoints through m_api. query is parsed into a
    // QUrlQuery, so the empty default sends no parameters. authorization carries the OAuth 1.0a
    // header when one is given.
    DemoReply oauth(const char* method, const QString& path, const QString& query = {},
        const QByteArray& body = {}, const QByteArray& authorization = {})
    {
        return m_api->oauth({ method, path, QUrlQuery(query), body, authorization });
    }

    // The "授权" or "拒绝" link of an authorization page, as the page names it.
    static QUrlQuery decisionLink(const DemoReply& page, const QString& text)
    {
        const QString html = QString::fromUtf8(page.body);
        const QRegularExpression link(
            QStringLiteral("<a href=\"([^\"]*)\">%1</a>").arg(QRegularExpression::escape(text)));
        // Only the first link with that exact text counts. A missing link fails the test but still
        // returns an empty query, so the later decide call goes out with no parameters.
        const auto match = link.match(html);
        EXPECT_TRUE(match.hasMatch()) << html.toStdString();
        QString href = match.captured(1);
        // The page writes & inside the href as &amp;. Without undoing it, QUrlQuery would read
        // keys such as "amp;state".
        href.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // The link must stay on the OAuth endpoints. Only its query is returned, so the caller
        // chooses which decide path to replay it against.
        EXPECT_TRUE(href.startsWith(QStringLiteral("/oauth/"))) << href.toStdString();
        return QUrlQuery(QUrl(href).query());
    }

    // Checks that a decision answered with a 302 to exactly kCallback, and returns the parameters
    // attached there: code and state, oauth_token and oauth_verifier, or error.
    static QUrlQuery redirectQuery(const DemoReply& reply)
    {
        EXPECT_EQ(reply.status, 302);
        const QUrl target(QString::fromUtf8(reply.location));
        // RemoveQuery drops the parameters before the comparison, so only scheme, host, port and
        // path must match.
        EXPECT_EQ(target.adjusted(QUrl::RemoveQuery).toString(), kCallback);
        return QUrlQuery(target.query());
    }

    // Builds an OAuth 1.0a Authorization header with no signature. Each value is percent-encoded
    // and quoted, and the pairs are joined by ", " in the given order. For example, {oauth_token,
    // "a b"} gives OAuth oauth_token="a%20b".
    static QByteArray oauthHeader(const QList<std::pair<QString, QString>>& values)
    {
        QStringList parts;
        for (const auto& [key, value] : values)
            parts.append(QStringLiteral("%1=\"%2\"")
                             .arg(key, QString::fromLatin1(QUrl::toPercentEncoding(value))));
        return "OAuth " + parts.join(QStringLiteral(", ")).toLatin1();
    }

    // Parses a form-encoded reply body, which is how tencent's token endpoints answer.
    static QUrlQuery form(const DemoReply& reply)
    {
        return QUrlQuery(QString::fromUtf8(reply.body));
    }

    // The sina page, answered with "授权" or "拒绝": the query the app's callback gets.
    QUrlQuery sinaDecision(const QString& answer)
    {
        // client_id=key and state=s1 are fixed. The redirect_uri is percent-encoded so its own ':'
        // and '/' stay inside that one parameter.
        const DemoReply page = oauth("GET", QStringLiteral("sina/authorize"),
            QStringLiteral("response_type=code&client_id=key&state=s1&redirect_uri=")
                + QString::fromLatin1(QUrl::toPercentEncoding(kCallback)));
        EXPECT_EQ(page.status, 200);
        const QUrlQuery link = decisionLink(page, answer);
        // The link's query is replayed against sina/decide, whose 302 carries the answer to the
        // callback.
        return redirectQuery(oauth("GET", QStringLiteral("sina/decide"), link.toString()));
    }

    // Runs the whole sina grant: the page is allowed, then its code is traded at access_token, and
    // the uid must come back as kSinaAccount. Each call opens the page anew and trades a fresh
    // code.
    MicroBlogToken sinaToken()
    {
        const QUrlQuery back = sinaDecision(QStringLiteral("授权"));
        // The redirect_uri repeats the one the page was opened with, percent-encoded inside the
        // form body.
        const QByteArray body = "grant_type=authorization_code&code="
            + back.queryItemValue(QStringLiteral("code")).toLatin1()
            + "&redirect_uri=" + QUrl::toPercentEncoding(kCallback);
        const DemoReply reply = oauth("POST", QStringLiteral("sina/access_token"), {}, body);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(json(reply).value(u"uid").toString(), kSinaAccount);
        return { json(reply).value(u"access_token").toString(), {} };
    }

    // Runs the three OAuth 1.0a legs: temporary credentials, the page allowed, then the verifier
    // traded for an access token and its secret.
    MicroBlogToken tencentToken()
    {
        const DemoReply temporary = oauth("POST", QStringLiteral("tencent/request_token"), {}, {},
            oauthHeader({ { QStringLiteral("oauth_callback"), kCallback },
                { QStringLiteral("oauth_consumer_key"), QStringLiteral("key") } }));
        // The temporary credentials must confirm that the callback was accepted before the request
        // token is used.
        EXPECT_EQ(form(temporary).queryItemValue(QStringLiteral("oauth_callback_confirmed")),
            QStringLiteral("true"));
        const QString requestToken = form(temporary).queryItemValue(QStringLiteral("oauth_token"));
        const DemoReply page = oauth("GET", QStringLiteral("tencent/authorize"),
            QStringLiteral("oauth_token=") + requestToken);
        const QUrlQuery back = redirectQuery(oauth("GET", QStringLiteral("tencent/decide"),
            decisionLink(page, QStringLiteral("授权")).toString()));
        // The callback must echo the request token the page was opened with, which ties the
        // verifier to it.
        EXPECT_EQ(back.queryItemValue(QStringLiteral("oauth_token")), requestToken);
        // Only the request token and the verifier go in this header; the consumer key is not
        // repeated.
        const DemoReply reply = oauth("POST", QStringLiteral("tencent/access_token"), {}, {},
            oauthHeader({ { QStringLiteral("oauth_token"), requestToken },
                { QStringLiteral("oauth_verifier"),
                    back.queryItemValue(QStringLiteral("oauth_verifier")) } }));
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(form(reply).queryItemValue(QStringLiteral("uid")), kTencentAccount);
        return { form(reply).queryItemValue(QStringLiteral("oauth_token")),
            form(reply).queryItemValue(QStringLiteral("oauth_token_secret")) };
    }

    // Signs in through sessions.cn.json with a platform token in place of a password. As the tests
    // use it, loginType 1 means sina and 2 means tencent, and clientType is always 4. An empty
    // sina secret Base64-encodes to an empty string.
    DemoReply microBlogSignIn(int loginType, const QString& account, const MicroBlogToken& token)
    {
        const QJsonObject session { { QStringLiteral("oauthAccount"), account },
            { QStringLiteral("oauthAccessToken"), token.token },
            { QStringLiteral("oauthAccessTokenSecret"),
                QString::fromLatin1(token.secret.toUtf8().toBase64()) },
            { QStringLiteral("loginType"), loginType }, { QStringLiteral("clientType"), 4 } };
        return send("POST", QStringLiteral("sessions.cn.json"),
            QStringLiteral("fields=session,client"),
            QJsonDocument(QJsonObject { { QStringLiteral("session"), session } }).toJson());
    }

    // Attaches a platform token to the member behind session. connectType uses the same numbers as
    // loginType, and the secret is Base64-encoded as in microBlogSignIn.
    DemoReply bind(
        const QString& session, int type, const QString& account, const MicroBlogToken& token)
    {
        const QJsonObject binding { { QStringLiteral("connectType"), type },
            { QStringLiteral("account"), account }, { QStringLiteral("accessToken"), token.token },
            { QStringLiteral("accessTokenSecret"),
                QString::fromLatin1(token.secret.toUtf8().toBase64()) } };
        return send("POST", QStringLiteral("connect/binding.cn.json"),
            QStringLiteral("session=") + session,
            QJsonDocument(QJsonObject { { QStringLiteral("binding"), binding } }).toJson());
    }
};

TEST_F(DemoMicroBlogTest, SinaGrantsThroughItsPageAndACodeServesOnce)
{
    const QUrlQuery back = sinaDecision(QStringLiteral("授权"));
    EXPECT_EQ(back.queryItemValue(QStringLiteral("state")), QStringLiteral("s1"));
    const QString code = back.queryItemValue(QStringLiteral("code"));
    ASSERT_FALSE(code.isEmpty());
    // This body carries no redirect_uri, and the first exchange still succeeds without it.
    const QByteArray body = "grant_type=authorization_code&code=" + code.toLatin1();
    const DemoReply first = oauth("POST", QStringLiteral("sina/access_token"), {}, body);
    EXPECT_EQ(first.status, 200);
    EXPECT_FALSE(json(first).value(u"access_token").toString().isEmpty());
    // The second exchange sends the identical body, so the 400 invalid_grant shows that the code
    // itself was spent, not that the request differed.
    const DemoReply again = oauth("POST", QStringLiteral("sina/access_token"), {}, body);
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(json(again).value(u"error").toString(), QStringLiteral("invalid_grant"));
}

TEST_F(DemoMicroBlogTest, ARefusalGoesBackAsAccessDenied)
{
    const QUrlQuery back = sinaDecision(QStringLiteral("拒绝"));
    EXPECT_EQ(back.queryItemValue(QStringLiteral("error")), QStringLiteral("access_denied"));
    // A refusal carries no code, so nothing is left to exchange.
    EXPECT_FALSE(back.hasQueryItem(QStringLiteral("code")));
}

TEST_F(DemoMicroBlogTest, AnAuthorizationIsDecidedOnce)
{
    // Unlike sinaDecision, this opens the page without a client_id, and the test still expects an
    // allow link on it.
    const DemoReply page = oauth("GET", QStringLiteral("sina/authorize"),
        QStringLiteral("response_type=code&state=s&redirect_uri=")
            + QString::fromLatin1(QUrl::toPercentEncoding(kCallback)));
    const QString allow = decisionLink(page, QStringLiteral("授权")).toString();
    EXPECT_EQ(oauth("GET", QStringLiteral("sina/decide"), allow).status, 302);
    // Replaying the same allow link answers 400 with the platform's own page and no Location, so
    // the callback hears nothing the second time.
    const DemoReply again = oauth("GET", QStringLiteral("sina/decide"), allow);
    EXPECT_EQ(again.status, 400);
    EXPECT_TRUE(again.location.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(again.body).contains(QStringLiteral("新浪微博")));
    // Another platform's page cannot decide it either.
    EXPECT_EQ(oauth("GET", QStringLiteral("tencent/decide"), allow).status, 400);
}

TEST_F(DemoMicroBlogTest, OnlyLoopbackAddressesGetTheAnswer)
{
    // Each target breaks one rule: a foreign host, https on loopback, user info before the host,
    // or no redirect_uri at all. Each must get a 400 page.
    for (const QString& target : { QStringLiteral("http://example.com/callback"),
             QStringLiteral("https://127.0.0.1:5/callback"),
             QStringLiteral("http://user@127.0.0.1:5/callback"), QString() }) {
        const DemoReply page = oauth("GET", QStringLiteral("sina/authorize"),
            QStringLiteral("response_type=code&state=s&redirect_uri=")
                + QString::fromLatin1(QUrl::toPercentEncoding(target)));
        EXPECT_EQ(page.status, 400) << target.toStdString();
        // Looking for "decide" in the body makes sure no decision link reaches a refused page.
        EXPECT_FALSE(page.body.contains("decide")) << target.toStdString();
    }
    // Tencent refuses a foreign callback already at the temporary-credential step, before any page
    // is shown.
    const DemoReply temporary = oauth("POST", QStringLiteral("tencent/request_token"), {}, {},
        oauthHeader(
            { { QStringLiteral("oauth_callback"), QStringLiteral("http://example.com/") } }));
    EXPECT_EQ(temporary.status, 400);
}

TEST_F(DemoMicroBlogTest, TencentSpeaksOAuth1AndWantsTheVerifier)
{
    const MicroBlogToken token = tencentToken();
    EXPECT_FALSE(token.token.isEmpty());
    EXPECT_FALSE(token.secret.isEmpty());
    // A made-up request token and verifier get 401, and a platform path the server does not know
    // gets 404.
    const DemoReply wrong = oauth("POST", QStringLiteral("tencent/access_token"), {}, {},
        oauthHeader({ { QStringLiteral("oauth_token"), QStringLiteral("nope") },
            { QStringLiteral("oauth_verifier"), QStringLiteral("nope") } }));
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(oauth("GET", QStringLiteral("weibo/authorize")).status, 404);
}

TEST_F(DemoMicroBlogTest, AFirstMicroBlogSignInCreatesAMemberWithoutAChatPassword)
{
    const MicroBlogToken token = sinaToken();
    const DemoReply first = microBlogSignIn(1, kSinaAccount, token);
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const QJsonObject session = json(first).value(u"session").toObject();
    EXPECT_FALSE(session.value(u"sessionToken").toString().isEmpty());
    // A member created by a micro-blog sign-in has no chat password, so the session carries no
    // oauthMD5Password.
    EXPECT_FALSE(session.contains(u"oauthMD5Password"));
    const qint64 id = session.value(u"user").toObject().value(u"id").toInteger();
    EXPECT_GT(id, 0);
    EXPECT_EQ(session.value(u"user").toObject().value(u"nickname").toString(),
        QStringLiteral("晴天小鹿"));
    const QJsonObject connect = session.value(u"connect").toObject();
    EXPECT_EQ(connect.value(u"sina").toString(), kSinaAccount);
    EXPECT_EQ(connect.value(u"sinaToken").toObject().value(u"accessToken").toString(), token.token);

    // The same micro-blog account signs in the same member again.
    const DemoReply second = microBlogSignIn(1, kSinaAccount, sinaToken());
    EXPECT_EQ(json(second)
                  .value(u"session")
                  .toObject()
                  .value(u"user")
                  .toObject()
                  .value(u"id")
                  .toInteger(),
        id);
}

TEST_F(DemoMicroBlogTest, MicroBlogSignInWantsATokenTheAuthorizationHandedOut)
{
    const MicroBlogToken sina = sinaToken();
    const MicroBlogToken tencent = tencentToken();
    // Each case pairs a bad sign-in with its error code. 2008 covers sina tokens the grant did not
    // hand out for that account. 2032 covers tencent sign-ins whose token or secret does not
    // match.
    struct Case
    {
        const char* what;
        int loginType;
        QString account;
        MicroBlogToken token;
        int code;
    };
    const Case cases[] = {
        { "unknown token", 1, kSinaAccount, { QStringLiteral("forged"), {} }, 2008 },
        { "another account", 1, QStringLiteral("1001"), sina, 2008 },
        { "sina token as tencent", 2, kSinaAccount, sina, 2032 },
        { "wrong secret", 2, kTencentAccount, { tencent.token, QStringLiteral("x") }, 2032 },
    };
    for (const Case& c : cases) {
        const DemoReply reply = microBlogSignIn(c.loginType, c.account, c.token);
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(errorCode(reply), c.code) << c.what;
    }
    // After all the refusals, the genuine tencent token with its secret still signs in.
    EXPECT_EQ(microBlogSignIn(2, kTencentAccount, tencent).status, 200);
}

TEST_F(DemoMicroBlogTest, ABoundMicroBlogSignsInItsMemberAndGetsTheSharedPosts)
{
    const QString session = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    ASSERT_FALSE(session.isEmpty());
    const MicroBlogToken token = sinaToken();
    // Binding with a token sina never handed out fails with the same 2008 as sign-in.
    EXPECT_EQ(errorCode(bind(session, 1, kSinaAccount, { QStringLiteral("forged"), {} })), 2008);
    ASSERT_EQ(bind(session, 1, kSinaAccount, token).status, 200);

    const QJsonObject signedIn
        = json(microBlogSignIn(1, kSinaAccount, token)).value(u"session").toObject();
    EXPECT_EQ(signedIn.value(u"user").toObject().value(u"id").toInteger(), 1001);

    // The mood's medium asks for both platforms. Only the bound sina records the description in
    // its shared list, and tencent gets no binding entry.
    const QByteArray mood
        = R"({"medium":{"description":"分享到微博","connect":{"sinaStatus":1,"tencentStatus":1}}})";
    ASSERT_EQ(send("POST", QStringLiteral("users/1001/emotions.cn.json"),
                  QStringLiteral("session=") + session, mood)
                  .status,
        200);
    const QJsonArray bindings = json(send("GET", QStringLiteral("connect/binding.cn.json"),
                                         QStringLiteral("session=") + session))
                                    .value(u"binding")
                                    .toArray();
    ASSERT_EQ(bindings.size(), 1) << "tencent is not bound: nothing shared there";
    const QJsonObject sina = bindings.first().toObject();
    EXPECT_EQ(sina.value(u"account").toString(), kSinaAccount);
    EXPECT_EQ(sina.value(u"shared").toArray().first().toString(), QStringLiteral("分享到微博"));

    // DELETE with connectType=1 unbinds sina, which leaves the binding list empty.
    ASSERT_EQ(send("DELETE", QStringLiteral("connect/binding.cn.json"),
                  QStringLiteral("connectType=1&session=") + session)
                  .status,
        200);
    EXPECT_TRUE(json(send("GET", QStringLiteral("connect/binding.cn.json"),
                         QStringLiteral("session=") + session))
                    .value(u"binding")
                    .toArray()
                    .isEmpty());
}

// A medium shared to the platforms asked for: only a bound one takes it, with the
// medium's words and its address; asking an unbound one refuses the whole share.
TEST_F(DemoMicroBlogTest, AMediumIsSharedOnlyThroughABinding)
{
    const QString session = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    ASSERT_FALSE(session.isEmpty());
    // Shares medium 35 with one status flag per platform: 1 asks for that platform and 0 does not.
    const auto share = [&](int sina, int tencent) {
        return send("POST", QStringLiteral("media/35/share.cn.json"),
            QStringLiteral("session=") + session,
            QStringLiteral(R"({"connect":{"sinaStatus":%1,"tencentStatus":%2}})")
                .arg(sina)
                .arg(tencent)
                .toUtf8());
    };
    // Before any binding, asking for sina is refused with 401.
    EXPECT_EQ(share(1, 0).status, 401);
    ASSERT_EQ(bind(session, 1, kSinaAccount, sinaToken()).status, 200);
    // With only sina bound, asking for tencent is still 401, and so is asking for no platform at
    // all.
    EXPECT_EQ(share(0, 1).status, 401);
    EXPECT_EQ(share(0, 0).status, 401);
    // A flag of 2 is neither asking nor not asking, so it gets 400 rather than 401.
    EXPECT_EQ(share(2, 0).status, 400);
    ASSERT_EQ(share(1, 0).status, 200);
    const QJsonArray bindings = json(send("GET", QStringLiteral("connect/binding.cn.json"),
                                         QStringLiteral("session=") + session))
                                    .value(u"binding")
                                    .toArray();
    ASSERT_EQ(bindings.size(), 1);
    const QJsonArray shared = bindings.first().toObject().value(u"shared").toArray();
    ASSERT_EQ(shared.size(), 1);
    // The shared text is the medium's words, a space, then an http address ending in /m/35. The
    // host is left open.
    EXPECT_TRUE(shared.first().toString().startsWith(QStringLiteral("江边的夜景 http://")))
        << shared.first().toString().toStdString();
    EXPECT_TRUE(shared.first().toString().endsWith(QStringLiteral("/m/35")));
}

} // namespace
