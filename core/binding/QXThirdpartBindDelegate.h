#pragma once

#include "core/model/QXThirdPart.h"
#include "core/server/QXError.h"

// Told how a binding of a micro-blog account ended; both operations are optional.
class QXThirdpartBindDelegate
{
public:
    virtual ~QXThirdpartBindDelegate() = default;

    /// The server holds the binding; `thirdpart` is what was recorded in the account.
    virtual void bindDidFinish(const QXThirdPartPtr& thirdpart) { }
    /// The authorization or the server refused; `thirdpart` is the QXThirdPartType.
    virtual void bindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) { }
};
