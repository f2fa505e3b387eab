#pragma once

#include "platform/framework/table/ModelError.h"
#include "platform/net/CachePolicy.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>

class RequestModelDelegate;

// What a list loads its rows from, usually by a server request. A load starts with
// load(); exactly one of finish, failure or cancel ends it, and every delegate hears of
// each step. One load runs at a time: load() while loading is ignored.
//
// The base is a model with nothing to fetch: its load finishes at once. Subclasses
// override load() and cancel() and report through the did...() steps, which keep the
// state flags right.
class RequestModel : public QObject
{
    Q_OBJECT

public:
    /// Cache policies for load(): a stored reply may answer, or only the network.
    static constexpr int kCachePolicyDefault = CachePolicy::kMemoryCacheMayAnswer
        | CachePolicy::kDiskCacheMayAnswer | CachePolicy::kNetwork;
    static constexpr int kCachePolicyNetwork = CachePolicy::kNetwork;

    explicit RequestModel(QObject* parent = nullptr);
    ~RequestModel() override;

    /// Adds a delegate (not owned; once only).
    void addDelegate(RequestModelDelegate* delegate);
    void removeDelegate(RequestModelDelegate* delegate);
    [[nodiscard]] const QList<RequestModelDelegate*>& delegates() const { return m_delegates; }

    /// A load has finished at least once and nothing erased it since.
    [[nodiscard]] virtual bool isLoaded() const { return m_loaded; }
    [[nodiscard]] virtual bool isLoading() const { return m_loading; }
    /// The load running is one for the next page.
    [[nodiscard]] virtual bool isLoadingMore() const { return m_loading && m_loadingMore; }
    /// What was loaded should be loaded again before it is shown.
    [[nodiscard]] virtual bool isOutdated() const { return m_outdated; }
    /// More pages exist after the ones loaded.
    [[nodiscard]] virtual bool hasMore() const { return false; }
    /// When the last load finished; invalid before.
    [[nodiscard]] QDateTime loadedTime() const { return m_loadedTime; }
    /// The failure of the last load, when it failed.
    [[nodiscard]] bool hasError() const { return m_hasError; }
    [[nodiscard]] const ModelError& lastError() const { return m_lastError; }

    /// Loads the first page (`more` false) or the next one.
    virtual void load(int cachePolicy, bool more);
    /// Stops the load running, if any; the delegates hear of the cancel.
    virtual void cancel();
    /// Marks what was loaded as out of date; `erase` also forgets that it was loaded.
    virtual void invalidate(bool erase);

protected:
    // The steps of a load. Each updates the state, then tells every delegate.
    void didStartLoad(bool more = false);
    void didFinishLoad();
    void didFailLoadWithError(const ModelError& error);
    void didCancelLoad();
    void didChange();

private:
    void notify(const std::function<void(RequestModelDelegate*)>& call);

    QList<RequestModelDelegate*> m_delegates;
    QDateTime m_loadedTime;
    ModelError m_lastError;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_outdated = false;
    bool m_hasError = false;
};
