/*
 * Drives QXAccountManager::update with crafted server replies and checks what it leaves behind.
 * That covers the token and type in AppAccount, credentials split between UserDefaults and
 * SecretStore, and the order of the side effects recorded in calls (location upload or adoption,
 * then chat cleanup, data setup, message migration and connect). The update helper applies a reply
 * and then drains the main queue, because the chat connection is posted rather than run inline.
 * One test holds the queue back to check what happens when the member changes or signs out before
 * the connect runs. Replies that don't fit the account type must change nothing at all.
 */
#include "core/session/QXAccountManager.h"

#include "SessionTestFixture.h"
#include "platform/kit/MainQueue.h"

#include <QCoreApplication>

namespace {

class AccountManagerTest : public SessionTestFixture
{
protected:
    // Builds a member reply with token "S-<id>", a friends relationship holding 7 and 8, and an
    // optional raw location JSON spliced into the user. For example, member(1001) gives user 1001
    // with token S-1001.
    static QJsonObject member(qint64 id, const char* location = nullptr)
    {
        QByteArray text = R"({"session":{"sessionToken":"S-)" + QByteArray::number(id)
            + R"(","relationship":{"friends":{"id":"7 8"}},"user":{"id":)" + QByteArray::number(id);
        if (location)
            text += QByteArray(R"(,"location":)") + location;
        text += "}}}";
        return json(text.constData());
    }

    // A guest reply carries only anonymitySessionToken and no session object.
    static QJsonObject guest() { return json(R"({"anonymitySessionToken":"G-1"})"); }

    // A micro-blog member's session, with the chat password the server may send.
    static QJsonObject microBlogMember(qint64 id, const char* chatPassword)
    {
        QJsonObject reply = member(id);
        QJsonObject session = reply.value(u"session").toObject();
        // A null chatPassword leaves oauthMD5Password out entirely rather than empty; this is the
        // case where the member gets no chat.
        if (chatPassword)
            session.insert(QStringLiteral("oauthMD5Password"), QLatin1String(chatPassword));
        reply.insert(QStringLiteral("session"), session);
        return reply;
    }

    // Applies the reply and runs what it queued (the chat's connection).
    [[nodiscard]] bool update(const QJsonObject& reply, int type, const QString& id = {},
        const QString& token = {}, const QString& secret = {})
    {
        // Unlike the apply lambda in the queue-order test, this drains the queue right away, so
        // calls holds the full sequence when update returns.
        const bool applied = QXAccountManager::sharedAccountManager().update(
            reply, id, token, secret, QXAccountType(type));
        runQueue();
        return applied;
    }

    // What an answer queues (the chat's connection) runs within two turns of the queue.
    static void runQueue()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    // The chat steps for one member, in order; the migration step carries the member id, so
    // chatFor(1001) contains "migration.messages:1001".
    static QStringList chatFor(qint64 id)
    {
        return { QStringLiteral("chat.cleanup"), QStringLiteral("chat.initCoreData"),
            QStringLiteral("migration.messages:%1").arg(id), QStringLiteral("chat.connect") };
    }

    // A server location with a city and non-zero coordinates, for cases where the member reply
    // carries a usable position.
    static constexpr const char* kBeijing
        = R"({"city":"北京市","coordinate":{"latitude":39.9,"longitude":116.4}})";
};

TEST_F(AccountManagerTest, GuestSessionSavesTypeZeroAndLeavesTheChatAlone)
{
    // Even though the device has a position, a guest triggers no upload, because there is no
    // member to attach it to.
    setDeviceHasFix(true);
    ASSERT_TRUE(update(guest(), QXAccountTypeAnonymous));
    EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("G-1"));
    // The guest is stored as type 0; the fallback of -1 tells a stored 0 apart from a missing key.
    EXPECT_EQ(UserDefaults::standard().integerValue(AppAccount::kTypeKey, -1), 0);
    EXPECT_FALSE(UserDefaults::standard().contains(AppAccount::kAccessIdKey));
    // No member to put the position on, no chat.
    EXPECT_TRUE(calls->isEmpty()) << str(calls->join(u' '));
}

TEST_F(AccountManagerTest, MemberPositionIsSettledBeforeTheChatStarts)
{
    // Each case lists the location steps that must come before the chat steps. When the device has
    // no position, the server's 39.9,116.4 is adopted as "location.adopt:39.900000,116.400000". A
    // location with no coordinates counts as 0,0 and is not adopted.
    struct Case
    {
        const char* name;
        bool deviceHasFix;
        const char* serverLocation;
        QStringList expectedLocationCalls;
    } cases[] = {
        { "fix uploads", true, kBeijing, { "location.upload" } },
        { "no fix adopts", false, kBeijing, { "location.adopt:39.900000,116.400000" } },
        { "no fix, no position", false, nullptr, {} },
        { "no fix, position 0,0", false, R"({"city":"北京市"})", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls->clear();
        setDeviceHasFix(c.deviceHasFix);
        ASSERT_TRUE(update(member(1001, c.serverLocation), QXAccountTypeOwn,
            QStringLiteral("xiaoman"), QStringLiteral("pw")));
        // The location steps and the chat steps are compared as one exact list, so their order is
        // checked too.
        EXPECT_EQ(*calls, c.expectedLocationCalls + chatFor(1001));
    }
}

TEST_F(AccountManagerTest, ASecondMemberReplacesTheFirstOnesChat)
{
    ASSERT_TRUE(update(member(1001), QXAccountTypeOwn, QStringLiteral("a"), QStringLiteral("1")));
    // The second reply belongs to a micro-blog member with a chat password, so that member gets a
    // chat of its own.
    ASSERT_TRUE(update(microBlogMember(2002, "0cc175b9c0f1b6a831c399e269772661"), QXAccountTypeSina,
        QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("3")));
    // The first member's chat manager goes before the new store is opened.
    EXPECT_EQ(*calls, chatFor(1001) + chatFor(2002));
    EXPECT_EQ(AppAccount::account().id(), 2002);
    EXPECT_EQ(AppAccount::account().type(), QXAccountTypeSina);
}

TEST_F(AccountManagerTest, TheChatConnectsAfterWhatTheCallerQueuedAndOnlyForTheMemberStillIn)
{
    // Applies a reply and leaves what it queued in the queue.
    const auto apply = [](const QJsonObject& reply, int type, const QString& id,
                           const QString& token, const QString& secret = {}) {
        return QXAccountManager::sharedAccountManager().update(
            reply, id, token, secret, QXAccountType(type));
    };
    // The sign-in's answer queues the first screen after applying the session.
    ASSERT_TRUE(apply(member(1001), QXAccountTypeOwn, QStringLiteral("a"), QStringLiteral("1")));
    MainQueue::post(nullptr, [this] { calls->append(QStringLiteral("first screen")); });
    runQueue();
    QStringList expected = chatFor(1001);
    // The connect runs after what the caller posted right after update, so "first screen" sits
    // just before the last chat step.
    expected.insert(expected.size() - 1, QStringLiteral("first screen"));
    EXPECT_EQ(*calls, expected);

    // Replaced before the queue ran: only the second member connects.
    calls->clear();
    // Two applies with no drain between them: the first member's setup steps are still recorded,
    // but its queued connect must not run.
    ASSERT_TRUE(apply(member(1001), QXAccountTypeOwn, QStringLiteral("a"), QStringLiteral("1")));
    ASSERT_TRUE(apply(microBlogMember(2002, "0cc175b9c0f1b6a831c399e269772661"), QXAccountTypeSina,
        QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("3")));
    runQueue();
    QStringList replaced = chatFor(1001);
    // Removes chat.connect from the first member's steps, because that member was replaced before
    // the queue ran.
    replaced.removeLast();
    EXPECT_EQ(*calls, replaced + chatFor(2002));

    // Signed out before the queue ran: nothing connects.
    calls->clear();
    ASSERT_TRUE(apply(member(1001), QXAccountTypeOwn, QStringLiteral("a"), QStringLiteral("1")));
    // Signing out between apply and drain must stop the pending connect.
    AppAccount::account().cleanAccount();
    runQueue();
    EXPECT_FALSE(calls->contains(QStringLiteral("chat.connect"))) << str(calls->join(u' '));
}

TEST_F(AccountManagerTest, AMicroBlogMemberWithoutAChatPasswordHasNoChat)
{
    // Both micro-blog account types must behave the same when oauthMD5Password is missing.
    for (const int type : { QXAccountTypeSina, QXAccountTypeTencent }) {
        SCOPED_TRACE(type);
        calls->clear();
        ASSERT_TRUE(update(microBlogMember(2002, nullptr), type, QStringLiteral("mb-1"),
            QStringLiteral("token"), QStringLiteral("secret")));
        // The previous member's chat goes and the store opens; nothing connects.
        QStringList expected = chatFor(2002);
        expected.removeLast();
        EXPECT_EQ(*calls, expected);
        // Without a chat password the account holds no message token.
        EXPECT_TRUE(AppAccount::account().messageToken().isEmpty());
    }
    // With a chat password the same member's chat connects.
    calls->clear();
    // The secret is empty here and the chat still connects, so the chat password alone decides it.
    ASSERT_TRUE(update(microBlogMember(2002, "0cc175b9c0f1b6a831c399e269772661"), QXAccountTypeSina,
        QStringLiteral("mb-1"), QStringLiteral("token"), QString()));
    EXPECT_EQ(*calls, chatFor(2002));
}

TEST_F(AccountManagerTest, CredentialsAreSavedWithSecretsApart)
{
    ASSERT_TRUE(update(member(1001), QXAccountTypeTencent, QStringLiteral("qq-7"),
        QStringLiteral("token-AAA"), QStringLiteral("secret-BBB")));
    // fileBytes synchronizes the queued writes first, so the check sees what actually reached the
    // defaults file.
    const QByteArray defaultsFile = fileBytes(UserDefaults::standard().filePath());
    EXPECT_FALSE(defaultsFile.contains("token-AAA"));
    EXPECT_FALSE(defaultsFile.contains("secret-BBB"));
    EXPECT_EQ(
        SecretStore::standard().secret(AppAccount::kAccessTokenKey), QStringLiteral("token-AAA"));
    EXPECT_EQ(SecretStore::standard().secret(AppAccount::kAccessTokenSecretKey),
        QStringLiteral("secret-BBB"));

    // restart() forgets memory but keeps the files, so loadAccount must rebuild type, id, token
    // and secret from disk alone.
    restart();
    AppAccount& account = AppAccount::account();
    account.loadAccount();
    EXPECT_EQ(account.type(), QXAccountTypeTencent);
    EXPECT_EQ(account.accessId(), QStringLiteral("qq-7"));
    EXPECT_EQ(account.accessToken(), QStringLiteral("token-AAA"));
    EXPECT_EQ(account.accessTokenSecret(), QStringLiteral("secret-BBB"));
}

TEST_F(AccountManagerTest, RepliesWithoutAUsableSessionChangeNothing)
{
    // Each case must fail both isSessionReplyFor and update. The cases are a missing or empty
    // token, member id 0, no user, a reply shape that doesn't match the type, and types outside
    // the enum (4 and -1).
    const struct
    {
        const char* name;
        QJsonObject reply;
        int type;
    } cases[] = {
        { "no token", json(R"({"session":{"user":{"id":1001}}})"), QXAccountTypeOwn },
        { "member id 0", json(R"({"session":{"sessionToken":"S","user":{"id":0}}})"),
            QXAccountTypeOwn },
        { "no user", json(R"({"session":{"sessionToken":"S"}})"), QXAccountTypeSina },
        { "empty guest token", json(R"({"anonymitySessionToken":""})"), QXAccountTypeAnonymous },
        { "guest token for a member", guest(), QXAccountTypeOwn },
        { "member session for a guest", member(1001), QXAccountTypeAnonymous },
        { "unknown type", member(1001), 4 },
        { "negative type", guest(), -1 },
        { "nothing", QJsonObject {}, QXAccountTypeAnonymous },
    };
    // A token set beforehand must survive every rejected reply.
    AppAccount::account().setBackendToken(QStringLiteral("old"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(QXAccountManager::isSessionReplyFor(c.reply, QXAccountType(c.type)));
        EXPECT_FALSE(update(c.reply, c.type, QStringLiteral("id"), QStringLiteral("pw")));
        EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("old"));
        EXPECT_EQ(AppAccount::account().id(), 0);
    }
    // After all the rejections, no type and no access token were ever stored, and no side effect
    // was recorded.
    EXPECT_FALSE(UserDefaults::standard().contains(AppAccount::kTypeKey));
    EXPECT_FALSE(SecretStore::standard().contains(AppAccount::kAccessTokenKey));
    EXPECT_TRUE(calls->isEmpty()) << str(calls->join(u' '));
}

TEST_F(AccountManagerTest, FriendsMetBeforeLeaveTheEncounters)
{
    AppAccount& account = AppAccount::account();
    // Encounters 7 and 9 are set, and member() lists friends 7 and 8, so 7 is dropped and 9 stays,
    // both in memory and in the stored string list.
    account.setEncounterId({ 7, 9 });
    ASSERT_TRUE(update(member(1001), QXAccountTypeOwn, QStringLiteral("a"), QStringLiteral("p")));
    EXPECT_EQ(account.encounterId(), QSet<qint64> { 9 });
    EXPECT_EQ(UserDefaults::standard().stringList(AppAccount::kEncounterIdKey),
        QStringList { QStringLiteral("9") });
}

} // namespace
