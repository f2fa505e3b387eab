#pragma once

#include <QList>

class QObject;
class Request;

// The HTTP requests added to a RequestQueue and not ended yet (queued or running),
// oldest first: what a driven app is still waiting for.
namespace RequestsInFlight {

/// Called by RequestQueue::add().
void note(Request* request);
[[nodiscard]] QList<Request*> all();
/// Those `owner` holds, as their parent or an ancestor of it.
[[nodiscard]] QList<Request*> ownedBy(const QObject* owner);

} // namespace RequestsInFlight
