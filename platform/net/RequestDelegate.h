#pragma once

struct NetError;
class Request;

// Told of a request's progress, always on the main thread. Every operation is
// optional. A delegate is not owned by the request: a QObject delegate is
// watched and never called after its destruction; any other delegate must be the
// request's owner (or live inside it) or clear itself with setDelegate(nullptr).
class RequestDelegate
{
public:
    virtual ~RequestDelegate() = default;

    virtual void requestStarted(Request* request) { }
    // 2xx reply; request->responseData() holds the bytes.
    virtual void requestFinished(Request* request) { }
    virtual void requestFailed(Request* request, const NetError& error) { }
    // Only after an explicit Request::cancel(); an owner's death is silent.
    virtual void requestCancelled(Request* request) { }
};
