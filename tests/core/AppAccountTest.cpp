/*
 * Exercises AppAccount, the account reached through both account() and sharedAccount(), against
 * sign-in replies, stored defaults, the secret store and the model hooks. Replies are built as
 * JSON by memberReply and fed to updateWithDictionary, which either takes a usable session or
 * leaves the account unchanged; signInMember then sets the member type. Persistence tests write
 * with saveAccount, call the fixture's restart and read back with loadAccount, inspecting the
 * UserDefaults and SecretStore files directly. Relation tests install the model hooks so that
 * QXUser and QXActivity consult the account.
 */
#include "AppStateTestFixture.h"
#include "core/app/OwnUser.h"
#include "core/model/QXActivity.h"
#include "core/model/QXEncoding.h"
#include "core/model/QXModelHooks.h"
#include "platform/kit/FakeClock.h"
#include "support/WarningLog.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

class AppAccountTest : public AppStateTestFixture
{
protected:
    void TearDown() override
    {
        // Removes the hooks some tests install, so QXUser and QXActivity in a later test do not
        // consult this test's account.
        QXModelHooks::reset();
        AppStateTestFixture::TearDown();
    }

    AppAccount& account() { return AppAccount::account(); }
    UserDefaults& defaults() { return UserDefaults::standard(); }

    QJsonObject defaultsFile() const
    {
        // Parses the defaults file as written to disk, so tests check what is stored rather than
        // what the in-memory defaults return.
        return QJsonDocument::fromJson(fileBytes(UserDefaults::standard().filePath())).object();
    }

    static QSet<qint64> set(std::initializer_list<qint64> ids) { return QSet<qint64>(ids); }

    static QStringList list(std::initializer_list<const char*> ids)
    {
        // Converts C strings into the QStringList form the account uses for medium and event id
        // lists.
        QStringList result;
        for (const char* id : ids)
            result.append(QString::fromUtf8(id));
        return result;
    }

    // A member sign-in reply with the given extra "session" keys (JSON text without braces).
    static QJsonObject memberReply(const char* extraSessionKeys = "")
    {
        // Base reply with session token S-1 and user 42 named 小明; extra keys are spliced in after
        // the user object inside "session", e.g. "rating": 2 gives {..."user": {...}, "rating":
        // 2}}.
        QByteArray text
            = R"({"client": {}, "session": {"sessionToken": "S-1", "user": {"id": 42, "nickname": "小明"})";
        // The comma goes in only when keys are given, so the empty default still parses as valid
        // JSON.
        if (*extraSessionKeys)
            text += QByteArray(", ") + extraSessionKeys;
        text += "}}";
        return QJsonDocument::fromJson(text).object();
    }

    // A member sign-in reply whose session holds `relationship` (JSON text).
    static QJsonObject memberReplyWithRelationship(const char* relationship)
    {
        // E.g. {"friends": {"id": "1"}} becomes the session member "relationship": {"friends":
        // {"id": "1"}}.
        return memberReply(QByteArray("\"relationship\": ").append(relationship).constData());
    }

    // As the account manager signs a member in: the reply, then the account's type.
    void signInMember(const char* extraSessionKeys = "")
    {
        // An ASSERT inside this void helper only returns from the helper, so the calling test goes
        // on even after a refused reply.
        ASSERT_TRUE(account().updateWithDictionary(memberReply(extraSessionKeys)));
        account().setType(QXAccountTypeOwn);
    }
};

} // namespace

TEST_F(AppAccountTest, FreshAccountIsAnEmptyGuest)
{
    EXPECT_EQ(account().type(), QXAccountTypeAnonymous);
    EXPECT_TRUE(account().isAnonymous());
    EXPECT_TRUE(account().accessId().isNull());
    EXPECT_TRUE(account().backendToken().isEmpty());
    EXPECT_TRUE(account().friendsId().isEmpty());
    EXPECT_TRUE(account().encounterId().isEmpty());
    EXPECT_TRUE(account().thirdparts().isEmpty());
    EXPECT_EQ(account().id(), 0);
    // Both accessors must hand out the same object.
    EXPECT_EQ(AppAccount::sharedAccount().get(), &account());
}

TEST_F(AppAccountTest, GuestReplyChangesOnlyTheSessionToken)
{
    signInMember(R"("relationship": {"friends": {"id": "12"}})");
    account().addEncounterId(99);

    // A guest reply carrying anonymitySessionToken replaces only the backend token; the member id
    // 42, friend 12 and encounter 99 all stay.
    EXPECT_TRUE(
        account().updateWithDictionary(json(R"({"anonymitySessionToken": "G-7", "client": {}})")));
    EXPECT_EQ(str(account().backendToken()), "G-7");
    EXPECT_EQ(account().friendsId(), set({ 12 }));
    EXPECT_EQ(account().encounterId(), set({ 99 }));
    EXPECT_EQ(account().id(), 42);
}

TEST_F(AppAccountTest, RepliesWithoutAUsableSessionChangeNothing)
{
    signInMember(R"("realName": "王", "relationship": {"friends": {"id": "12"}})");
    // Each reply lacks a usable session: no token at all, an empty, null or non-text guest token,
    // a session that is not an object, a missing or empty sessionToken, a missing user, a user id
    // of 0 or not numeric, or a user given as an array. Both the check and the update must refuse
    // them, and token, id, real name and friends must keep their signed-in values.
    const char* refused[] = {
        R"({})",
        R"({"client": {"xmppHost": "h"}})",
        R"({"anonymitySessionToken": ""})",
        R"({"anonymitySessionToken": null})",
        R"({"anonymitySessionToken": {"t": 1}})",
        R"({"session": "text"})",
        R"({"session": {}})",
        R"({"session": {"user": {"id": 5}}})",
        R"({"session": {"sessionToken": "", "user": {"id": 5}}})",
        R"({"session": {"sessionToken": "T"}})",
        R"({"session": {"sessionToken": "T", "user": {"id": 0}}})",
        R"({"session": {"sessionToken": "T", "user": {"id": "abc"}}})",
        R"({"session": {"sessionToken": "T", "user": [{"id": 5}]}})",
    };
    for (const char* reply : refused) {
        SCOPED_TRACE(reply);
        EXPECT_FALSE(AppAccount::isUsableSessionReply(json(reply)));
        EXPECT_FALSE(account().updateWithDictionary(json(reply)));
        EXPECT_EQ(str(account().backendToken()), "S-1");
        EXPECT_EQ(account().id(), 42);
        EXPECT_EQ(str(account().realname()), "王");
        EXPECT_EQ(account().friendsId(), set({ 12 }));
    }
}

TEST_F(AppAccountTest, MemberReplyFillsTheAccount)
{
    // oauthMD5Password is read back as messageToken; connect holds one entry per bound service,
    // where sinaToken supplies token and secret and tencent gets no token.
    signInMember(R"(
        "oauthMD5Password": "md5pw", "realName": "王小明", "phone": "13800000000", "email": "a@b.cn",
        "realHomeAddress": "北京", "realWork": "公司", "rating": 2,
        "connect": {"sina": "weibo-1", "sinaToken": {"accessToken": "sina-at", "accessTokenSecret": "sina-s"},
                    "tencent": "qq-1"},
        "encounter": {"remainTimes": 5},
        "relationship": {"friends": {"id": "12 34 56"}, "invited": {"id": "34 78"}, "unapproved": {"id": "56 90"}},
        "userMediumIds": {"created": {"id": "1 2"}, "favorited": {"id": 3}},
        "userEventIds": {"created": {"id": "4"}, "applied": {"id": 7}, "checkIn": {"id": "8 9"}, "score": {"id": ""}})");

    EXPECT_EQ(account().id(), 42);
    EXPECT_EQ(str(account().nickname()), "小明");
    EXPECT_EQ(str(account().backendToken()), "S-1");
    EXPECT_EQ(str(account().messageToken()), "md5pw");
    EXPECT_EQ(str(account().realname()), "王小明");
    EXPECT_EQ(str(account().phone()), "13800000000");
    EXPECT_EQ(str(account().email()), "a@b.cn");
    EXPECT_EQ(str(account().home()), "北京");
    EXPECT_EQ(str(account().work()), "公司");
    EXPECT_EQ(account().ratingType(), 2);
    EXPECT_EQ(account().encounterTimes(), 5);

    ASSERT_TRUE(account().hasThirdparty(QXThirdPartSina));
    const QXThirdPartPtr sina = account().thirdparts().value(QXThirdPartSina);
    EXPECT_EQ(sina->type(), QXThirdPartSina);
    EXPECT_EQ(str(sina->account()), "weibo-1");
    EXPECT_EQ(str(sina->token()), "sina-at");
    EXPECT_EQ(str(sina->tokenSecret()), "sina-s");
    ASSERT_TRUE(account().hasThirdparty(QXThirdPartTencent));
    EXPECT_TRUE(account().thirdparts().value(QXThirdPartTencent)->token().isEmpty());

    // Ids come from space-separated text, and invited and unapproved drop ids that are already
    // friends: invited "34 78" keeps only 78, and unapproved "56 90" keeps only 90.
    EXPECT_EQ(account().friendsId(), set({ 12, 34, 56 }));
    EXPECT_EQ(account().friendsInvitedId(), set({ 78 }));
    EXPECT_EQ(account().friendsUnapprovedId(), set({ 90 }));

    // Medium and event ids stay text and accept either a number (favorited 3) or text; an empty
    // text gives an empty list.
    EXPECT_EQ(account().createMediumId(), list({ "1", "2" }));
    EXPECT_EQ(account().favoriteMediumId(), list({ "3" }));
    EXPECT_EQ(account().publishEventsId(), list({ "4" }));
    EXPECT_EQ(account().applyEventsId(), list({ "7" }));
    EXPECT_EQ(account().checkinEventsId(), list({ "8", "9" }));
    EXPECT_TRUE(account().rateEventsId().isEmpty());
    // hasAppliedEvent looks only at the applied list: 7 is there, while 4 appears only in created.
    EXPECT_TRUE(account().hasAppliedEvent(7));
    EXPECT_FALSE(account().hasAppliedEvent(4));
}

TEST_F(AppAccountTest, IdsAbove2To53SignInAsThemselves)
{
    // Parsed directly so the raw 64-bit numbers reach the account; 9007199254740993 is 2^53+1,
    // which a double would round.
    const QByteArray text = R"({"client": {}, "session": {"sessionToken": "S-1",
        "user": {"id": 9007199254740993, "nickname": "n"},
        "relationship": {"friends": {"id": [9007199254740995, 9007199254740997]}}}})";
    ASSERT_TRUE(account().updateWithDictionary(QJsonDocument::fromJson(text).object()));
    EXPECT_EQ(account().id(), 9007199254740993);
    EXPECT_EQ(account().friendsId(), set({ 9007199254740995, 9007199254740997 }));
    // Both listed friends must share one relation, while 9007199254740994, one away from a friend,
    // must not share it.
    EXPECT_EQ(
        account().relationByUserId(9007199254740995), account().relationByUserId(9007199254740997));
    EXPECT_NE(
        account().relationByUserId(9007199254740995), account().relationByUserId(9007199254740994));
}

TEST_F(AppAccountTest, RelationSetsAcceptEveryIdShapeAndKeepContentOtherwise)
{
    signInMember(
        R"("relationship": {"friends": {"id": "1 2"}, "invited": {"id": "3"}, "unapproved": {"id": "4"}})");
    // The cases run in order and each builds on the state left by the one before: a missing,
    // object or null id leaves a set as it was, and an empty text clears it. Unapproved stays 4
    // throughout because no case names it.
    const struct
    {
        const char* name;
        const char* relationship;
        QSet<qint64> friends;
        QSet<qint64> invited;
    } cases[] = {
        { "single number", R"({"friends": {"id": 7}})", set({ 7 }), set({ 3 }) },
        { "single text", R"({"friends": {"id": "8"}})", set({ 8 }), set({ 3 }) },
        { "array", R"({"friends": {"id": [9, "10"]}, "invited": {"id": ["9", 11]}})",
            set({ 9, 10 }), set({ 11 }) },
        { "empty text empties", R"({"invited": {"id": ""}})", set({ 9, 10 }), set({}) },
        { "missing id keeps", R"({"friends": {}, "invited": {"idx": "5"}})", set({ 9, 10 }),
            set({}) },
        { "object id keeps", R"({"friends": {"id": {"x": 1}}, "invited": "12"})", set({ 9, 10 }),
            set({}) },
        { "null id keeps", R"({"friends": {"id": null}})", set({ 9, 10 }), set({}) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(account().updateWithDictionary(memberReplyWithRelationship(c.relationship)));
        EXPECT_EQ(account().friendsId(), c.friends);
        EXPECT_EQ(account().friendsInvitedId(), c.invited);
        EXPECT_EQ(account().friendsUnapprovedId(), set({ 4 }));
    }
}

TEST_F(AppAccountTest, RelationSetsHoldNeitherNobodyNorTheMemberHimself)
{
    // Both shapes list 0, negatives, the member's own id 42 and, in unapproved, the lowest qint64;
    // only positive ids other than 42 may remain.
    const struct
    {
        const char* name;
        const char* relationship;
    } cases[] = {
        { "texts", R"({"friends": {"id": "0 12 -3 42"}, "invited": {"id": "-1 34 0 42"},
                      "unapproved": {"id": "42 0 -9223372036854775808 56 78"}})" },
        { "numbers", R"({"friends": {"id": [0, 12, -3, 42]}, "invited": {"id": [-1, 34, 0, 42]},
                        "unapproved": {"id": [42, 0, -7, "56", 78]}})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(account().updateWithDictionary(memberReplyWithRelationship(c.relationship)));
        account().setType(QXAccountTypeOwn);
        EXPECT_EQ(account().friendsId(), set({ 12 }));
        EXPECT_EQ(account().friendsInvitedId(), set({ 34 }));
        EXPECT_EQ(account().friendsUnapprovedId(), set({ 56, 78 }));
        // Although 42 is refused from every set, it still reads as Self.
        EXPECT_EQ(account().relationByUserId(42), QXUserRelation::Self);
    }
}

TEST_F(AppAccountTest, IdListsAreEmptyWhenTheirKeyIsMissing)
{
    signInMember(
        R"("userEventIds": {"applied": {"id": "7 8"}}, "userMediumIds": {"created": {"id": "1"}})");
    EXPECT_EQ(account().applyEventsId(), list({ "7", "8" }));

    // The group is absent: the lists stay.
    signInMember();
    EXPECT_EQ(account().applyEventsId(), list({ "7", "8" }));
    EXPECT_EQ(account().createMediumId(), list({ "1" }));

    // The group is there, the list is not: empty, never a placeholder text.
    signInMember(R"("userEventIds": {"created": {"id": "5"}}, "userMediumIds": {"favorited": {}})");
    // The event group is present but has no applied key, so applied becomes empty while created
    // takes 5.
    EXPECT_TRUE(account().applyEventsId().isEmpty());
    EXPECT_EQ(account().publishEventsId(), list({ "5" }));
    EXPECT_TRUE(account().createMediumId().isEmpty());
    EXPECT_TRUE(account().favoriteMediumId().isEmpty());
}

TEST_F(AppAccountTest, MemberSignInDropsEncountersWhoBecameFriends)
{
    FakeClock clock;
    account().addEncounterId(12);
    account().addEncounterId(99);
    signInMember(R"("relationship": {"friends": {"id": "12 34"}})");

    // Encounter 12 becomes a friend and leaves the id set, yet the date map still holds two
    // entries, so dates are not pruned together with the ids.
    EXPECT_EQ(account().encounterId(), set({ 99 }));
    EXPECT_EQ(account().encounterDate().size(), 2);
}

TEST_F(AppAccountTest, ChatPasswordOfANewSessionIsNeverTheOldOne)
{
    account().setType(QXAccountTypeSina);
    signInMember(R"("oauthMD5Password": "first")");
    EXPECT_EQ(str(account().messageToken()), "first");
    signInMember();
    // The second sign-in has no oauthMD5Password, so the message token is cleared rather than
    // keeping "first".
    EXPECT_TRUE(account().messageToken().isEmpty());
}

TEST_F(AppAccountTest, WrongValueTypesInTheSessionAreHarmless)
{
    // Every key has the wrong JSON type: a non-number rating reads as 0, non-object connect,
    // encounter, relationship and userEventIds are ignored, a numeric realName is kept as the text
    // 12, and a null phone reads as empty.
    signInMember(R"("rating": "x", "connect": "text", "encounter": 5, "relationship": [1, 2],
                    "userEventIds": "7", "realName": 12, "phone": null)");
    EXPECT_EQ(account().ratingType(), 0);
    EXPECT_TRUE(account().thirdparts().isEmpty());
    EXPECT_EQ(account().encounterTimes(), 0);
    EXPECT_TRUE(account().friendsId().isEmpty());
    EXPECT_TRUE(account().applyEventsId().isEmpty());
    EXPECT_EQ(str(account().realname()), "12");
    EXPECT_TRUE(account().phone().isEmpty());
}

TEST_F(AppAccountTest, OwnAccountSurvivesARestartWithThePasswordKeptSecret)
{
    signInMember();
    account().setType(QXAccountTypeOwn);
    account().setAccessId(QStringLiteral("me@example.org"));
    account().setAccessToken(QStringLiteral("pa55-wörd"));
    account().saveAccount();
    // For an own account the message token is the MD5 of the password, both now and after the
    // restart below.
    EXPECT_EQ(
        str(account().messageToken()), str(QXEncoding::md5String(QStringLiteral("pa55-wörd"))));

    restart();
    account().loadAccount();
    EXPECT_EQ(account().type(), QXAccountTypeOwn);
    EXPECT_EQ(str(account().accessId()), "me@example.org");
    EXPECT_EQ(str(account().accessToken()), "pa55-wörd");
    EXPECT_EQ(
        str(account().messageToken()), str(QXEncoding::md5String(QStringLiteral("pa55-wörd"))));
    EXPECT_TRUE(account().backendToken().isEmpty());

    // The defaults file holds type 1 and accessId but neither the password nor an accessToken key.
    // The secret store file holds the password and must not be readable by group or others, and
    // the backend token is not restored.
    const QByteArray stored = fileBytes(defaults().filePath());
    EXPECT_FALSE(stored.contains("pa55")) << stored.constData();
    EXPECT_FALSE(stored.contains("accessToken"));
    EXPECT_EQ(defaultsFile().value(u"type").toInt(), 1);
    EXPECT_EQ(str(defaultsFile().value(u"accessId").toString()), "me@example.org");
    EXPECT_TRUE(fileBytes(SecretStore::standard().filePath()).contains("pa55"));
    EXPECT_EQ(QFileInfo(SecretStore::standard().filePath()).permissions()
            & (QFile::ReadGroup | QFile::ReadOther),
        0);
}

TEST_F(AppAccountTest, MicroBlogTokensStayOutOfTheDefaults)
{
    account().setType(QXAccountTypeTencent);
    account().setAccessId(QStringLiteral("qq-1"));
    account().setAccessToken(QStringLiteral("token-AAAA"));
    account().setAccessTokenSecret(QStringLiteral("secret-BBBB"));
    account().saveAccount();

    const QByteArray stored = fileBytes(defaults().filePath());
    // Token and secret of a microblog account also go only to the secret store; after restart they
    // load back, and no message token is derived from them.
    EXPECT_FALSE(stored.contains("token-AAAA"));
    EXPECT_FALSE(stored.contains("secret-BBBB"));

    restart();
    account().loadAccount();
    EXPECT_EQ(str(account().accessToken()), "token-AAAA");
    EXPECT_EQ(str(account().accessTokenSecret()), "secret-BBBB");
    EXPECT_TRUE(account().messageToken().isEmpty());
}

TEST_F(AppAccountTest, SecretsLeftInTheDefaultsMoveToTheSecretStore)
{
    // Defaults that hold accessToken and accessTokenSecret directly; loading must move both into
    // the secret store and remove them from the defaults and from the file on disk.
    defaults().setValues(
        { { QStringLiteral("type"), 1 }, { QStringLiteral("accessId"), QStringLiteral("old") },
            { QStringLiteral("accessToken"), QStringLiteral("legacy-pw") },
            { QStringLiteral("accessTokenSecret"), QStringLiteral("legacy-s") } });
    account().loadAccount();

    EXPECT_EQ(str(account().accessToken()), "legacy-pw");
    EXPECT_EQ(str(account().accessTokenSecret()), "legacy-s");
    EXPECT_FALSE(defaults().contains(QStringLiteral("accessToken")));
    EXPECT_FALSE(defaults().contains(QStringLiteral("accessTokenSecret")));
    EXPECT_FALSE(fileBytes(defaults().filePath()).contains("legacy"));

    restart();
    account().loadAccount();
    EXPECT_EQ(str(account().accessToken()), "legacy-pw");
}

TEST_F(AppAccountTest, SecretLeftInTheDefaultsStaysThereUntilTheSecretStoreHoldsIt)
{
    defaults().setValues(
        { { QStringLiteral("type"), 1 }, { QStringLiteral("accessId"), QStringLiteral("old") },
            { QStringLiteral("accessToken"), QStringLiteral("legacy-pw") } });
    // The secret store cannot be written: its file's place is taken by a folder.
    const QString secretsFile = m_dir.filePath(QStringLiteral("secrets.json"));
    // A folder at the secrets file path makes writing the secret store fail, so the password must
    // stay in the defaults through load and save.
    ASSERT_TRUE(QDir().mkpath(secretsFile));
    restart();
    account().loadAccount();
    EXPECT_EQ(str(account().accessToken()), "legacy-pw"); // usable this run
    EXPECT_EQ(str(defaults().stringValue(QStringLiteral("accessToken"))), "legacy-pw");
    account().saveAccount();
    EXPECT_TRUE(defaults().contains(QStringLiteral("accessToken")));

    // Next start, still unwritable: the password is still there.
    restart();
    account().loadAccount();
    EXPECT_EQ(str(account().accessToken()), "legacy-pw");

    // Once the store can be written it moves, and only then leaves the defaults.
    ASSERT_TRUE(QDir(secretsFile).removeRecursively());
    restart();
    account().loadAccount();
    EXPECT_EQ(str(account().accessToken()), "legacy-pw");
    EXPECT_FALSE(defaults().contains(QStringLiteral("accessToken")));
    EXPECT_TRUE(fileBytes(secretsFile).contains("legacy-pw"));
    restart();
    account().loadAccount();
    EXPECT_EQ(str(account().accessToken()), "legacy-pw");
}

TEST_F(AppAccountTest, UnknownSavedTypeLoadsAsGuest)
{
    // 9 is no known account type; loadAccount falls back to guest and logs exactly one warning
    // from AppAccount.cpp.
    defaults().setValue(QStringLiteral("type"), 9);
    WarningLog log;
    account().loadAccount();
    EXPECT_TRUE(account().isAnonymous());
    EXPECT_EQ(log.count(QStringLiteral("AppAccount.cpp")), 1) << "the damaged value is reported";
}

// Ids are numbers inside the app: a stored text that is no id is dropped, and said so.
TEST_F(AppAccountTest, StoredEncounterIdsThatAreNoNumbersAreDroppedAndReported)
{
    // Of the three stored ids, x&y is no number and is dropped with one warning, while
    // 9007199254740993 parses exactly as a 64-bit integer.
    defaults().setValue(
        AppAccount::kEncounterIdKey, QStringList({ "77", "x&y", "9007199254740993" }));
    WarningLog log;
    account().loadAccount();
    EXPECT_EQ(account().encounterId(), set({ 77, 9007199254740993LL }));
    EXPECT_EQ(log.count(QStringLiteral("AppAccount.cpp")), 1);
}

TEST_F(AppAccountTest, CleanAccountForgetsEverythingOfThePreviousMember)
{
    FakeClock clock;
    signInMember(R"("realName": "王", "rating": 3, "encounter": {"remainTimes": 2},
        "connect": {"sina": "w"}, "relationship": {"friends": {"id": "1"}}, "userEventIds": {"applied": {"id": "7"}})");
    account().setType(QXAccountTypeOwn);
    account().setAccessId(QStringLiteral("me"));
    account().setAccessToken(QStringLiteral("pw"));
    account().setMsnAccount(QStringLiteral("msn"));
    account().setNewUser(true);
    account().addEncounterId(99);
    account().saveAccount();

    account().cleanAccount();
    EXPECT_EQ(account().id(), 0);
    EXPECT_TRUE(account().isAnonymous());
    EXPECT_FALSE(account().isNewUser());
    EXPECT_TRUE(account().accessId().isNull());
    EXPECT_TRUE(account().accessToken().isNull());
    EXPECT_TRUE(account().backendToken().isEmpty());
    EXPECT_TRUE(account().messageToken().isEmpty());
    EXPECT_TRUE(account().realname().isEmpty());
    EXPECT_EQ(account().ratingType(), 0);
    EXPECT_EQ(account().encounterTimes(), 0);
    EXPECT_TRUE(account().msnAccount().isEmpty());
    EXPECT_TRUE(account().applyEventsId().isEmpty());
    EXPECT_TRUE(account().friendsId().isEmpty());
    EXPECT_TRUE(account().thirdparts().isEmpty());

    // The stored state is rewritten as well: type 0, no access id or tokens, an empty encounter
    // list and date map, and the secret store loses the access token.
    const QJsonObject stored = defaultsFile();
    EXPECT_EQ(stored.value(u"type").toInt(-1), 0);
    EXPECT_FALSE(stored.contains(u"accessId"));
    EXPECT_FALSE(stored.contains(u"accessToken"));
    EXPECT_FALSE(stored.contains(u"accessTokenSecret"));
    EXPECT_EQ(stored.value(u"encounterId").toArray(), QJsonArray());
    EXPECT_EQ(stored.value(u"encounterDate").toObject(), QJsonObject());
    EXPECT_FALSE(SecretStore::standard().contains(QStringLiteral("accessToken")));
}

TEST_F(AppAccountTest, RelationOfAnyUser)
{
    signInMember(
        R"("relationship": {"friends": {"id": "2 42"}, "invited": {"id": "3"}, "unapproved": {"id": "4"}})");
    const struct
    {
        qint64 id;
        QXUserRelation relation;
    } cases[] = {
        { 42, QXUserRelation::Self }, // own id, though also listed as a friend
        { 2, QXUserRelation::Friend },
        { 3, QXUserRelation::RequestSent },
        { 4, QXUserRelation::RequestReceived },
        { 5, QXUserRelation::Stranger },
        { 0, QXUserRelation::Stranger },
    };
    // With the hooks installed, QXUser::userRelation asks the account, so both paths must agree
    // for every id, including 0 as a stranger.
    AppAccount::installModelHooks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(account().relationByUserId(c.id), c.relation);
        QXUser other;
        other.setId(c.id);
        EXPECT_EQ(other.userRelation(), c.relation);
    }
}

// A guest is nobody's self, even with the id the account still carries: the relation,
// "mine" and the id the entities compare with all say so alike.
TEST_F(AppAccountTest, AGuestIsNoUsersSelf)
{
    AppAccount::installModelHooks();
    const struct
    {
        const char* name;
        QXAccountType type;
        qint64 accountId;
        qint64 userId;
        bool own;
    } cases[] = {
        { "member", QXAccountTypeOwn, 42, 42, true },
        { "member, another id", QXAccountTypeOwn, 42, 43, false },
        { "guest carrying the id", QXAccountTypeAnonymous, 42, 42, false },
        { "member without an id yet", QXAccountTypeOwn, 0, 0, false },
    };
    // A member whose id is still 0 has no self either, so user 0 counts as a stranger there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        account().setType(c.type);
        account().setId(c.accountId);
        EXPECT_EQ(isOwnUser(c.userId), c.own);
        // The relation, isOwnUser and the activity creator check must all agree for each case.
        const QXUserRelation relation = c.own ? QXUserRelation::Self : QXUserRelation::Stranger;
        EXPECT_EQ(account().relationByUserId(c.userId), relation);
        QXUser user;
        user.setId(c.userId);
        EXPECT_EQ(user.userRelation(), relation);
        QXActivity activity(
            QJsonObject { { "id", 7 }, { "creator", QJsonObject { { "id", c.userId } } } });
        EXPECT_EQ(activity.activityRelation(), c.own ? 0 : 1) << "0 is the creator's own";
    }
}

TEST_F(AppAccountTest, EncountersAreRecordedDatedAndWrittenAtOnce)
{
    FakeClock clock;
    signInMember(R"("relationship": {"friends": {"id": "12"}})");

    // Friend 12, the account itself (42) and id 0 are all refused, and nothing is written to the
    // defaults.
    account().addEncounterId(12); // a friend
    account().addEncounterId(42); // the account itself
    account().addEncounterId(0);
    EXPECT_TRUE(account().encounterId().isEmpty());
    EXPECT_FALSE(defaults().contains(AppAccount::kEncounterIdKey));

    // A new encounter is written at once, to both the id list and the date map, stamped with the
    // fake clock's time.
    account().addEncounterId(77);
    const QDateTime first = clock.now();
    EXPECT_EQ(account().encounterDate().value(77), first);
    EXPECT_EQ(defaults().stringList(AppAccount::kEncounterIdKey), list({ "77" }));
    EXPECT_EQ(
        defaults().dateMapValue(AppAccount::kEncounterDateKey).value(QStringLiteral("77")), first);

    // Re-adding 77 after 60000 ms moves its date to first plus 60 s, and that later date survives
    // the restart.
    clock.advance(60'000);
    account().addEncounterId(77);
    EXPECT_EQ(defaults().dateMapValue(AppAccount::kEncounterDateKey).value(QStringLiteral("77")),
        first.addSecs(60));
    EXPECT_TRUE(account().isEncounterId(77));

    restart();
    account().loadAccount();
    EXPECT_EQ(account().encounterId(), set({ 77 }));
    EXPECT_EQ(account().encounterDate().value(77), first.addSecs(60));

    // Removing the last encounter empties both stored keys.
    account().removeEncounterId(77);
    EXPECT_TRUE(account().encounterId().isEmpty());
    EXPECT_TRUE(defaults().stringList(AppAccount::kEncounterIdKey).isEmpty());
    EXPECT_TRUE(defaults().dateMapValue(AppAccount::kEncounterDateKey).isEmpty());
}

TEST_F(AppAccountTest, BoundAccountsCanBeMarkedRemoved)
{
    EXPECT_FALSE(account().hasThirdparty(QXThirdPartSina));
    account().setThirdpart(QXThirdPartSina, std::make_shared<QXThirdPart>(QXThirdPartSina));
    EXPECT_TRUE(account().hasThirdparty(QXThirdPartSina));
    // cleanThirdparty only marks the binding removed: hasThirdparty turns false while the map
    // still holds the Sina entry.
    account().cleanThirdparty(QXThirdPartSina);
    EXPECT_FALSE(account().hasThirdparty(QXThirdPartSina));
    EXPECT_TRUE(account().thirdparts().contains(QXThirdPartSina));
}

TEST_F(AppAccountTest, CoachMarkFlagsArePerAccount)
{
    EXPECT_FALSE(account().isTourShown(QStringLiteral("menu")));
    signInMember();
    account().setTourShown(QStringLiteral("menu"));
    EXPECT_TRUE(account().isTourShown(QStringLiteral("menu")));
    // Tour flags are keyed by the account id followed by the tour name, so id 42 and "menu" give
    // 42menu, and switching to id 43 reads a different key.
    EXPECT_TRUE(defaults().boolValue(QStringLiteral("42menu")));
    EXPECT_FALSE(account().isTourShown(QStringLiteral("profile")));

    account().setId(43);
    EXPECT_FALSE(account().isTourShown(QStringLiteral("menu")));
}

TEST_F(AppAccountTest, PlainUserDictionaryUpdatesOnlyTheProfile)
{
    signInMember(R"("relationship": {"friends": {"id": "12"}})");
    // updateWithUserDictionary takes profile fields only; the session token and the friends from
    // sign-in stay.
    account().updateWithUserDictionary(json(R"({"id": 42, "nickname": "新名字"})"));
    EXPECT_EQ(str(account().nickname()), "新名字");
    EXPECT_EQ(str(account().backendToken()), "S-1");
    EXPECT_EQ(account().friendsId(), set({ 12 }));
}
