#pragma once

#include "core/server/QXBaseRequestHandler.h"
#include "core/server/QXError.h"
#include "platform/framework/table/RequestModel.h"

#include <QJsonValue>
#include <QPointer>
#include <optional>

class Request;

// A model loaded by one server request per page. Subclasses say which request a load
// sends and read its reply; the base runs the request through the shared queue, keeps
// one load in flight (a second load() while one runs is ignored) and reports the steps
// to the delegates. A reply that is not JSON, or that the subclass cannot read, fails
// the load. The model owns its request: when the model dies (its screen closed) the
// request is aborted and its reply never arrives.
class QXUrlRequestModel : public RequestModel
{
    Q_OBJECT

public:
    explicit QXUrlRequestModel(QObject* parent = nullptr);
    ~QXUrlRequestModel() override;

    void load(int cachePolicy, bool more) override;
    void cancel() override;

    /// The failure of the last load as the server reported it.
    [[nodiscard]] const QXError& error() const { return m_error; }
    /// Whether the reply of the last finished load came from the cache.
    [[nodiscard]] bool didUseCachedResponse() const { return m_fromCache; }
    /// Whether a load's request has been sent and its answer has not come.
    [[nodiscard]] bool isRequestInFlight() const { return m_request != nullptr; }

protected:
    /// A change of what the model loads is on its way to the server (a removal): a load
    /// asked meanwhile starts at once, but its request goes only once every change held
    /// has been let go (answered), so the server makes the page after them.
    void holdLoads() { ++m_holds; }
    void letGoLoads();

    /// The request of a first page (`more` false) or of the next one; nullopt when there
    /// is nothing to fetch (the load then finishes at once). `cachePolicy` is the
    /// caller's wish; the returned request's own policy is what is sent.
    [[nodiscard]] virtual std::optional<QXBaseRequestHandler::RequestSpec> requestForLoad(
        int cachePolicy, bool more)
        = 0;
    /// Reads a reply. false: it is unusable, and the load fails.
    [[nodiscard]] virtual bool didReceiveResponse(const QJsonValue& response, bool more) = 0;

private:
    struct WaitingLoad
    {
        int cachePolicy;
        bool more;
    };

    void send(int cachePolicy, bool more, bool started);
    void finished(Request* request, bool more, QXBaseRequestHandler::ReplyUse use);
    void failed(const QXError& error);

    QPointer<Request> m_request;
    QXError m_error;
    std::optional<WaitingLoad> m_waitingLoad;
    int m_holds = 0;
    bool m_fromCache = false;
};
