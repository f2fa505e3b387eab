/*
 * Exercises the user request handler's operations against the fake server: the request each one
 * sends, how successful ones change the account's friend, invited and unapproved sets and profile,
 * how failures reach the delegate with nothing changed, and what happens when operations overlap
 * or the handler, delegate or session goes away before the reply. A LogUserDelegate writes each
 * finish or fail callback into the shared log, where broadcast and flag lines also appear, so
 * tests compare the slice after a saved size through logFrom. run() starts one operation and waits
 * until the log ends with an outcome. SetUp seeds known relation sets and answers every path with
 * an empty JSON object unless a test re-routes it.
 */
#include "core/server/QXUserRequestHandler.h"

#include "ServerTestFixture.h"
#include "core/server/QXAccountReplyKeeper.h"
#include "platform/net/NetError.h"
#include "tests/support/LaterReply.h"
#include "tools/fakeserver/FakeServerGate.h"

#include <QJsonDocument>
#include <QPointer>
#include <functional>

namespace {

using Call = std::function<void(QXUserRequestHandler&)>;

// Writes each callback, with the labels the handler shows at that moment.
class LogUserDelegate final : public QObject, public QXUserRequestDelegate
{
public:
    // Shares the log with the fixture, so delegate lines interleave with the broadcast and flag
    // lines in the order they happen.
    explicit LogUserDelegate(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    { }
    // Logs requestType and the callback's id, and saves the handler's tmpUserIdArray so tests can
    // see which ids a list request used.
    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override
    {
        *m_log << QStringLiteral("finish type %1 id %2").arg(handler->requestType()).arg(userId);
        lastIds = handler->tmpUserIdArray();
    }
    // The fail line takes its id from handler->userId() rather than a parameter, plus the error's
    // code and sub-code.
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override
    {
        *m_log << QStringLiteral("fail type %1 id %2 code %3 sub %4")
                      .arg(handler->requestType())
                      .arg(handler->userId())
                      .arg(error.code())
                      .arg(error.subCode());
    }
    // Ids of the most recently finished request; empty until a finish.
    QStringList lastIds;

private:
    std::shared_ptr<QStringList> m_log;
};

QSet<qint64> ids(std::initializer_list<qint64> list)
{
    return QSet<qint64>(list);
}

class UserHandlerTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        AppAccount& account = AppAccount::account();
        // 2002 and 2003 are friends with a count of 2, 2007 is invited, 2009 and 2011 are
        // unapproved, and 2009 is also an encounter; relation tests measure changes from these
        // sets.
        account.setFriendsId(ids({ 2002, 2003 }));
        account.setFriendsSize(2);
        account.setFriendsInvitedId(ids({ 2007 }));
        account.setFriendsUnapprovedId(ids({ 2009, 2011 }));
        account.setEncounterId(ids({ 2009 }));
        account.setAvatar(QStringLiteral("/avatar/1001/1.jpg"));
        account.setBackground(QStringLiteral("background/1001/1.jpg"));
        // Any method and path succeeds with {} unless a test re-routes it.
        server.route("*", QStringLiteral("**"), FakeServerReply::json("{}"));
    }

    // Runs one operation and waits until the delegate hears of it.
    void run(const Call& call)
    {
        // Saving the size first keeps an older outcome line from ending the wait early.
        const qsizetype before = log->size();
        call(*handler);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Only a new line that is an outcome ends the wait; broadcast and flag lines
                // logged before it do not.
                return log->size() > before
                    && (log->last().startsWith("finish") || log->last().startsWith("fail"));
            },
            5000));
    }

    void expectRelationSetsUnchanged() const
    {
        const AppAccount& account = AppAccount::account();
        // The seeded values from SetUp.
        EXPECT_EQ(account.friendsId(), ids({ 2002, 2003 }));
        EXPECT_EQ(account.friendsSize(), 2);
        EXPECT_EQ(account.friendsInvitedId(), ids({ 2007 }));
        EXPECT_EQ(account.friendsUnapprovedId(), ids({ 2009, 2011 }));
    }

    // Declared before the handler, so the delegate is built first and destroyed after it; tests
    // that reset the delegate early rely on the handler noticing.
    std::unique_ptr<LogUserDelegate> delegate = std::make_unique<LogUserDelegate>(log);
    std::unique_ptr<QXUserRequestHandler> handler
        = std::make_unique<QXUserRequestHandler>(delegate.get());
};

// ---- request forms ----

struct FormCase
{
    // reportedId is the id the finish callback gets: the target user, 0 for the list form, or 1001
    // for own-profile and rating operations.
    const char* name;
    Call call;
    QByteArray method;
    QString path;
    // "$session" stands for the account's token.
    QList<QPair<QString, QString>> query;
    QByteArray body;
    // The requestType shown at finish.
    int type;
    qint64 reportedId;
};

void PrintTo(const FormCase& c, std::ostream* os)
{
    *os << c.name;
}

// Eight bytes uploaded as the picture; their encoded form is what the expected bodies contain.
const QByteArray kJpeg("\xff\xd8\xff\xe0JFIF", 8);
const QPair<QString, QString> kSession { "session", "$session" };

class UserRequestFormTest : public UserHandlerTest, public ::testing::WithParamInterface<FormCase>
{
};

TEST_P(UserRequestFormTest, SendsTheOperationsRequest)
{
    const FormCase& c = GetParam();
    run(c.call);
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.apiPath, c.path);
    QList<QPair<QString, QString>> query = c.query;
    // Puts the fixture's token in place of the placeholder before comparing.
    for (auto& item : query) {
        if (item.second == QLatin1String("$session"))
            item.second = kToken;
    }
    EXPECT_EQ(sent.queryItems, query);
    // The token's "&", "=", "+", "#" stay inside its value.
    EXPECT_FALSE(sent.rawQuery.contains("tok&"));
    // Every operation sends this content type, even those with no body.
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json; charset=UTF-8"));
    if (c.body.isEmpty()) {
        EXPECT_TRUE(sent.body.isEmpty());
    } else {
        // Compared as parsed objects, so key order and spacing do not matter.
        EXPECT_EQ(sent.jsonBody(), QJsonDocument::fromJson(c.body).object());
    }
    EXPECT_EQ(log->last(), QStringLiteral("finish type %1 id %2").arg(c.type).arg(c.reportedId));
}

// Friend operations use friends paths under 1001, with DELETE to remove or decline and POST to add
// or accept; the list form carries its ids in the query and reports id 0. Pictures are posted as a
// medium with data and mimeType, both rating calls PUT accounts/rating with only the type
// differing, and a report is posted under the reported user's path.
INSTANTIATE_TEST_SUITE_P(Operations, UserRequestFormTest,
    ::testing::Values(FormCase { "removeFriend", [](auto& h) { h.removeFriend(2002); }, "DELETE",
                          "users/1001/friends/2002.cn.json", { kSession }, "", 1, 2002 },
        FormCase { "declineFriend", [](auto& h) { h.declineFriend(2009); }, "DELETE",
            "users/1001/friends/2009.cn.json", { kSession }, "", 2, 2009 },
        FormCase { "addFriend", [](auto& h) { h.addFriend(3000); }, "POST",
            "users/1001/friends/3000.cn.json", { kSession }, "", 3, 3000 },
        FormCase { "addFriends",
            [](auto& h) {
                h.addFriends({ "3000", "3001" });
            },
            "POST", "users/1001/friends.cn.json", { { "ids", "3000,3001" }, kSession }, "", 3, 0 },
        FormCase { "acceptFriend", [](auto& h) { h.acceptFriend(2009); }, "POST",
            "users/1001/friends/2009.cn.json", { kSession }, "", 4, 2009 },
        FormCase { "updateAvatar", [](auto& h) { h.updateAvatar(kJpeg); }, "POST",
            "users/1001/avatar.cn.json", { kSession },
            R"({"medium":{"data":"/9j/4EpGSUY=","mimeType":"jpg"}})", 5, 1001 },
        FormCase { "updateBackground", [](auto& h) { h.updateBackground(kJpeg); }, "POST",
            "users/1001/background.cn.json", { kSession },
            R"({"medium":{"data":"/9j/4EpGSUY=","mimeType":"jpg"}})", 6, 1001 },
        FormCase { "deleteAvatar", [](auto& h) { h.deleteAvatar(); }, "DELETE",
            "users/1001/avatar.cn.json", { kSession }, "", 7, 1001 },
        FormCase { "deleteBackground", [](auto& h) { h.deleteBackground(); }, "DELETE",
            "users/1001/background.cn.json", { kSession }, "", 8, 1001 },
        FormCase { "updateProfile",
            [](auto& h) {
                h.updateProfile(
                    QJsonDocument::fromJson(R"({"user":{"nickname":"小满"}})").object());
            },
            "PUT", "users/1001.cn.json", { kSession }, R"({"user":{"nickname":"小满"}})", 9, 1001 },
        FormCase { "completeRating", [](auto& h) { h.completeRating(); }, "PUT", "accounts/rating",
            { kSession }, R"({"rating":{"type":3}})", 10, 1001 },
        FormCase { "cancelRating", [](auto& h) { h.cancelRating(); }, "PUT", "accounts/rating",
            { kSession }, R"({"rating":{"type":2}})", 10, 1001 },
        FormCase { "reportUser", [](auto& h) { h.reportUser(2002, "广告 & spam"); }, "POST",
            "users/2002/reviews.cn.json", { kSession },
            R"({"review":{"description":"广告 & spam"}})", 11, 2002 },
        FormCase { "blockUser", [](auto& h) { h.blockUser(2002); }, "POST",
            "users/1001/blocklist/2002.cn.json", { kSession }, "", 12, 2002 },
        FormCase { "dismissBlockUser", [](auto& h) { h.dismissBlockUser(2002); }, "DELETE",
            "users/1001/blocklist/2002.cn.json", { kSession }, "", 13, 2002 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserHandlerTest, FriendRequestIdsAreWrittenByTheClient)
{
    // The handler builds the ids value itself: trimmed numeric texts are kept, duplicates and
    // negative ids dropped and query-like text skipped, so five texts give 3000,3001.
    run([](auto& h) { h.addFriends({ " 3000", "x&y=1", "3001", "3000", "-4" }); });
    EXPECT_EQ(server.lastRequest().queryValue("ids"), QStringLiteral("3000,3001"));
    EXPECT_EQ(delegate->lastIds, QStringList({ "3000", "3001" }));

    // Nothing usable: no request, a failure with code 0 at once.
    server.clearRequests();
    const qsizetype before = log->size();
    handler->addFriends({});
    // Empty input and input with no usable id, 0 included, each fail before the call returns, with
    // code 0 and no request.
    handler->addFriends({ "abc", "0" });
    EXPECT_EQ(logFrom(before),
        QStringList({ "fail type 3 id 0 code 0 sub 0", "fail type 3 id 0 code 0 sub 0" }));
    // Neither call left a request pending.
    EXPECT_FALSE(handler->hasRequestsInFlight());
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);
}

// ---- relation bookkeeping ----

struct RelationCase
{
    // Expected relation sets and count after a successful operation, and the log lines it adds in
    // order.
    const char* name;
    Call call;
    QSet<qint64> friends;
    int friendsSize;
    QSet<qint64> invited;
    QSet<qint64> unapproved;
    QStringList log;
};

void PrintTo(const RelationCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelationBookkeepingTest : public UserHandlerTest,
                                public ::testing::WithParamInterface<RelationCase>
{
};

TEST_P(RelationBookkeepingTest, KeepsTheAccountInStep)
{
    const RelationCase& c = GetParam();
    // A relation change reads no reply: its status says it worked, whatever the body.
    server.route("*", QStringLiteral("**"), FakeServerReply::json("OK"));
    const qsizetype before = log->size();
    run(c.call);
    const AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.friendsId(), c.friends);
    EXPECT_EQ(account.friendsSize(), c.friendsSize);
    EXPECT_EQ(account.friendsInvitedId(), c.invited);
    EXPECT_EQ(account.friendsUnapprovedId(), c.unapproved);
    EXPECT_EQ(logFrom(before), c.log);
}

// Lines a successful relation change adds: kRelation followed by the affected id, then the dirty
// flag; kRefresh appears for decline and accept only.
const QString kRelation = QStringLiteral("broadcast QXFriendsRelationChangeNotification ");
const QString kDirty = QStringLiteral("setIsMessageListDirty true");
const QString kRefresh = QStringLiteral("refreshNotificationBar");

// Removing a friend drops it and lowers the count, while a stranger changes nothing yet still
// broadcasts. Declining or accepting clears the unapproved entry and refreshes the notification
// bar; accepting adds a friend and raises the count only if the id is not already a friend. Adding
// puts ids into invited. Blocking clears the user from whichever set holds it, and blocking a
// stranger, unblocking or reporting add only the finish line.
INSTANTIATE_TEST_SUITE_P(Operations, RelationBookkeepingTest,
    ::testing::Values(RelationCase { "removeFriend", [](auto& h) { h.removeFriend(2002); },
                          ids({ 2003 }), 1, ids({ 2007 }), ids({ 2009, 2011 }),
                          { kRelation + "2002", kDirty, "finish type 1 id 2002" } },
        RelationCase { "removeStranger", [](auto& h) { h.removeFriend(3000); }, ids({ 2002, 2003 }),
            2, ids({ 2007 }), ids({ 2009, 2011 }),
            { kRelation + "3000", kDirty, "finish type 1 id 3000" } },
        RelationCase { "decline", [](auto& h) { h.declineFriend(2009); }, ids({ 2002, 2003 }), 2,
            ids({ 2007 }), ids({ 2011 }),
            { kRelation + "2009", kRefresh, kDirty, "finish type 2 id 2009" } },
        RelationCase { "addFriend", [](auto& h) { h.addFriend(3000); }, ids({ 2002, 2003 }), 2,
            ids({ 2007, 3000 }), ids({ 2009, 2011 }),
            { kRelation + "3000", kDirty, "finish type 3 id 3000" } },
        RelationCase { "addFriends",
            [](auto& h) {
                h.addFriends({ "3000", "3001" });
            },
            ids({ 2002, 2003 }), 2, ids({ 2007, 3000, 3001 }), ids({ 2009, 2011 }),
            { kRelation + "0", kDirty, "finish type 3 id 0" } },
        RelationCase { "accept", [](auto& h) { h.acceptFriend(2009); }, ids({ 2002, 2003, 2009 }),
            3, ids({ 2007 }), ids({ 2011 }),
            { kRelation + "2009", kRefresh, kDirty, "finish type 4 id 2009" } },
        RelationCase { "acceptExistingFriend", [](auto& h) { h.acceptFriend(2002); },
            ids({ 2002, 2003 }), 2, ids({ 2007 }), ids({ 2009, 2011 }),
            { kRelation + "2002", kRefresh, kDirty, "finish type 4 id 2002" } },
        RelationCase { "blockFriend", [](auto& h) { h.blockUser(2003); }, ids({ 2002 }), 1,
            ids({ 2007 }), ids({ 2009, 2011 }),
            { kRelation + "2003", kDirty, "finish type 12 id 2003" } },
        RelationCase { "blockRequester", [](auto& h) { h.blockUser(2011); }, ids({ 2002, 2003 }), 2,
            ids({ 2007 }), ids({ 2009 }),
            { kRelation + "2011", kDirty, "finish type 12 id 2011" } },
        RelationCase { "blockInvited", [](auto& h) { h.blockUser(2007); }, ids({ 2002, 2003 }), 2,
            {}, ids({ 2009, 2011 }), { kRelation + "2007", kDirty, "finish type 12 id 2007" } },
        RelationCase { "blockStranger", [](auto& h) { h.blockUser(3000); }, ids({ 2002, 2003 }), 2,
            ids({ 2007 }), ids({ 2009, 2011 }), { "finish type 12 id 3000" } },
        RelationCase { "unblock", [](auto& h) { h.dismissBlockUser(2002); }, ids({ 2002, 2003 }), 2,
            ids({ 2007 }), ids({ 2009, 2011 }), { "finish type 13 id 2002" } },
        RelationCase { "report", [](auto& h) { h.reportUser(2002, "x"); }, ids({ 2002, 2003 }), 2,
            ids({ 2007 }), ids({ 2009, 2011 }), { "finish type 11 id 2002" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserHandlerTest, AcceptingForgetsTheEncounter)
{
    // Accepting 2009 also removes it from the encounter ids seeded in SetUp.
    run([](auto& h) { h.acceptFriend(2009); });
    EXPECT_FALSE(AppAccount::account().isEncounterId(2009));
}

// ---- own profile ----

struct ProfileCase
{
    // Expected avatar, background and nickname after the reply; type is the finish callback's
    // requestType.
    const char* name;
    Call call;
    QByteArray reply;
    QString avatar;
    QString background;
    QString nickname;
    int type;
};

void PrintTo(const ProfileCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileUpdateTest : public UserHandlerTest, public ::testing::WithParamInterface<ProfileCase>
{
};

TEST_P(ProfileUpdateTest, UpdatesTheAccountAndAnnouncesIt)
{
    const ProfileCase& c = GetParam();
    // A known nickname shows whether the reply replaced it or left it.
    AppAccount::account().setNickname(QStringLiteral("林小满"));
    // Only users/1001 paths get the case's reply; the rating and other paths keep {}.
    server.route("*", QStringLiteral("users/1001**"), FakeServerReply::json(c.reply));
    const qsizetype before = log->size();
    run(c.call);
    const AppAccount& account = AppAccount::account();
    EXPECT_EQ(account.avatar(), c.avatar);
    EXPECT_EQ(account.background(), c.background);
    EXPECT_EQ(account.nickname(), c.nickname);
    // The account id stays the own id whatever user object the reply holds.
    EXPECT_EQ(account.id(), kOwnId);
    // Every case announces the update once and then finishes.
    EXPECT_EQ(logFrom(before),
        QStringList({ "broadcast QXProfileUpdateNotification 1001",
            QStringLiteral("finish type %1 id 1001").arg(c.type) }));
}

const QString kOldAvatar = QStringLiteral("/avatar/1001/1.jpg");
const QString kOldBackground = QStringLiteral("background/1001/1.jpg");
const QString kNick = QStringLiteral("林小满");

// An avatar upload takes the reply's url only when present, and an empty or url-less reply keeps
// the old one; a background upload keeps the old background even when the reply has a url.
// Deleting clears the picture whatever the body. A profile reply for 1001 sets the account from
// the returned user, clearing the background it lacks, while a reply for another id or an empty
// reply changes nothing yet still finishes.
INSTANTIATE_TEST_SUITE_P(Operations, ProfileUpdateTest,
    ::testing::Values(
        ProfileCase { "avatarWithUrl", [](auto& h) { h.updateAvatar(kJpeg); },
            R"({"url":"/avatar/1001/9.jpg"})", "/avatar/1001/9.jpg", kOldBackground, kNick, 5 },
        ProfileCase { "avatarWithoutUrl", [](auto& h) { h.updateAvatar(kJpeg); }, "{}", kOldAvatar,
            kOldBackground, kNick, 5 },
        ProfileCase { "avatarEmptyReply", [](auto& h) { h.updateAvatar(kJpeg); }, "", kOldAvatar,
            kOldBackground, kNick, 5 },
        ProfileCase { "background", [](auto& h) { h.updateBackground(kJpeg); },
            R"({"url":"x.jpg"})", kOldAvatar, kOldBackground, kNick, 6 },
        ProfileCase {
            "deleteAvatar", [](auto& h) { h.deleteAvatar(); }, "OK", "", kOldBackground, kNick, 7 },
        ProfileCase { "deleteBackground", [](auto& h) { h.deleteBackground(); }, "", kOldAvatar, "",
            kNick, 8 },
        ProfileCase { "profile",
            [](auto& h) {
                h.updateProfile({ { "user", QJsonObject { { "nickname", "晴天" } } } });
            },
            R"({"id":1001,"nickname":"晴天","url":"/avatar/1001/1.jpg"})", kOldAvatar, "", "晴天",
            9 },
        // Another user's object must not turn the account into that user.
        ProfileCase { "profileOfSomeoneElse",
            [](auto& h) {
                h.updateProfile({ { "user", QJsonObject { { "nickname", "晴天" } } } });
            },
            R"({"id":2002,"nickname":"晴天小鱼"})", kOldAvatar, kOldBackground, kNick, 9 },
        ProfileCase { "profileEmptyReply",
            [](auto& h) {
                h.updateProfile({ { "user", QJsonObject { { "nickname", "晴天" } } } });
            },
            "", kOldAvatar, kOldBackground, kNick, 9 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserHandlerTest, DeletedPictureGoesAtOnceAndComesBackOnFailure)
{
    server.route(
        "DELETE", QStringLiteral("users/1001/*.cn.json"), FakeServerReply::error(500, 500));
    const qsizetype before = log->size();
    // The avatar is cleared before the reply arrives.
    handler->deleteAvatar();
    EXPECT_TRUE(AppAccount::account().avatar().isEmpty());
    ASSERT_TRUE(waitForLog(before, 2));
    // On failure the old avatar is put back, after the update broadcast and before the fail
    // callback.
    EXPECT_EQ(AppAccount::account().avatar(), kOldAvatar);
    EXPECT_EQ(logFrom(before),
        QStringList({ "broadcast QXProfileUpdateNotification 1001",
            "fail type 7 id 1001 code 500 sub 500" }));

    // A picture set meanwhile is kept.
    handler->deleteBackground();
    EXPECT_TRUE(AppAccount::account().background().isEmpty());
    // A picture set while the delete is pending must not be overwritten when the delete fails.
    AppAccount::account().setBackground(QStringLiteral("background/1001/2.jpg"));
    // Starts nothing; it only waits for the pending delete's outcome.
    run([](auto&) {});
    EXPECT_EQ(AppAccount::account().background(), QStringLiteral("background/1001/2.jpg"));
    EXPECT_EQ(log->last(), QStringLiteral("fail type 8 id 1001 code 500 sub 500"));
}

// ---- failures ----

struct FailureCase
{
    const char* name;
    Call call;
    FakeServerReply reply;
    QString log;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class UserFailureTest : public UserHandlerTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(UserFailureTest, ReachesTheDelegateAndChangesNothing)
{
    const FailureCase& c = GetParam();
    // Every method and path fails with this case's reply.
    server.route("*", QStringLiteral("**"), c.reply);
    const qsizetype before = log->size();
    run(c.call);
    EXPECT_EQ(logFrom(before), QStringList({ c.log }));
    expectRelationSetsUnchanged();
    // Unchanged even for the avatar upload.
    EXPECT_EQ(AppAccount::account().avatar(), kOldAvatar);
}

// Error replies report their code and sub-code, and an empty body with status 404 or 304 reports
// that status as both. A dropped connection and an unparsable body report the matching network
// error code as both. Every case leaves the seeded relation sets and avatar as they were.
INSTANTIATE_TEST_SUITE_P(Codes, UserFailureTest,
    ::testing::Values(
        FailureCase { "addSelf", [](auto& h) { h.addFriend(1001); },
            FakeServerReply::error(400, 2012), "fail type 3 id 1001 code 400 sub 2012" },
        FailureCase { "alreadyInvited",
            [](auto& h) {
                h.addFriends({ "3000", "3001" });
            },
            FakeServerReply::error(400, 2013), "fail type 3 id 0 code 400 sub 2013" },
        FailureCase { "alreadyFriends", [](auto& h) { h.acceptFriend(2009); },
            FakeServerReply::error(400, 2015), "fail type 4 id 2009 code 400 sub 2015" },
        FailureCase { "removeGone", [](auto& h) { h.removeFriend(2002); },
            FakeServerReply::json("", 404), "fail type 1 id 2002 code 404 sub 404" },
        FailureCase { "declineMaintenance", [](auto& h) { h.declineFriend(2009); },
            FakeServerReply::json("", 304), "fail type 2 id 2009 code 304 sub 304" },
        FailureCase { "blockNetwork", [](auto& h) { h.blockUser(2002); },
            ServerTestFixture::droppedReply(),
            QStringLiteral("fail type 12 id 2002 code %1 sub %1")
                .arg(NetErrorCode::kNetworkConnectionLost) },
        FailureCase { "avatarNotJson", [](auto& h) { h.updateAvatar(kJpeg); },
            FakeServerReply::json("<html>bad gateway</html>"),
            QStringLiteral("fail type 5 id 1001 code %1 sub %1")
                .arg(NetErrorCode::kBadServerResponse) },
        // The updated profile is read: a plain "OK" is no answer.
        FailureCase { "profileNotJson",
            [](auto& h) {
                h.updateProfile({ { "user", QJsonObject { { "nickname", "晴天" } } } });
            },
            FakeServerReply::json("OK"),
            QStringLiteral("fail type 9 id 1001 code %1 sub %1")
                .arg(NetErrorCode::kBadServerResponse) }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- overlapping operations and lifetimes ----

TEST_F(UserHandlerTest, OverlappingOperationsAreEachBookedUnderTheirOwn)
{
    // The acceptance of 2009 is answered slowly and the removal of 2002 fails, so three
    // overlapping operations on one handler end in a different order than they began.
    server.route("POST", QStringLiteral("users/1001/friends/2009.cn.json"), slowReply("{}", 250));
    server.route("DELETE", QStringLiteral("users/1001/friends/2002.cn.json"),
        FakeServerReply::error(400, 2015));
    const qsizetype before = log->size();
    handler->acceptFriend(2009);
    handler->acceptFriend(2011);
    handler->removeFriend(2002);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logFrom(before).filter(QRegularExpression("^(finish|fail)")).size() == 3; },
        5000));
    const QStringList outcomes = logFrom(before).filter(QRegularExpression("^(finish|fail)"));
    EXPECT_TRUE(outcomes.contains("finish type 4 id 2011"));
    EXPECT_TRUE(outcomes.contains("fail type 1 id 2002 code 400 sub 2015"));
    // The slow acceptance ends last, after the other two.
    EXPECT_EQ(outcomes.last(), "finish type 4 id 2009");

    const AppAccount& account = AppAccount::account();
    // Both acceptances are booked and the failed removal keeps 2002, so the count is 4 and no
    // unapproved ids remain.
    EXPECT_EQ(account.friendsId(), ids({ 2002, 2003, 2009, 2011 }));
    EXPECT_EQ(account.friendsSize(), 4);
    EXPECT_TRUE(account.friendsUnapprovedId().isEmpty());
}

TEST_F(UserHandlerTest, ReplyAfterTheAccountChangedIsNotBooked)
{
    server.route("POST", QStringLiteral("users/1001/friends/3000.cn.json"), slowReply("{}", 150));
    const qsizetype before = log->size();
    handler->addFriend(3000);
    AppAccount::account().setId(5005); // signed out, another member signed in
    ASSERT_TRUE(waitForLog(before));
    // The delegate still hears the finish, but nothing is booked: no broadcast or flag lines, and
    // 3000 is not added to invited.
    EXPECT_EQ(logFrom(before), QStringList({ "finish type 3 id 3000" }));
    EXPECT_EQ(AppAccount::account().friendsInvitedId(), ids({ 2007 }));
}

TEST_F(UserHandlerTest, DestroyedDelegateHearsNothingButTheReplyIsBooked)
{
    server.route("POST", QStringLiteral("users/1001/friends/3000.cn.json"), slowReply("{}", 100));
    const qsizetype before = log->size();
    handler->addFriend(3000);
    // The delegate is destroyed while the request is pending.
    delegate.reset();
    ASSERT_TRUE(waitForLog(before, 2));
    // The delegate would have heard in the same turn as the booking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handler->hasRequestsInFlight(); }, 5000));
    QCoreApplication::processEvents();
    // The booking lines appear, but no finish line reaches the destroyed delegate.
    EXPECT_EQ(logFrom(before), QStringList({ kRelation + "3000", kDirty }));
    EXPECT_TRUE(AppAccount::account().friendsInvitedId().contains(3000));
    // The handler's delegate pointer reads null once the delegate object is gone.
    EXPECT_EQ(handler->delegate(), nullptr);
}

// The screen that owned the handler has gone while the server worked: nobody hears,
// but what the server took, the account keeps, and the broadcasts still say so.
struct OrphanCase
{
    // check runs after the held reply is handled, to assert what the account kept.
    const char* name;
    Call call;
    QByteArray method;
    QString path;
    FakeServerReply reply;
    QStringList log;
    std::function<void()> check;
};

void PrintTo(const OrphanCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrphanedAnswerTest : public UserHandlerTest, public ::testing::WithParamInterface<OrphanCase>
{
};

TEST_P(OrphanedAnswerTest, IsBookedWithNobodyTold)
{
    const OrphanCase& c = GetParam();
    // The gate holds the reply until opened, so the handler and delegate can be destroyed while
    // the request sits at the server.
    FakeServerGate gate;
    FakeServerReply held = c.reply;
    held.heldBy = &gate;
    server.route(c.method, c.path, held);
    c.call(*handler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    const qsizetype before = log->size();
    // Handler first, then delegate, both before the reply is released.
    handler.reset();
    delegate.reset();
    gate.open();
    // Waits until QXAccountReplyKeeper::keptCount() is zero, which the test takes as the reply
    // having been handled.
    ASSERT_TRUE(QTest::qWaitFor([] { return QXAccountReplyKeeper::keptCount() == 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(logFrom(before), c.log);
    c.check();
}

// A friend request still books the invite and broadcasts, a profile update still takes the new
// nickname, and a failed avatar deletion still broadcasts and puts the old avatar back.
INSTANTIATE_TEST_SUITE_P(HandlerGone, OrphanedAnswerTest,
    ::testing::Values(
        OrphanCase { "friendRequest", [](auto& h) { h.addFriend(3000); }, "POST",
            "users/1001/friends/3000.cn.json", FakeServerReply::json("{}"),
            { kRelation + "3000", kDirty },
            [] {
                EXPECT_EQ(AppAccount::account().friendsInvitedId(), ids({ 2007, 3000 }));
            } },
        OrphanCase { "profile",
            [](auto& h) {
                h.updateProfile({ { "user", QJsonObject { { "nickname", "晴天" } } } });
            },
            "PUT", "users/1001.cn.json", FakeServerReply::json(R"({"id":1001,"nickname":"晴天"})"),
            { "broadcast QXProfileUpdateNotification 1001" },
            [] { EXPECT_EQ(AppAccount::account().nickname(), QStringLiteral("晴天")); } },
        OrphanCase { "failedAvatarDeletion", [](auto& h) { h.deleteAvatar(); }, "DELETE",
            "users/1001/avatar.cn.json", FakeServerReply::error(500, 500),
            { "broadcast QXProfileUpdateNotification 1001" },
            [] {
                EXPECT_EQ(AppAccount::account().avatar(), QStringLiteral("/avatar/1001/1.jpg"));
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// Signed out while the answer travelled: it belongs to a session that is over, even when
// the same member has signed in again, whether or not the asking screen is still there.
struct SignOutCase
{
    const char* name;
    // nextMember is the id signed in after cleanAccount; handlerGone destroys the handler before
    // the reply is released.
    qint64 nextMember;
    bool handlerGone;
};

void PrintTo(const SignOutCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnswerAcrossSignOutTest : public UserHandlerTest,
                                public ::testing::WithParamInterface<SignOutCase>
{
};

TEST_P(AnswerAcrossSignOutTest, IsNotBookedForTheNextSession)
{
    const SignOutCase& c = GetParam();
    FakeServerGate gate;
    FakeServerReply held = FakeServerReply::json(R"({"id":1001,"nickname":"晴天"})");
    held.heldBy = &gate;
    server.route("PUT", QStringLiteral("users/1001.cn.json"), held);
    handler->updateProfile({ { "user", QJsonObject { { "nickname", "晴天" } } } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    if (c.handlerGone)
        handler.reset();

    AppAccount& account = AppAccount::account();
    // Sign-out and a fresh sign-in happen while the reply is held, so even with id 1001 again it
    // is a new session.
    account.cleanAccount();
    account.setType(QXAccountTypeOwn);
    account.setId(c.nextMember);
    account.setNickname(QStringLiteral("小雨"));
    const qsizetype before = log->size();
    gate.open();
    if (c.handlerGone) {
        ASSERT_TRUE(QTest::qWaitFor([] { return QXAccountReplyKeeper::keptCount() == 0; }, 5000));
        QCoreApplication::processEvents();
        // With the handler gone nothing is logged, not even the update broadcast.
        EXPECT_EQ(logFrom(before), QStringList());
    } else {
        ASSERT_TRUE(waitForLog(before));
        // The screen that asked still hears; the account is not touched.
        EXPECT_EQ(logFrom(before), QStringList({ "finish type 9 id 1001" }));
    }
    // In all four cases the new session's nickname and id survive the reply.
    EXPECT_EQ(account.nickname(), QStringLiteral("小雨"));
    EXPECT_EQ(account.id(), c.nextMember);
}

INSTANTIATE_TEST_SUITE_P(SignOut, AnswerAcrossSignOutTest,
    ::testing::Values(SignOutCase { "sameMemberBackHandlerGone", 1001, true },
        SignOutCase { "sameMemberBackHandlerKept", 1001, false },
        SignOutCase { "otherMemberHandlerGone", 5005, true },
        SignOutCase { "otherMemberHandlerKept", 5005, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserHandlerTest, ObserverThatDestroysTheHandlerEndsTheReplyQuietly)
{
    QObject screen;
    // The observer destroys the handler from inside the relation broadcast, in the middle of
    // handling the reply.
    Broadcasts::observe(QStringLiteral("QXFriendsRelationChangeNotification"), &screen,
        [this](const QVariant&) { handler.reset(); });
    const qsizetype before = log->size();
    handler->removeFriend(2002);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handler; }, 5000));
    // Lets any queued work run, to show nothing more is logged for the destroyed handler.
    QCoreApplication::processEvents();
    // The notification center still hears; the delegate of a dead handler does not.
    EXPECT_EQ(logFrom(before), QStringList({ kRelation + "2002", kDirty }));
}

TEST_F(UserHandlerTest, ObserverStartingAnotherOperationDoesNotRelabelTheReply)
{
    QObject screen;
    bool started = false;
    Broadcasts::observe(
        QStringLiteral("QXFriendsRelationChangeNotification"), &screen, [&](const QVariant&) {
            // Starts only once, even if the block triggered another broadcast.
            if (!started) {
                started = true;
                // A second operation on the same handler, begun while the first reply is still
                // being handled.
                handler->blockUser(3000);
            }
        });
    const qsizetype before = log->size();
    handler->acceptFriend(2009);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logFrom(before).filter(QRegularExpression("^finish")).size() == 2; }, 5000));
    // The first reply is still reported as the acceptance of 2009, and the block finishes after it
    // under its own type and id.
    EXPECT_EQ(logFrom(before).filter(QRegularExpression("^finish")),
        QStringList({ "finish type 4 id 2009", "finish type 12 id 3000" }));
}

} // namespace
