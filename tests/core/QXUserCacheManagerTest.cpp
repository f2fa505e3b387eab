/*
 * Exercises the shared user cache: storing and looking up users, answering refreshes from memory,
 * fetching only the missing ids from a fake server route, sharing one fetch among overlapping
 * asks, and reading good and bad replies. Each test reaches the one shared manager through
 * cache(), records what a completion delivers in a Result built by into(), and waits with
 * waitFor() while the event loop delivers it. The fixture routes users.cn.json to echoUsers with a
 * 50 ms delay, so a fetch stays in flight while later calls in the same turn join it. Tests that
 * need a different reply re-route the same path.
 */
#include "core/cache/QXUserCacheManager.h"

#include "ServerTestFixture.h"
#include "tests/support/LaterReply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QXUserPtr user(qint64 id, const QString& nickname = {})
{
    // Builds a bare user with only id and nickname set; the nickname defaults to empty.
    auto u = std::make_shared<QXUser>();
    u->setId(id);
    u->setNickname(nickname);
    return u;
}

QByteArray usersReply(std::initializer_list<qint64> ids)
{
    // Items keep the order the ids are given, each with a nickname derived from its id, and @count
    // is the number of ids; e.g. {2002} gives one item with id 2002.
    QJsonArray items;
    for (qint64 id : ids)
        items.append(
            QJsonObject { { "id", id }, { "nickname", QStringLiteral("用户%1").arg(id) } });
    return QJsonDocument(QJsonObject { { "@count", int(ids.size()) }, { "user", items } }).toJson();
}

// Answers with the users the request asks for, in the server's own order
// (descending ids), after `delayMs`.
FakeServerReply echoUsers(const FakeServerRequest& request, int delayMs = 0)
{
    // Reads the comma-separated ids query value; a text that is not a number becomes 0 through
    // toLongLong.
    QList<qint64> ids;
    for (const QString& text : request.queryValue("ids").split(','))
        ids.append(text.toLongLong());
    // Descending order lets tests tell the server's order from the caller's: ids=2003,2004 comes
    // back as 2004, then 2003.
    std::sort(ids.begin(), ids.end(), std::greater<>());
    QJsonArray items;
    for (qint64 id : ids)
        items.append(
            QJsonObject { { "id", id }, { "nickname", QStringLiteral("用户%1").arg(id) } });
    FakeServerReply reply
        = FakeServerReply::json(QJsonDocument(QJsonObject { { "user", items } }).toJson());
    // The delay is applied by the fake server before it answers.
    reply.delayMs = delayMs;
    return reply;
}

// One caller's view: what its completion got, or that it ran with no list.
struct Result
{
    // Counts deliveries so a test can check that a completion ran exactly once, or never.
    int calls = 0;
    // Mirrors whether the delivered Users held a value, i.e. whether the refresh succeeded.
    bool ok = false;
    // Kept in the order the completion delivered the users.
    QList<qint64> ids;
};

class UserCacheTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // The 50 ms delay keeps each fetch pending across several refresh calls made in one turn,
        // which the sharing tests depend on.
        server.route("GET", QStringLiteral("users.cn.json"),
            [](const FakeServerRequest& request) { return echoUsers(request, 50); });
    }

    void TearDown() override { ServerTestFixture::TearDown(); }

    // Every test uses this same shared instance rather than a fresh one.
    static QXUserCacheManager& cache() { return QXUserCacheManager::sharedUserCacheManager(); }

    static QXUserCacheManager::Completion into(Result* result)
    {
        // The Result is captured by raw pointer, so it must outlive any delivery; each test waits
        // on it before its locals go out of scope.
        return [result](const QXUserCacheManager::Users& users) {
            ++result->calls;
            result->ok = users.has_value();
            // Each delivery overwrites the ids, so after several deliveries only the last one is
            // visible; a failed delivery leaves ids empty and ok false.
            result->ids.clear();
            if (users) {
                for (const QXUserPtr& u : *users)
                    result->ids.append(u->id());
            }
        };
    }

    static bool waitFor(const Result& result, int calls = 1)
    {
        // Runs the event loop for up to 5 s until the completion has run at least `calls` times; a
        // timeout returns false, which the tests turn into assertion failures.
        return QTest::qWaitFor([&] { return result.calls >= calls; }, 5000);
    }

    // Context object handed to each refresh; CompletionOfADeadCallerIsDropped shows that a
    // completion is not run once its context is destroyed.
    QObject caller;
};

TEST_F(UserCacheTest, StoresLooksUpAndEmpties)
{
    EXPECT_EQ(cache().getUserFromCache(2002), nullptr);
    // Null entries are skipped, in an array or alone, so three array entries and one single null
    // leave two users stored.
    cache().setCacheByUserArray({ user(2002, "a"), nullptr, user(2003) });
    cache().setCacheByUser(nullptr);
    EXPECT_EQ(cache().count(), 2);
    EXPECT_EQ(cache().getUserFromCache(2002)->nickname(), "a");
    cache().setCacheByUser(user(2002, "b")); // a newer copy replaces it
    EXPECT_EQ(cache().getUserFromCache(2002)->nickname(), "b");

    // Empties every entry, not just the one looked up.
    cache().cleanupCache();
    EXPECT_EQ(cache().getUserFromCache(2002), nullptr);
    EXPECT_EQ(cache().getUserFromCache(2003), nullptr);
}

TEST_F(UserCacheTest, AnswersFromTheCacheAtOnce)
{
    cache().setCacheByUserArray({ user(2002), user(2003) });
    Result empty, all, one;
    // An empty id list still completes once, with an empty list and ok true.
    cache().refreshCacheByIdArray(QList<qint64> {}, &caller, into(&empty));
    // Duplicates and the caller's order are kept: asking 2003, 2002, 2003 answers with exactly
    // that list.
    cache().refreshCacheByIdArray(QList<qint64> { 2003, 2002, 2003 }, &caller, into(&all));
    cache().refreshCacheById(2002, &caller, into(&one));
    EXPECT_EQ(empty.calls, 1);
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.ids.isEmpty());
    EXPECT_EQ(all.ids, QList<qint64>({ 2003, 2002, 2003 }));
    EXPECT_EQ(one.ids, QList<qint64>({ 2002 }));
    // All three answers came from memory before the calls returned, so no fetch is pending.
    EXPECT_EQ(cache().fetchesInFlight(), 0);
    // Processing events shows that no request was merely queued for later.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(UserCacheTest, FetchesOnlyTheMissingOnesFetchedFirst)
{
    cache().setCacheByUserArray({ user(2002), user(2005) });
    Result result;
    // 2005 and 2002 are cached, so only 2003 and 2004 are sent, in the caller's order, as the ids
    // value.
    cache().refreshCacheByIdArray(QList<qint64> { 2005, 2003, 2002, 2004 }, &caller, into(&result));
    ASSERT_TRUE(waitFor(result));
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.apiPath, "users.cn.json");
    EXPECT_EQ(sent.queryItems,
        (QList<QPair<QString, QString>> {
            { "fields", "id,url,tags,gender,location,loginTime,nickname" }, { "ids", "2003,2004" },
            { "session", kToken } }));
    // Server order (2004 before 2003), then the cached ones in the caller's order.
    EXPECT_EQ(result.ids, QList<qint64>({ 2004, 2003, 2005, 2002 }));
    // Fetched users are stored with the nickname the server returned.
    EXPECT_EQ(cache().getUserFromCache(2004)->nickname(), "用户2004");
}

struct SessionCase
{
    // single picks refreshCacheById over the list form; fields is the expected fields query value,
    // which for the single form lacks tags; sessionKey is the query name the token is sent under.
    const char* name;
    int accountType;
    bool single;
    QString fields;
    QString sessionKey;
};

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class UserCacheRequestTest : public UserCacheTest, public ::testing::WithParamInterface<SessionCase>
{
};

TEST_P(UserCacheRequestTest, AsksInTheAccountsName)
{
    const SessionCase& c = GetParam();
    // The account type decides which query name carries the token.
    AppAccount::account().setType(QXAccountType(c.accountType));
    Result result;
    if (c.single)
        cache().refreshCacheById(2002, &caller, into(&result));
    else
        cache().refreshCacheByIdArray(QStringList { "2002" }, &caller, into(&result));
    ASSERT_TRUE(waitFor(result));
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.queryItems,
        (QList<QPair<QString, QString>> {
            { "fields", c.fields }, { "ids", "2002" }, { c.sessionKey, kToken } }));
    EXPECT_EQ(result.ids, QList<qint64>({ 2002 }));
}

// Anonymous accounts send the token as anonymitySession and the others as session, while the
// fields list depends only on single versus list asks.
INSTANTIATE_TEST_SUITE_P(Accounts, UserCacheRequestTest,
    ::testing::Values(SessionCase { "memberOne", QXAccountTypeOwn, true,
                          "id,url,gender,location,loginTime,nickname", "session" },
        SessionCase { "guestOne", QXAccountTypeAnonymous, true,
            "id,url,gender,location,loginTime,nickname", "anonymitySession" },
        SessionCase { "memberList", QXAccountTypeSina, false,
            "id,url,tags,gender,location,loginTime,nickname", "session" },
        SessionCase { "guestList", QXAccountTypeAnonymous, false,
            "id,url,tags,gender,location,loginTime,nickname", "anonymitySession" }),
    [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase
{
    // ok and ids are what the completion should see for a refresh of 2002 and 2009 with 2009
    // already cached.
    const char* name;
    FakeServerReply reply;
    bool ok;
    QList<qint64> ids;
};

void PrintTo(const ReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

class UserCacheReplyTest : public UserCacheTest, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(UserCacheReplyTest, ReadsTheReply)
{
    const ReplyCase& c = GetParam();
    // Replaces the echoing route with this case's fixed reply.
    server.route("GET", QStringLiteral("users.cn.json"), c.reply);
    cache().setCacheByUser(user(2009));
    Result result;
    // 2009 is cached, so only 2002 is fetched; the cached user is appended after the fetched ones.
    cache().refreshCacheByIdArray(QList<qint64> { 2002, 2009 }, &caller, into(&result));
    ASSERT_TRUE(waitFor(result));
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.ids, c.ids);
}

// A single user object counts as one user, and a reply without a user key succeeds with only the
// cached 2009. Non-JSON, a top-level array, an HTTP error and a dropped connection all fail, and a
// failure delivers no list at all, not even the cached user.
INSTANTIATE_TEST_SUITE_P(Replies, UserCacheReplyTest,
    ::testing::Values(
        ReplyCase { "array", FakeServerReply::json(usersReply({ 2002 })), true, { 2002, 2009 } },
        ReplyCase { "singleObject",
            FakeServerReply::json(R"({"@count":1,"user":{"id":2002,"nickname":"晴天小鱼"}})"), true,
            { 2002, 2009 } },
        ReplyCase { "noUserKey", FakeServerReply::json(R"({"@count":0})"), true, { 2009 } },
        ReplyCase { "notJson", FakeServerReply::json("<html>502</html>"), false, {} },
        ReplyCase { "topLevelArray", FakeServerReply::json("[]"), false, {} },
        ReplyCase { "serverError", FakeServerReply::error(400, 2009), false, {} },
        ReplyCase { "connectionLost", ServerTestFixture::droppedReply(), false, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserCacheTest, EachRefreshHearsItsOwnOutcome)
{
    // Every fetch in the first half fails, so a failure must not be shared with or carried over to
    // a later refresh.
    server.route("GET", QStringLiteral("users.cn.json"), FakeServerReply::error(500, 500));
    Result first, second;
    cache().refreshCacheById(2002, &caller, into(&first));
    ASSERT_TRUE(waitFor(first));
    // Started only after the first has finished, so it sends its own request rather than joining
    // the first.
    cache().refreshCacheById(2003, &caller, into(&second));
    ASSERT_TRUE(waitFor(second));
    EXPECT_FALSE(first.ok);
    EXPECT_FALSE(second.ok);

    // Two different refreshes in flight at once each get their own users.
    server.route("GET", QStringLiteral("users.cn.json"),
        [](const FakeServerRequest& request) { return echoUsers(request, 50); });
    Result a, b;
    cache().refreshCacheByIdArray(QList<qint64> { 2002 }, &caller, into(&a));
    cache().refreshCacheByIdArray(QList<qint64> { 2003 }, &caller, into(&b));
    ASSERT_TRUE(waitFor(a) && waitFor(b));
    EXPECT_EQ(a.ids, QList<qint64>({ 2002 }));
    EXPECT_EQ(b.ids, QList<qint64>({ 2003 }));
    // Each completion ran once, and one refresh's reply did not reach the other.
    EXPECT_EQ(a.calls + b.calls, 2);
}

TEST_F(UserCacheTest, ConcurrentAsksForTheSameUserFetchOnce)
{
    Result one, two, list, single;
    cache().refreshCacheById(2002, &caller, into(&one));
    // The second ask for 2002 while the first is pending joins it, so the server sees a single
    // request.
    cache().refreshCacheById(2002, &caller, into(&two));
    ASSERT_TRUE(waitFor(one) && waitFor(two));
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(one.ids, QList<qint64>({ 2002 }));
    EXPECT_EQ(two.ids, QList<qint64>({ 2002 }));

    // A single ask rides on a list fetch; a list ask fetches only what is not
    // already on its way.
    server.clearRequests();
    Result overlap;
    cache().refreshCacheByIdArray(QList<qint64> { 2003, 2004 }, &caller, into(&list));
    // 2004 is already on its way in the list fetch, so this ask sends nothing and waits on that
    // fetch.
    cache().refreshCacheById(2004, &caller, into(&single));
    // 2004 is pending and 2002 is cached from the first half, so only 2005 is requested.
    cache().refreshCacheByIdArray(QList<qint64> { 2004, 2005, 2002 }, &caller, into(&overlap));
    ASSERT_TRUE(waitFor(list) && waitFor(single) && waitFor(overlap));
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests().at(0).queryValue("ids"), "2003,2004");
    EXPECT_EQ(server.requests().at(1).queryValue("ids"), "2005");
    // Server order, 2004 before 2003.
    EXPECT_EQ(list.ids, QList<qint64>({ 2004, 2003 }));
    EXPECT_EQ(single.ids, QList<qint64>({ 2004 }));
    // Only the set is checked for the fetched part, because 2004 and 2005 arrive from different
    // fetches.
    EXPECT_EQ(
        QSet<qint64>(overlap.ids.begin(), overlap.ids.end()), QSet<qint64>({ 2002, 2004, 2005 }));
    EXPECT_EQ(overlap.ids.last(), 2002); // the cached one last
}

TEST_F(UserCacheTest, SharedFetchFailingFailsEveryWaiter)
{
    server.route("GET", QStringLiteral("users.cn.json"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::error(500, 500);
        reply.delayMs = 50;
        return reply;
    });
    Result one, two;
    // The single and list asks for 2002 wait on one delayed failing fetch, and each must receive
    // the failure.
    cache().refreshCacheById(2002, &caller, into(&one));
    cache().refreshCacheByIdArray(QList<qint64> { 2002 }, &caller, into(&two));
    ASSERT_TRUE(waitFor(one) && waitFor(two));
    EXPECT_FALSE(one.ok);
    EXPECT_FALSE(two.ok);
}

TEST_F(UserCacheTest, CompletionOfADeadCallerIsDropped)
{
    auto gone = std::make_unique<QObject>();
    Result dead, alive;
    cache().refreshCacheById(2002, gone.get(), into(&dead));
    cache().refreshCacheById(2002, &caller, into(&alive));
    // The context is destroyed while the shared fetch is still pending, after both asks joined it.
    gone.reset();
    ASSERT_TRUE(waitFor(alive));
    // Both waited on the one fetch: its end has been told to everyone it tells.
    QCoreApplication::processEvents();
    EXPECT_EQ(dead.calls, 0);
    EXPECT_EQ(alive.ids, QList<qint64>({ 2002 }));
    // The fetched user is cached all the same.
    EXPECT_NE(cache().getUserFromCache(2002), nullptr);
}

TEST_F(UserCacheTest, IdTextsThatAreNotNumbersStayOutOfTheQuery)
{
    Result result;
    cache().refreshCacheByIdArray(
        QStringList { "2002", "1&session=evil", " 2003 ", "", "12x" }, &caller, into(&result));
    ASSERT_TRUE(waitFor(result));
    EXPECT_EQ(server.lastRequest().queryValue("ids"), "2002,2003");
    // Exactly fields, ids and session; none of the id texts added a query item.
    EXPECT_EQ(server.lastRequest().queryItems.size(), 3);
    // Both were fetched, so the answer is in server order.
    EXPECT_EQ(result.ids, QList<qint64>({ 2003, 2002 }));
}

TEST_F(UserCacheTest, ReloadFetchesCachedUsersAgain)
{
    cache().setCacheByUserArray({ user(2002, "old"), user(2003, "old") });
    Result one, many;
    // Reload sends a request even though 2002 is cached, and overwrites the stored copy.
    cache().reloadCacheById(2002, &caller, into(&one));
    ASSERT_TRUE(waitFor(one));
    EXPECT_EQ(cache().getUserFromCache(2002)->nickname(), "用户2002");
    cache().reloadCacheByIdArray(QStringList { "2003" }, &caller, into(&many));
    ASSERT_TRUE(waitFor(many));
    // The list form of reload also replaces the cached copy; one request was sent for each reload.
    EXPECT_EQ(cache().getUserFromCache(2003)->nickname(), "用户2003");
    EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(UserCacheTest, NegativeIdIsNotAnsweredFromTheCacheForOneUser)
{
    cache().setCacheByUser(user(-1));
    Result result;
    // The single form does not answer a negative id from memory, although -1 was stored, and
    // fetches it instead.
    cache().refreshCacheById(-1, &caller, into(&result));
    // Checked before waiting: nothing was delivered synchronously, unlike a cached answer.
    EXPECT_EQ(result.calls, 0);
    ASSERT_TRUE(waitFor(result));
    EXPECT_EQ(server.lastRequest().queryValue("ids"), "-1");
}

TEST_F(UserCacheTest, ResetDropsFetchesSilently)
{
    Result result;
    cache().refreshCacheById(2002, &caller, into(&result));
    EXPECT_EQ(cache().fetchesInFlight(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    // The reset comes while the request is at the server, so its reply arrives to a manager that
    // no longer tracks it.
    QXUserCacheManager::resetForTests();
    // Waits for that late reply to arrive, to show its arrival delivers nothing and stores
    // nothing.
    ASSERT_TRUE(waitForALaterReply(QUrl(server.baseUrl() + QStringLiteral("users.cn.json"))));
    EXPECT_EQ(result.calls, 0);
    EXPECT_EQ(cache().count(), 0);
}

TEST_F(UserCacheTest, CompletionMayResetTheCache)
{
    Result later;
    bool reset = false;
    // The first waiter's completion resets the manager while the shared fetch is still being
    // delivered.
    cache().refreshCacheById(2002, &caller, [&reset](const QXUserCacheManager::Users&) {
        reset = true;
        QXUserCacheManager::resetForTests();
    });
    cache().refreshCacheById(2002, &caller, into(&later));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reset; }, 5000));
    QCoreApplication::processEvents();
    // The reset dropped the second waiter of the same fetch; nothing crashed.
    EXPECT_EQ(later.calls, 0);
}

TEST_F(UserCacheTest, MemoryWarningHookEmptiesTheCache)
{
    // Installing the cache makes CoreHooks::userCache() reach the same manager, so cleaning
    // through the hook empties the shared cache.
    installUserCache();
    cache().setCacheByUser(user(2002));
    CoreHooks::userCache().cleanupCache();
    EXPECT_EQ(cache().getUserFromCache(2002), nullptr);
}

} // namespace
