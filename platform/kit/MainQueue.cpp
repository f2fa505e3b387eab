#include "platform/kit/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

void MainQueue::post(QObject* context, std::function<void()> fn)
{
    Q_ASSERT(fn);
    QObject* receiver = context ? context : QCoreApplication::instance();
    Q_ASSERT(receiver);
    // A queued meta-call is an event posted to the receiver; Qt discards the
    // receiver's pending events when it is destroyed, so a dead context drops the call.
    QMetaObject::invokeMethod(receiver, std::move(fn), Qt::QueuedConnection);
}

void MainQueue::postNextTurn(QObject* context, std::function<void()> fn)
{
    Q_ASSERT(fn);
    // Events posted while the queue runs wait for its next run: queued twice, the call
    // comes after the ones queued now alongside it.
    post(context, [context, fn = std::move(fn)]() mutable { post(context, std::move(fn)); });
}
