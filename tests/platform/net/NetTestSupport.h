/*
 * Shared helpers for network tests. RecordingDelegate logs each callback a Request makes and keeps
 * its outcome, and NetTest gives every test its own listening FakeServer and RequestQueue. run()
 * attaches the delegate, queues the request and spins the event loop until a finished, failed or
 * cancelled event arrives.
 */
#pragma once

#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "platform/net/RequestDelegate.h"
#include "platform/net/RequestQueue.h"
#include "tools/fakeserver/FakeServer.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

// Records what a request tells its delegate.
class RecordingDelegate : public QObject, public RequestDelegate
{
public:
    // Callback names in arrival order; a request that reports more than once shows up as repeats.
    QStringList events;
    NetError error;
    QByteArray data;
    int status = 0;
    bool fromCache = false;
    // Stays true once any callback has run off the application's main thread.
    bool offMainThread = false;

    void requestStarted(Request*) override { note(QStringLiteral("started")); }
    void requestFinished(Request* request) override
    {
        note(QStringLiteral("finished"));
        data = request->responseData();
        status = request->responseStatusCode();
        fromCache = request->didUseCachedResponse();
    }
    void requestFailed(Request* request, const NetError& failure) override
    {
        note(QStringLiteral("failed"));
        error = failure;
        status = request->responseStatusCode();
    }
    void requestCancelled(Request*) override { note(QStringLiteral("cancelled")); }

    [[nodiscard]] bool done() const
    {
        return events.contains(QStringLiteral("finished"))
            || events.contains(QStringLiteral("failed"))
            || events.contains(QStringLiteral("cancelled"));
    }
    // Spins the event loop for at most ms milliseconds; false means no outcome arrived in time.
    [[nodiscard]] bool waitDone(int ms = 5000)
    {
        return QTest::qWaitFor([this] { return done(); }, ms);
    }

private:
    void note(const QString& event)
    {
        offMainThread = offMainThread || QThread::currentThread() != qApp->thread();
        events << event;
    }
};

// A fake server and a private queue per test.
class NetTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    [[nodiscard]] QUrl apiUrl(const QString& pathAndQuery) const
    {
        return QUrl(server.baseUrl() + pathAndQuery);
    }

    // Sends and waits for the outcome; the delegate owns the request.
    void run(RecordingDelegate& delegate, Request* request)
    {
        request->setDelegate(&delegate);
        queue.add(request);
        // Because this ASSERT sits in a helper, a failure only returns from run; the calling test
        // goes on unless it checks HasFatalFailure.
        ASSERT_TRUE(delegate.waitDone())
            << "no outcome for " << qPrintable(request->url().toString());
    }

    Request* get(RecordingDelegate& owner, const QString& path, int cachePolicy = 8)
    {
        // The request is parented to owner, which deletes it; the policy value is passed through
        // unchanged.
        auto* request = new Request(apiUrl(path), &owner);
        request->setCachePolicy(cachePolicy);
        return request;
    }

    FakeServer server;
    RequestQueue queue;
};
