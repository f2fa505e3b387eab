#pragma once

#include "core/server/QXError.h"

#include <QJsonObject>

// Told how an operation on an event ended; every callback is optional. Screens take
// only the ones they care about.
class QXActivityOperationDelegate
{
public:
    virtual ~QXActivityOperationDelegate() = default;

    virtual void didFinishApply() { }
    virtual void didFinishInvite() { }
    virtual void didFinishShare() { }
    /// The new comment in the form QXComment reads; empty when the comment went up
    /// another way (a reply) and the caller has nothing to add but a reload.
    virtual void didFinishCommentUpdating(const QJsonObject& comment) { }
    virtual void didFinishReport() { }
    virtual void didFailCommentUpdating(const QXError& error) { }
    virtual void didFailReportRequest(const QXError& error) { }
    /// A sign-up, invitation or share failed.
    virtual void didFailedOperateObject(const QXError& error) { }
};
