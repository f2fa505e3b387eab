#include "platform/net/RequestQueue.h"

#include "platform/net/Request.h"
#include "platform/net/RequestsInFlight.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QUrl>

namespace {
QPointer<RequestQueue> s_shared;
}

RequestQueue::RequestQueue(QObject* parent)
    : QObject(parent)
{
    // No QNetworkDiskCache and no cookie jar use: see Request::startNetwork().
    m_manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

RequestQueue::~RequestQueue()
{
    // The manager deletes its replies as it goes (the app ending): whoever still waits
    // on one hears nothing more, and lets go of it while it stands.
    for (Request* request : RequestsInFlight::all()) {
        if (request->m_queue == this)
            request->abandon();
    }
}

RequestQueue& RequestQueue::shared()
{
    if (!s_shared) {
        Q_ASSERT_X(QCoreApplication::instance(), "RequestQueue", "needs the application object");
        s_shared = new RequestQueue(QCoreApplication::instance());
    }
    return *s_shared;
}

void RequestQueue::add(Request* request)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "RequestQueue", "main thread only");
    Q_ASSERT(request);
    RequestsInFlight::note(request);
    request->enqueue(this);
}

void RequestQueue::preconnect(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return;
    if (url.scheme() == QLatin1String("https"))
        m_manager.connectToHostEncrypted(url.host(), quint16(url.port(443)));
    else if (url.scheme() == QLatin1String("http"))
        m_manager.connectToHost(url.host(), quint16(url.port(80)));
}

void RequestQueue::addNow(Request* request)
{
    add(request);
    request->begin(); // the queued start then finds it begun and does nothing
}
