// Member A signs in, signs out, and member B signs in: nothing of A may be left.
#include "SettingsTestSupport.h"
#include "account/settings/QXSignOut.h"
#include "core/app/CoreHooks.h"
#include "core/cache/QXUserCacheManager.h"
#include "core/location/QXLocationManager.h"
#include "core/session/QXAccountManager.h"
#include "messaging/InstallMessaging.h"
#include "messaging/QXMessageManager.h"
#include "platform/device/FixedLocationProvider.h"
#include "platform/net/RequestQueue.h"

#include <QJsonDocument>

namespace {

// QJsonDocument::fromJson yields a null document on bad text, so the result is then an empty
// object.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Member A: friends, requests both ways, media and events, a bound micro-blog.
const char* const kReplyA = R"({"session":{"sessionToken":"token-a",
    "user":{"id":1001,"nickname":"甲","settings":{"footprint":2,"encounter":1}},
    "realName":"张甲","phone":"13900000001","email":"a@duv.local",
    "relationship":{"friends":{"id":"1002 1003"},"invited":{"id":"1004"},
                    "unapproved":{"id":"1005"}},
    "userMediumIds":{"created":{"id":"7001"},"favorited":{"id":"7002"}},
    "userEventIds":{"created":{"id":"8001"},"applied":{"id":"8002"},
                    "checkIn":{"id":"8002"},"score":{"id":"8002"}},
    "connect":{"sina":"a_weibo","sinaToken":{"accessToken":"sina-token-a"}}},
    "client":{"xmppDomain":"duv.local"}})";

// Member B's reply carries no relation sets, no id lists and no binding at all.
const char* const kReplyB = R"({"session":{"sessionToken":"token-b",
    "user":{"id":2001,"nickname":"乙"}}})";

// Signs member A in through the account manager, signs out without the UI, then signs member B in,
// and checks A's data before and after B.
class SignOutNextAccountTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // Clears the member that SettingsTest::SetUp signs in, so every account field comes from
        // QXAccountManager::update.
        AppAccount::resetForTests();
        QXLocationManager::setProviderFactory([] { return new FixedLocationProvider; });
        installUserCache();
        installMessaging();
        m_server.route("DELETE", QStringLiteral("sessions.cn.json"),
            FakeServerReply::json(R"({"anonymitySessionToken":"guest-1"})"));
    }

    void TearDown() override
    {
        // Cleans the message manager before the base TearDown closes screens and drops the server.
        QXMessageManager::cleanup();
        settle();
        SettingsTest::TearDown();
        CoreHooks::resetForTests();
    }

    static void signIn(const char* reply, const QString& id, const QString& password)
    {
        // update must return true for the reply to count as a sign-in of an own account.
        ASSERT_TRUE(QXAccountManager::sharedAccountManager().update(
            json(reply), id, password, {}, QXAccountTypeOwn));
    }

    void signOut()
    {
        // start must accept the request; then the test waits up to 8 s until the sign-out is no
        // longer running.
        ASSERT_TRUE(QXSignOut::start());
        ASSERT_TRUE(QTest::qWaitFor([] { return !QXSignOut::isRunning(); }, 8000));
        settle();
    }

    static void expectNothingOfA()
    {
        const AppAccount& account = AppAccount::account();
        EXPECT_NE(account.id(), 1001);
        EXPECT_NE(account.nickname(), QStringLiteral("甲"));
        EXPECT_NE(account.backendToken(), QStringLiteral("token-a"));
        EXPECT_NE(account.accessId(), QStringLiteral("a@duv.local"));
        // "secret-a" is the password that signIn passes for A.
        EXPECT_NE(account.accessToken(), QStringLiteral("secret-a"));
        EXPECT_TRUE(account.realname().isEmpty());
        EXPECT_TRUE(account.phone().isEmpty());
        EXPECT_TRUE(account.email().isEmpty());
        EXPECT_TRUE(account.msnAccount().isEmpty());
        EXPECT_TRUE(account.msnNickname().isEmpty());
        EXPECT_TRUE(account.friendsId().isEmpty());
        EXPECT_TRUE(account.friendsInvitedId().isEmpty());
        EXPECT_TRUE(account.friendsUnapprovedId().isEmpty());
        EXPECT_TRUE(account.createMediumId().isEmpty());
        EXPECT_TRUE(account.favoriteMediumId().isEmpty());
        EXPECT_TRUE(account.publishEventsId().isEmpty());
        EXPECT_TRUE(account.applyEventsId().isEmpty());
        EXPECT_TRUE(account.checkinEventsId().isEmpty());
        EXPECT_TRUE(account.rateEventsId().isEmpty());
        EXPECT_TRUE(account.encounterId().isEmpty());
        EXPECT_TRUE(account.encounterDate().isEmpty());
        EXPECT_FALSE(account.hasThirdparty(QXThirdPartSina));
        // settings() may be null; the check fails only if settings exist with A's footprint of 2.
        EXPECT_FALSE(account.settings() && account.settings()->footprint() == 2);
        // 1002 was A's friend in kReplyA.
        EXPECT_EQ(account.relationByUserId(1002), QXUserRelation::Stranger);
        EXPECT_TRUE(UserDefaults::standard().stringList(AppAccount::kEncounterIdKey).isEmpty());
        EXPECT_NE(SecretStore::standard().secret(QString(AppAccount::kAccessTokenKey)),
            QStringLiteral("secret-a"));
        // Caches filled with A's session.
        EXPECT_EQ(QXUserCacheManager::sharedUserCacheManager().getUserFromCache(1002), nullptr);
        // The same URL that the test stored A's reply under; after sign-out the reply cache must
        // not return it.
        EXPECT_FALSE(
            RequestQueue::shared()
                .replyCache()
                .lookup(QUrl(QStringLiteral("http://127.0.0.1:1/api/a.cn.json")), true, true)
                .has_value());
    }
};

TEST_F(SignOutNextAccountTest, NothingOfTheFirstMemberReachesTheNext)
{
    // A's reply fills relations, id lists and the micro-blog binding; the asserts confirm they
    // took effect first.
    signIn(kReplyA, QStringLiteral("a@duv.local"), QStringLiteral("secret-a"));
    AppAccount& a = AppAccount::account();
    ASSERT_EQ(a.id(), 1001);
    ASSERT_EQ(a.relationByUserId(1002), QXUserRelation::Friend);
    ASSERT_TRUE(a.hasThirdparty(QXThirdPartSina));
    // These are set locally, not from the reply, so that sign-out must also clear what the app
    // added during the session.
    a.setMsnAccount(QStringLiteral("a@msn.example"));
    a.setMsnNickname(QStringLiteral("甲的MSN"));
    a.addEncounterId(1009);
    // A user from A's session, put in the user cache.
    auto cached = std::make_shared<QXUser>();
    cached->setId(1002);
    QXUserCacheManager::sharedUserCacheManager().setCacheByUser(cached);
    RequestQueue::shared().replyCache().store(
        QUrl(QStringLiteral("http://127.0.0.1:1/api/a.cn.json")), "A's reply");
    // A chat manager with an open store exists after A signs in; its store path is kept to compare
    // with B's.
    QXMessageManager* chatA = QXMessageManager::existingMessageManager();
    ASSERT_NE(chatA, nullptr);
    ASSERT_TRUE(chatA->store().isOpen());
    const QString storeA = chatA->store().path();

    // Signs out without the UI; the DELETE route answers "guest-1".
    signOut();
    EXPECT_TRUE(AppAccount::account().isAnonymous());
    EXPECT_EQ(AppAccount::account().backendToken(), QStringLiteral("guest-1"));
    // The chat manager and its store handle went with A.
    EXPECT_EQ(QXMessageManager::existingMessageManager(), nullptr);
    expectNothingOfA();

    // B's reply carries none of A's sets, so any field left over from A would still show; this
    // second check proves that B's sign-in brings none back.
    signIn(kReplyB, QStringLiteral("b@duv.local"), QStringLiteral("secret-b"));
    const AppAccount& b = AppAccount::account();
    EXPECT_EQ(b.id(), 2001);
    EXPECT_EQ(b.backendToken(), QStringLiteral("token-b"));
    EXPECT_EQ(b.accessToken(), QStringLiteral("secret-b"));
    expectNothingOfA();
    QXMessageManager* chatB = QXMessageManager::existingMessageManager();
    ASSERT_NE(chatB, nullptr);
    EXPECT_TRUE(chatB->store().isOpen());
    // B must get a store of its own, not A's.
    EXPECT_NE(chatB->store().path(), storeA);
}

} // namespace
