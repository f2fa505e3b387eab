/*
 * Keeps the load state flags and a two-way link with the delegates. Each step of a load updates
 * the flags, then notify() calls every delegate. The base load() runs start and finish back to
 * back, so delegates hear both before it returns.
 */
#include "platform/framework/table/RequestModel.h"

#include "platform/framework/table/RequestModelDelegate.h"
#include "platform/kit/Clock.h"

#include <QPointer>

RequestModel::RequestModel(QObject* parent)
    : QObject(parent)
{ }

// Takes this model out of each delegate's list, so a delegate that dies later does not call
// removeDelegate on it.
RequestModel::~RequestModel()
{
    for (RequestModelDelegate* delegate : std::as_const(m_delegates))
        delegate->m_models.removeAll(this);
}

void RequestModel::addDelegate(RequestModelDelegate* delegate)
{
    if (!delegate || m_delegates.contains(delegate))
        return;
    m_delegates.append(delegate);
    delegate->m_models.append(this);
}

void RequestModel::removeDelegate(RequestModelDelegate* delegate)
{
    if (!delegate)
        return;
    m_delegates.removeAll(delegate);
    delegate->m_models.removeAll(this);
}

void RequestModel::load(int cachePolicy, bool more)
{
    // A second load while one is running is ignored, not queued.
    if (m_loading)
        return;
    didStartLoad(more);
    didFinishLoad();
}

void RequestModel::cancel()
{
    if (m_loading)
        didCancelLoad();
}

// Without erase, the rows stay loaded and are only marked outdated; the last error is kept either
// way.
void RequestModel::invalidate(bool erase)
{
    m_outdated = true;
    if (erase) {
        m_loaded = false;
        m_loadedTime = QDateTime();
    }
}

void RequestModel::didStartLoad(bool more)
{
    m_loading = true;
    m_loadingMore = more;
    m_hasError = false;
    notify([this](RequestModelDelegate* d) { d->modelDidStartLoad(this); });
}

void RequestModel::didFinishLoad()
{
    m_loading = false;
    m_loadingMore = false;
    m_loaded = true;
    m_outdated = false;
    m_hasError = false;
    m_loadedTime = Clock::now();
    notify([this](RequestModelDelegate* d) { d->modelDidFinishLoad(this); });
}

void RequestModel::didFailLoadWithError(const ModelError& error)
{
    m_loading = false;
    m_loadingMore = false;
    m_hasError = true;
    m_lastError = error;
    notify([this, error](RequestModelDelegate* d) { d->modelDidFailLoadWithError(this, error); });
}

void RequestModel::didCancelLoad()
{
    m_loading = false;
    m_loadingMore = false;
    notify([this](RequestModelDelegate* d) { d->modelDidCancelLoad(this); });
}

void RequestModel::didChange()
{
    notify([this](RequestModelDelegate* d) { d->modelDidChange(this); });
}

void RequestModel::notify(const std::function<void(RequestModelDelegate*)>& call)
{
    // A delegate may close its screen (and so this model) or remove other delegates.
    const QPointer<RequestModel> self(this);
    // Iterates over a copy, so delegates removed during a call do not disturb the loop. The
    // contains() check then skips them, and the QPointer ends the loop if the model itself was
    // deleted.
    const QList<RequestModelDelegate*> delegates = m_delegates;
    for (RequestModelDelegate* delegate : delegates) {
        if (!self)
            return;
        if (m_delegates.contains(delegate))
            call(delegate);
    }
}
