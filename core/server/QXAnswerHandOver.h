#pragma once

class QXBaseRequestHandler;
class Request;

// The hand-over of a request whose handler goes while it travels (the screen that asked
// has gone). The handler offers each of its requests as it goes: one taken travels on
// with a new owner, who hears its answer; the others end with the handler. The seam is
// the account reply keeper's, which answers it (QXAccountReplyKeeper), so a handler
// knows of no keeper. Main thread only.
namespace QXAnswerHandOver {

/// Offers `request` of `handler`, which is going: true when it was taken and travels on,
/// false when it ends with the handler.
bool offer(const QXBaseRequestHandler& handler, Request* request);

} // namespace QXAnswerHandOver
