#pragma once

#include <QList>

class Request;

// The HTTP requests added to a RequestQueue and not ended yet (queued or running),
// oldest first: what a driven app is still waiting for.
namespace RequestsInFlight {

/// Called by RequestQueue::add().
void note(Request* request);
[[nodiscard]] QList<Request*> all();

} // namespace RequestsInFlight
