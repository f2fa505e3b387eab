/*
 * Tracks requests added to a queue in a static list of QPointers, so deleted ones read as null.
 * note() prunes dead or ended entries before appending. all() filters again, since entries end
 * between notes, and ownedBy() walks each live request's parent chain.
 */
#include "platform/net/RequestsInFlight.h"

#include "platform/net/Request.h"

#include <QPointer>

namespace {

// Main thread only, as the queues; ended ones go at the next note.
QList<QPointer<Request>>& added()
{
    static QList<QPointer<Request>> requests;
    return requests;
}

} // namespace

void RequestsInFlight::note(Request* request)
{
    added().removeIf([](const QPointer<Request>& r) { return !r || !r->isInFlight(); });
    added().append(request);
}

QList<Request*> RequestsInFlight::all()
{
    QList<Request*> found;
    for (const QPointer<Request>& r : std::as_const(added())) {
        if (r && r->isInFlight())
            found.append(r);
    }
    return found;
}

QList<Request*> RequestsInFlight::ownedBy(const QObject* owner)
{
    QList<Request*> found;
    if (!owner)
        return found;
    for (Request* request : all()) {
        // The walk starts at the request's parent, so a request never counts as its own owner.
        for (const QObject* holder = request->parent(); holder; holder = holder->parent()) {
            if (holder == owner) {
                found.append(request);
                break;
            }
        }
    }
    return found;
}
