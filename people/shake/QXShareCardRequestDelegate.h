#pragma once

#include "core/server/QXError.h"

#include <QJsonValue>

class QXShareCardRequestHandler;

// Told how a share of the card ended; both operations are optional.
class QXShareCardRequestDelegate
{
public:
    virtual ~QXShareCardRequestDelegate() = default;

    virtual void requestHandlerDidFinishShareCardRequest(
        QXShareCardRequestHandler* handler, const QJsonValue& reply)
    { }
    virtual void requestHandlerDidFailShareCardRequest(
        QXShareCardRequestHandler* handler, const QXError& error)
    { }
};
