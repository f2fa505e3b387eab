/*
 * Keeps one process-wide list of named registrations and delivers each post synchronously, in list
 * order, to the live observers of that name. Each registration holds a token, a name, a guarded
 * observer pointer and a handler. observe appends a registration, and on an observer's first
 * registration it connects to that observer's destroyed signal so its entries are dropped when it
 * dies. The remove overloads go through removeWhere, which also disconnects the watch of any
 * observer left with no entries. post walks a copy of the list and rechecks each token before
 * calling, so handlers can change registrations during delivery.
 */
#include "platform/kit/Broadcasts.h"

#include "platform/base/SingletonResets.h"

#include <QThread>
#include <algorithm>

Broadcasts& Broadcasts::center()
{
    SingletonResets::addOnce<&Broadcasts::resetForTests>();
    // Allocated on first call and not deleted here; resetForTests empties this same object instead
    // of replacing it.
    static Broadcasts* instance = new Broadcasts;
    return *instance;
}

void Broadcasts::post(const QString& name, const QVariant& object)
{
    center().postImpl(name, object);
}

Broadcasts::Token Broadcasts::observe(const QString& name, QObject* observer, Handler handler)
{
    return center().observeImpl(name, observer, std::move(handler));
}

void Broadcasts::remove(QObject* observer)
{
    center().removeWhere([observer](const Entry& e) { return e.observer == observer; });
}

void Broadcasts::remove(QObject* observer, const QString& name)
{
    center().removeWhere(
        [observer, &name](const Entry& e) { return e.observer == observer && e.name == name; });
}

void Broadcasts::remove(Token token)
{
    center().removeWhere([token](const Entry& e) { return e.token == token; });
}

int Broadcasts::observerCount(const QString& name)
{
    int count = 0;
    for (const Entry& e : center().m_entries) {
        // Counts only entries whose observer is still alive, so the entries of a dead observer
        // that have not been cleaned up yet are not counted.
        if (e.name == name && e.observer)
            ++count;
    }
    return count;
}

void Broadcasts::resetForTests()
{
    Broadcasts& c = center();
    // The destroyed watches are cut before the lists are cleared, so a formerly registered
    // observer that dies later does not run the cleanup lambda.
    for (const auto& connection : std::as_const(c.m_watched))
        disconnect(connection);
    c.m_watched.clear();
    c.m_entries.clear();
}

void Broadcasts::postImpl(const QString& name, const QVariant& object)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Handlers may add or remove registrations, so walk a snapshot and skip
    // entries removed (or whose observer died) in the meantime.
    const QList<Entry> snapshot = m_entries;
    for (const Entry& e : snapshot) {
        // Entries added during this post are not in the snapshot and miss it; entries removed by
        // an earlier handler are still in the snapshot but fail isRegistered.
        if (e.name != name || !e.observer || !isRegistered(e.token))
            continue;
        e.handler(object);
    }
}

Broadcasts::Token Broadcasts::observeImpl(const QString& name, QObject* observer, Handler handler)
{
    Q_ASSERT(observer);
    Q_ASSERT(handler);
    Q_ASSERT(QThread::currentThread() == thread());
    // Tokens start at 1 and only grow, so 0 is never handed out.
    const Token token = m_nextToken++;
    m_entries.append(Entry { token, name, observer, std::move(handler) });
    if (!m_watched.contains(observer)) {
        // QPointer already hides a dead observer; this also frees its entries.
        m_watched.insert(observer, connect(observer, &QObject::destroyed, this, [this, observer] {
            m_watched.remove(observer);
            // Matches both a cleared guard and the raw pointer, so the entries go whether or not
            // the QPointer has been nulled by the time destroyed fires; any other dead observer's
            // entries go too.
            m_entries.removeIf(
                [observer](const Entry& e) { return !e.observer || e.observer == observer; });
        }));
    }
    return token;
}

void Broadcasts::removeWhere(const std::function<bool(const Entry&)>& match)
{
    m_entries.removeIf(match);
    // Walks the watches after the removal and keeps only those whose observer still has at least
    // one entry.
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        QObject* observer = it.key();
        const bool stillUsed = std::any_of(m_entries.cbegin(), m_entries.cend(),
            [observer](const Entry& e) { return e.observer == observer; });
        if (stillUsed) {
            ++it;
        } else {
            disconnect(it.value());
            it = m_watched.erase(it);
        }
    }
}

bool Broadcasts::isRegistered(Token token) const
{
    return std::any_of(
        m_entries.cbegin(), m_entries.cend(), [token](const Entry& e) { return e.token == token; });
}
