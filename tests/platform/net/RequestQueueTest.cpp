/*
 * Tests the request queue and Request against the fake HTTP server held by the NetTest fixture.
 * Most cases route a canned reply, hand a request to `run` with a RecordingDelegate, then check
 * the delegate's event list, data, status and error code against what `server` recorded. Some
 * cases instead call `queue.add` or `addNow` directly so they can look at a request while it is
 * still open. Two parameterized suites cover HTTP verbs and status codes. The other tests cover
 * transport failures, size caps, idle time-outs versus whole deadlines, held replies, cancellation
 * and deletion, the in-flight registry, callback timing, preconnect, redirects and error-code
 * mapping.
 */
#include "NetTestSupport.h"
#include "platform/net/RequestsInFlight.h"
#include "support/LaterReply.h"
#include "support/TricklingHttpServer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>

namespace {

// One row of the verb suite: the method to set, the verb name the server must record, the body
// given to the request, and the body the server must receive. For GET and DELETE the received body
// is expected empty even though a body was set.
struct MethodCase
{
    HttpMethod method;
    QByteArray name;
    QByteArray body;
    QByteArray sentBody;
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter, so a failing
// case shows its verb rather than raw bytes.
void PrintTo(const MethodCase& c, std::ostream* os)
{
    *os << c.name.constData();
}

class MethodTest : public NetTest, public ::testing::WithParamInterface<MethodCase>
{
};

// Checks that verb, path, body and content type reach the server, and that no header outside the
// allowed set is sent.
TEST_P(MethodTest, SendsMethodBodyAndContentTypeWithNoOtherHeaders)
{
    const MethodCase& c = GetParam();
    // The "*" method matches every verb, so all four parameters hit the same route.
    server.route("*", QStringLiteral("things.cn.json"), FakeServerReply::json("{\"ok\":1}"));
    RecordingDelegate delegate;
    auto* request = new Request(apiUrl(QStringLiteral("things.cn.json")), &delegate);
    request->setMethod(c.method);
    request->setContentType("application/json; charset=UTF-8");
    request->setBody(c.body);
    run(delegate, request);

    // Exactly two events: no retry or cancellation may come between start and finish.
    EXPECT_EQ(delegate.events, (QStringList { "started", "finished" }));
    ASSERT_EQ(server.requestCount(), 1);
    const FakeServerRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, c.name);
    // The expected path shows that apiUrl places the name under /api/.
    EXPECT_EQ(sent.path, QStringLiteral("/api/things.cn.json"));
    EXPECT_EQ(sent.body, c.sentBody);
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json; charset=UTF-8"));
    // What any HTTP stack sends, plus ours; never cookies, conditionals or custom headers.
    static const QSet<QByteArray> allowed { "host", "connection", "accept-encoding",
        "accept-language", "user-agent", "content-type", "content-length" };
    // Each recorded header name is checked against the lower-case set, and any stray name is
    // streamed into the failure message.
    for (const auto& header : sent.headers)
        EXPECT_TRUE(allowed.contains(header.first)) << header.first.constData();
}

// The PUT row carries non-ASCII text, so it checks that the UTF-8 body arrives byte for byte. The
// name generator makes each case's test name its verb, for example .../POST.
INSTANTIATE_TEST_SUITE_P(Methods, MethodTest,
    ::testing::Values(MethodCase { HttpMethod::Get, "GET", "ignored", "" },
        MethodCase {
            HttpMethod::Post, "POST", "{\"session\":{\"a\":1}}", "{\"session\":{\"a\":1}}" },
        MethodCase { HttpMethod::Put, "PUT", "{\"user\":{\"nickname\":\"小雨\"}}",
            "{\"user\":{\"nickname\":\"小雨\"}}" },
        MethodCase { HttpMethod::Delete, "DELETE", "ignored", "" }),
    [](const auto& info) { return info.param.name.toStdString(); });

// One row of the status suite: the status and body the server sends, whether the request should
// succeed, and the bytes expected in data or in the error's responseData.
struct StatusCase
{
    int status;
    QByteArray body;
    bool succeeds;
    QByteArray expectedData;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.status;
}

class StatusTest : public NetTest, public ::testing::WithParamInterface<StatusCase>
{
};

// Both outcomes record the status. On failure the error code equals the HTTP status and the body
// moves into responseData.
TEST_P(StatusTest, MapsStatusToOutcome)
{
    const StatusCase& c = GetParam();
    server.route("GET", QStringLiteral("status.cn.json"), FakeServerReply::json(c.body, c.status));
    RecordingDelegate delegate;
    run(delegate, get(delegate, QStringLiteral("status.cn.json")));

    if (c.succeeds) {
        EXPECT_EQ(delegate.events.last(), QStringLiteral("finished"));
        EXPECT_EQ(delegate.data, c.expectedData);
        EXPECT_EQ(delegate.status, c.status);
    } else {
        EXPECT_EQ(delegate.events.last(), QStringLiteral("failed"));
        EXPECT_EQ(delegate.error.code, c.status);
        EXPECT_EQ(delegate.error.responseData, c.expectedData);
        EXPECT_EQ(delegate.status, c.status);
    }
}

// Every 2xx row succeeds, including a 204 with an empty body. The 304 row fails with empty data.
// Rows from 400 up fail and keep their body, so a 400 error document stays readable.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusTest,
    ::testing::Values(StatusCase { 200, "{\"id\":1}", true, "{\"id\":1}" },
        StatusCase { 201, "[]", true, "[]" }, StatusCase { 204, "", true, "" },
        StatusCase { 304, "", false, "" },
        StatusCase { 400, "{\"error\":{\"@code\":2024}}", false, "{\"error\":{\"@code\":2024}}" },
        StatusCase { 401, "{}", false, "{}" }, StatusCase { 404, "gone", false, "gone" },
        StatusCase { 412, "", false, "" }, StatusCase { 500, "oops", false, "oops" },
        StatusCase { 503, "", false, "" }),
    [](const auto& info) { return "status" + std::to_string(info.param.status); });

// Listening takes a free port and closing it leaves nothing there, so the connection is refused.
// The expected error is kCannotConnectToHost with no response data.
TEST_F(NetTest, ConnectionRefusedIsCannotConnect)
{
    FakeServer closed;
    ASSERT_TRUE(closed.listen());
    const QString url = closed.baseUrl() + QStringLiteral("x.cn.json");
    // The URL is built before closing because baseUrl needs the live port.
    closed.close();
    RecordingDelegate delegate;
    run(delegate, new Request(QUrl(url), &delegate));
    EXPECT_EQ(delegate.error.code, NetErrorCode::kCannotConnectToHost);
    EXPECT_TRUE(delegate.error.responseData.isEmpty());
}

// The server closes the socket without a reply, and the expected code is kNetworkConnectionLost
// rather than an HTTP status.
TEST_F(NetTest, DroppedConnectionIsConnectionLost)
{
    FakeServerReply drop;
    drop.dropConnection = true;
    server.route("GET", QStringLiteral("drop.cn.json"), drop);
    RecordingDelegate delegate;
    run(delegate, get(delegate, QStringLiteral("drop.cn.json")));
    EXPECT_EQ(delegate.events.last(), QStringLiteral("failed"));
    EXPECT_EQ(delegate.error.code, NetErrorCode::kNetworkConnectionLost);
}

TEST_F(NetTest, BadAndUnsupportedUrlsFailWithoutNetwork)
{
    // An empty QUrl and a relative URL both give kBadUrl; an ftp scheme gives kUnsupportedUrl.
    const QList<QPair<QUrl, int>> cases { { QUrl(), NetErrorCode::kBadUrl },
        { QUrl(QStringLiteral("users.cn.json")), NetErrorCode::kBadUrl },
        { QUrl(QStringLiteral("ftp://127.0.0.1/x")), NetErrorCode::kUnsupportedUrl } };
    for (const auto& [url, code] : cases) {
        RecordingDelegate delegate;
        run(delegate, new Request(url, &delegate));
        EXPECT_EQ(delegate.error.code, code) << qPrintable(url.toString());
    }
    // A count of zero shows that none of the three reached the server.
    EXPECT_EQ(server.requestCount(), 0);
}

// Sets a cap of kCap bytes. A reply announcing kCap + 1 = 524289 bytes fails even though its real
// body is "{}". A streamed reply with no Content-Length fails once it passes the cap. An oversize
// 400 body also gives kReplyTooLarge, not an HTTP status. A body of exactly kCap bytes succeeds
// with or without a length, so the cap is inclusive.
TEST_F(NetTest, ReplyCapFailsAnnouncedAndStreamedOversizeReplies)
{
    constexpr qint64 kCap = 524288;
    queue.setMaxContentLength(kCap);
    FakeServerReply lying = FakeServerReply::json("{}");
    lying.announcedLength = kCap + 1;
    FakeServerReply streamed = FakeServerReply::json(QByteArray(kCap + 1, 'x'));
    streamed.omitContentLength = true;
    FakeServerReply streamedError = FakeServerReply::json(QByteArray(600000, 'e'), 400);
    streamedError.omitContentLength = true;
    FakeServerReply atCap = FakeServerReply::json(QByteArray(kCap, 'y'));
    FakeServerReply atCapStreamed = atCap;
    atCapStreamed.omitContentLength = true;
    server.route("GET", QStringLiteral("announced"), lying);
    server.route("GET", QStringLiteral("streamed"), streamed);
    server.route("GET", QStringLiteral("streamedError"), streamedError);
    server.route("GET", QStringLiteral("atCap"), atCap);
    server.route("GET", QStringLiteral("atCapStreamed"), atCapStreamed);

    const QList<QPair<QString, int>> cases { { "announced", NetErrorCode::kReplyTooLarge },
        { "streamed", NetErrorCode::kReplyTooLarge },
        { "streamedError", NetErrorCode::kReplyTooLarge }, { "atCap", 0 }, { "atCapStreamed", 0 } };
    // A code of 0 marks a case that must finish with all kCap bytes. A failing case must carry no
    // response data, so none of the oversize body is kept.
    for (const auto& [path, code] : cases) {
        RecordingDelegate delegate;
        run(delegate, get(delegate, path));
        if (code == 0) {
            EXPECT_EQ(delegate.events.last(), QStringLiteral("finished")) << qPrintable(path);
            EXPECT_EQ(delegate.data.size(), kCap) << qPrintable(path);
        } else {
            EXPECT_EQ(delegate.events.last(), QStringLiteral("failed")) << qPrintable(path);
            EXPECT_EQ(delegate.error.code, code) << qPrintable(path);
            EXPECT_TRUE(delegate.error.responseData.isEmpty()) << qPrintable(path);
        }
    }
}

// Without setMaxContentLength, a 700000-byte body arrives whole.
TEST_F(NetTest, NoCapByDefault)
{
    server.route("GET", QStringLiteral("big"), FakeServerReply::json(QByteArray(700000, 'z')));
    RecordingDelegate delegate;
    run(delegate, get(delegate, QStringLiteral("big")));
    EXPECT_EQ(delegate.data.size(), 700000);
}

// The server never answers, so the 200 ms idle time-out fires. Only "started" and "failed" are
// recorded, with kTimedOut.
TEST_F(NetTest, SilentServerTimesOut)
{
    FakeServerReply hang;
    hang.hang = true;
    server.route("GET", QStringLiteral("hang"), hang);
    RecordingDelegate delegate;
    Request* request = get(delegate, QStringLiteral("hang"));
    request->setTimeoutMs(200);
    run(delegate, request);
    EXPECT_EQ(delegate.events, (QStringList { "started", "failed" }));
    EXPECT_EQ(delegate.error.code, NetErrorCode::kTimedOut);
}

// The trickling server keeps sending, so the 300 ms idle time-out never fires and the 700 ms
// deadline ends the request. The deadline is still reported as kTimedOut. The 650 ms lower bound
// proves the request outlived the idle time-out, and the 4000 ms upper bound proves the deadline
// did fire.
TEST_F(NetTest, TricklingReplyFailsAtTheDeadlineLikeATimeOut)
{
    TricklingHttpServer trickle;
    ASSERT_TRUE(trickle.listen(QHostAddress::LocalHost));
    const QUrl url(trickle.baseUrl() + QStringLiteral("sessions.cn.json"));

    // Set on the request...
    RecordingDelegate own;
    auto* request = new Request(url, &own);
    request->setTimeoutMs(300);
    request->setDeadlineMs(700);
    QElapsedTimer clock;
    clock.start();
    run(own, request);
    EXPECT_EQ(own.events, (QStringList { "started", "failed" }));
    EXPECT_EQ(own.error.code, NetErrorCode::kTimedOut);
    EXPECT_GE(clock.elapsed(), 650); // the idle time-out never fired
    EXPECT_LT(clock.elapsed(), 4000);

    // ...or taken from the queue when the request sets none.
    queue.setDeadlineMs(400);
    RecordingDelegate queued;
    auto* second = new Request(url, &queued);
    // Turning off auto-delete keeps the request alive after its last callback, so deadlineMs can
    // still be read.
    second->setAutoDelete(false);
    // Before running, the request holds the default; afterwards it holds the queue's 400 ms. So
    // the queue writes its own deadline into a request still on the default.
    EXPECT_EQ(second->deadlineMs(), Request::kDefaultDeadlineMs);
    run(queued, second);
    EXPECT_EQ(second->deadlineMs(), 400);
    EXPECT_EQ(queued.error.code, NetErrorCode::kTimedOut);
}

// Every new request gets the default deadline, it is longer than the idle time-out, and a fresh
// queue uses the same default.
TEST_F(NetTest, EveryRequestHasADeadline)
{
    Request request(QUrl(QStringLiteral("http://127.0.0.1/")));
    EXPECT_EQ(request.deadlineMs(), Request::kDefaultDeadlineMs);
    EXPECT_GT(request.deadlineMs(), request.timeoutMs());
    EXPECT_EQ(RequestQueue().deadlineMs(), Request::kDefaultDeadlineMs);
}

TEST_F(NetTest, DefaultTimeoutIsThirtySeconds)
{
    Request request(QUrl(QStringLiteral("http://127.0.0.1/")));
    EXPECT_EQ(request.timeoutMs(), 30000);
}

// A 100 ms delay against a 2000 ms time-out must still finish.
TEST_F(NetTest, SlowReplyWithinTimeoutSucceeds)
{
    FakeServerReply slow = FakeServerReply::json("{}");
    slow.delayMs = 100;
    server.route("GET", QStringLiteral("slow"), slow);
    RecordingDelegate delegate;
    Request* request = get(delegate, QStringLiteral("slow"));
    request->setTimeoutMs(2000);
    run(delegate, request);
    EXPECT_EQ(delegate.events.last(), QStringLiteral("finished"));
}

// The gate holds the reply back. While it is shut, the request stays in flight with only "started"
// recorded; opening the gate releases the reply.
TEST_F(NetTest, AHeldReplyGoesWhenItsGateOpens)
{
    FakeServerGate gate;
    FakeServerReply held = FakeServerReply::json(R"({"late":1})");
    held.heldBy = &gate;
    server.route("GET", QStringLiteral("held"), held);
    RecordingDelegate delegate;
    Request* request = get(delegate, QStringLiteral("held"));
    // add is used instead of run so the test can check the request while its reply is held.
    request->setDelegate(&delegate);
    queue.add(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    // Delivers the queued "started" callback; add itself records nothing, as a later test checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(request->isInFlight());
    EXPECT_EQ(delegate.events, QStringList { "started" });

    gate.open();
    ASSERT_TRUE(delegate.waitDone());
    EXPECT_EQ(delegate.events.last(), QStringLiteral("finished"));
    // Open, the gate holds nothing back.
    RecordingDelegate again;
    run(again, get(again, QStringLiteral("held")));
    EXPECT_EQ(again.events.last(), QStringLiteral("finished"));
}

// The app ends while a reply is held: the queue, and its manager with the replies, go
// before the owners of the requests (the application deletes its children in order).
TEST_F(NetTest, AQueueThatGoesFirstLeavesItsRequestsSafeToEnd)
{
    // Sends a GET and a PUT on a "*" route, both held by the gate, through a queue the test owns.
    FakeServerGate gate;
    FakeServerReply held = FakeServerReply::json("{}");
    held.heldBy = &gate;
    server.route("*", QStringLiteral("held"), held);
    auto* ending = new RequestQueue;
    RecordingDelegate delegate;
    QList<QPointer<Request>> requests;
    for (const HttpMethod method : { HttpMethod::Get, HttpMethod::Put }) {
        Request* request = get(delegate, QStringLiteral("held"));
        request->setMethod(method);
        request->setBody("{}");
        request->setDelegate(&delegate);
        ending->add(request);
        requests.append(request);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 2; }, 5000));
    // Both requests count as in flight while their replies are held.
    EXPECT_EQ(RequestsInFlight::all().size(), 2);

    // Deleting the queue must leave each request alive and in the Cancelled state, and must empty
    // the registry.
    delete ending;
    for (const QPointer<Request>& request : requests) {
        ASSERT_TRUE(request);
        EXPECT_EQ(request->state(), Request::State::Cancelled);
    }
    EXPECT_TRUE(RequestsInFlight::all().isEmpty());
    // Their owners go after the queue, as the application's later children do.
    for (const QPointer<Request>& request : requests) {
        request->abandon();
        delete request.data();
    }
    gate.open();
    QCoreApplication::processEvents();
    // Opening the gate after everything is gone adds no event beyond the two starts.
    EXPECT_EQ(delegate.events, (QStringList { "started", "started" }));
}

// Runs twice: the owner is deleted once after the server has the request and once before the
// request has started. Either way the request goes with its parent, and no delegate event or
// signal follows.
TEST_F(NetTest, OwnerDeathCancelsSilently)
{
    FakeServerReply slow = FakeServerReply::json("{}");
    slow.delayMs = 150;
    server.route("GET", QStringLiteral("slow"), slow);

    // Owner dies while the reply is on its way, and before the request even started.
    for (const bool waitForServer : { true, false }) {
        RecordingDelegate watcher;
        auto* owner = new QObject;
        auto* request = new Request(apiUrl(QStringLiteral("slow")), owner);
        request->setDelegate(&watcher);
        QPointer<Request> guard(request);
        bool signalled = false;
        QObject::connect(request, &Request::finished, &watcher, [&] { signalled = true; });
        QObject::connect(request, &Request::failed, &watcher, [&] { signalled = true; });
        const qsizetype sent = server.requestCount();
        queue.add(request);
        if (waitForServer) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() > sent; }, 5000));
        }
        const QStringList before = watcher.events;
        // When the server is not awaited nothing is recorded yet, because add never calls back
        // before it returns.
        EXPECT_EQ(before, waitForServer ? QStringList { "started" } : QStringList());
        delete owner;
        EXPECT_TRUE(guard.isNull());
        // Once this succeeds, the slow reply has had its chance to arrive, so the event comparison
        // after it is meaningful.
        ASSERT_TRUE(waitForALaterReply(apiUrl(QStringLiteral("slow"))));
        EXPECT_EQ(watcher.events, before);
        EXPECT_FALSE(signalled);
    }
}

// The delegate is deleted mid-flight while the owner lives on. The request must still finish and
// emit finished, and it must not call the deleted delegate.
TEST_F(NetTest, DeadDelegateIsNeverCalled)
{
    FakeServerReply slow = FakeServerReply::json("{}");
    slow.delayMs = 100;
    server.route("GET", QStringLiteral("slow"), slow);
    QObject owner;
    auto* delegate = new RecordingDelegate;
    auto* request = new Request(apiUrl(QStringLiteral("slow")), &owner);
    request->setDelegate(delegate);
    bool finished = false;
    QObject::connect(request, &Request::finished, &owner, [&] { finished = true; });
    queue.add(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->events.contains("started"); }, 5000));
    delete delegate; // a crash or sanitizer report here would mean a dangling call
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
}

// Cancelling after the server has the request records "cancelled" once. Nothing follows when the
// slow reply later arrives.
TEST_F(NetTest, ExplicitCancelReportsCancelledOnly)
{
    FakeServerReply slow = FakeServerReply::json("{}");
    slow.delayMs = 200;
    server.route("GET", QStringLiteral("slow"), slow);
    RecordingDelegate delegate;
    Request* request = get(delegate, QStringLiteral("slow"));
    request->setDelegate(&delegate);
    queue.add(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 5000));
    request->cancel();
    ASSERT_TRUE(waitForALaterReply(apiUrl(QStringLiteral("slow"))));
    EXPECT_EQ(delegate.events, (QStringList { "started", "cancelled" }));
}

// The registry lists queued requests too, in add order. A finished request leaves it, and a
// request cancelled before it starts leaves it at once.
TEST_F(NetTest, InFlightListsTheRequestsNotEndedYet)
{
    FakeServerReply slow = FakeServerReply::json("{}");
    slow.delayMs = 300;
    server.route("GET", QStringLiteral("slow"), slow);
    server.route("GET", QStringLiteral("fast"), FakeServerReply::json("{}"));
    EXPECT_TRUE(RequestsInFlight::all().isEmpty());

    RecordingDelegate slowDelegate;
    Request* slowRequest = get(slowDelegate, QStringLiteral("slow"));
    slowRequest->setDelegate(&slowDelegate);
    RecordingDelegate fastDelegate;
    Request* fastRequest = get(fastDelegate, QStringLiteral("fast"));
    fastRequest->setDelegate(&fastDelegate);
    queue.add(slowRequest);
    queue.add(fastRequest);
    EXPECT_EQ(RequestsInFlight::all(), (QList<Request*> { slowRequest, fastRequest }))
        << "queued counts";
    ASSERT_TRUE(fastDelegate.waitDone());
    EXPECT_EQ(RequestsInFlight::all(), QList<Request*> { slowRequest }) << "the ended one is gone";
    ASSERT_TRUE(slowDelegate.waitDone());
    EXPECT_TRUE(RequestsInFlight::all().isEmpty());

    // A request cancelled before it started does not stay in flight.
    RecordingDelegate cancelled;
    Request* dropped = get(cancelled, QStringLiteral("slow"));
    queue.add(dropped);
    dropped->cancel();
    EXPECT_TRUE(RequestsInFlight::all().isEmpty());
}

// add returns before any callback. The delegate's callbacks run on the main thread, and started
// and finished are each emitted once.
TEST_F(NetTest, CallbacksArriveAfterAddOnTheMainThreadWithSignals)
{
    server.route("GET", QStringLiteral("a"), FakeServerReply::json("{}"));
    RecordingDelegate delegate;
    Request* request = get(delegate, QStringLiteral("a"));
    request->setDelegate(&delegate);
    QSignalSpy started(request, &Request::started);
    QSignalSpy finished(request, &Request::finished);
    queue.add(request);
    EXPECT_TRUE(delegate.events.isEmpty()); // nothing re-enters the caller
    ASSERT_TRUE(delegate.waitDone());
    EXPECT_FALSE(delegate.offMainThread);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
}

// addNow starts the request before it returns: the state is Running and "started" is already
// recorded. The server count of 1 shows the queue does not send the request a second time when its
// queued start comes round.
TEST_F(NetTest, AddNowStartsBeforeReturningAndFinishesOnce)
{
    server.route("POST", QStringLiteral("a"), FakeServerReply::json("{}"));
    RecordingDelegate delegate;
    auto* request = new Request(apiUrl(QStringLiteral("a")), &delegate);
    request->setMethod(HttpMethod::Post);
    request->setDelegate(&delegate);
    QSignalSpy finished(request, &Request::finished);
    queue.addNow(request);
    EXPECT_EQ(request->state(), Request::State::Running);
    EXPECT_EQ(delegate.events, QStringList { "started" });
    ASSERT_TRUE(delegate.waitDone());
    EXPECT_EQ(server.requestCount(), 1) << "the queued start did not send it again";
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(delegate.events, (QStringList { "started", "finished" }));
}

// Needs no fake HTTP server. The invalid and ftp URLs must not prevent the valid one from opening
// a TCP connection to the listener, and only the connection is awaited.
TEST(RequestQueue, PreconnectOpensTheConnectionBeforeAnyRequest)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    RequestQueue queue;
    queue.preconnect(QUrl(QStringLiteral("not a url")));
    queue.preconnect(QUrl(QStringLiteral("ftp://127.0.0.1/")));
    queue.preconnect(QUrl(QStringLiteral("http://127.0.0.1:%1/api/").arg(listener.serverPort())));
    EXPECT_TRUE(listener.waitForNewConnection(5000));
}

// With auto-delete left on, the QPointer turns null within 2 s of the last callback.
TEST_F(NetTest, RequestDeletesItselfAfterItsLastCallback)
{
    server.route("GET", QStringLiteral("a"), FakeServerReply::json("{}"));
    RecordingDelegate delegate;
    QPointer<Request> request = get(delegate, QStringLiteral("a"));
    run(delegate, request);
    EXPECT_TRUE(QTest::qWaitFor([&] { return request.isNull(); }, 2000));
}

// A 302 to a path on the same base URL is followed and its body delivered. The same port under the
// name "localhost" counts as another host and fails with kRedirectRefused. The server count of 1
// after clearing shows that the refused target was never fetched.
TEST_F(NetTest, SameOriginRedirectIsFollowedOtherHostsAreRefused)
{
    server.route("GET", QStringLiteral("moved"),
        FakeServerReply { 302, {}, { { "Location", server.baseUrl().toUtf8() + "target" } } });
    server.route("GET", QStringLiteral("target"), FakeServerReply::json("{\"here\":1}"));
    const QByteArray elsewhere
        = "http://localhost:" + QByteArray::number(server.port()) + "/api/target";
    server.route(
        "GET", QStringLiteral("away"), FakeServerReply { 302, {}, { { "Location", elsewhere } } });

    RecordingDelegate followed;
    run(followed, get(followed, QStringLiteral("moved")));
    EXPECT_EQ(followed.data, QByteArray("{\"here\":1}"));

    server.clearRequests();
    RecordingDelegate refused;
    run(refused, get(refused, QStringLiteral("away")));
    EXPECT_EQ(refused.events.last(), QStringLiteral("failed"));
    EXPECT_EQ(refused.error.code, NetErrorCode::kRedirectRefused);
    EXPECT_EQ(server.requestCount(), 1);
}

// The wildcard route echoes each request's apiPath, so each of the five requests in a row must get
// its own path back.
TEST_F(NetTest, KeepAliveConnectionServesSeveralRequests)
{
    server.route("GET", QStringLiteral("n/*"), [](const FakeServerRequest& request) {
        return FakeServerReply::json(request.apiPath.toUtf8());
    });
    for (int i = 0; i < 5; ++i) {
        RecordingDelegate delegate;
        run(delegate, get(delegate, QStringLiteral("n/%1").arg(i)));
        EXPECT_EQ(delegate.data, QStringLiteral("n/%1").arg(i).toUtf8());
    }
}

// Each Qt reply error must map to its fixed negative code; two different errors share -1005. For a
// 304 status httpStatus drops the body, while a 400 keeps it. A time-out made with network()
// counts as a network failure.
TEST(NetErrorTest, MapsTransportErrorsToStableNegativeCodes)
{
    using E = QNetworkReply::NetworkError;
    const QList<QPair<E, int>> table { { E::ConnectionRefusedError, -1004 },
        { E::RemoteHostClosedError, -1005 }, { E::HostNotFoundError, -1003 },
        { E::TimeoutError, -1001 }, { E::OperationCanceledError, -999 },
        { E::SslHandshakeFailedError, -1200 }, { E::TemporaryNetworkFailureError, -1005 },
        { E::NetworkSessionFailedError, -1009 }, { E::TooManyRedirectsError, -1007 },
        { E::InsecureRedirectError, -1010 }, { E::ProtocolFailure, -1011 },
        { E::UnknownNetworkError, -1 } };
    for (const auto& [error, code] : table)
        EXPECT_EQ(NetError::codeForReplyError(error), code) << int(error);
    EXPECT_EQ(NetError::httpStatus(304, "body").responseData, QByteArray());
    EXPECT_EQ(NetError::httpStatus(400, "body").responseData, QByteArray("body"));
    EXPECT_TRUE(NetError::network(NetErrorCode::kTimedOut).isNetworkFailure());
}

} // namespace
