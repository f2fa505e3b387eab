#pragma once

#include "core/model/QXThirdPart.h"
#include "core/server/QXError.h"

// Told how removing a micro-blog binding ended; both operations are optional.
class QXThirdpartUnbindDelegate
{
public:
    virtual ~QXThirdpartUnbindDelegate() = default;

    /// `thirdpart` is the QXThirdPartType that was unbound.
    virtual void unbindDidFinish(QXThirdPartType thirdpart) { }
    virtual void unbindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) { }
};
