#pragma once

#include "core/server/QXBaseRequestHandler.h"

#include <QPointer>

class QXBaseRequestHandler;
class Request;

// Takes over the requests of a handler that goes while they travel when their
// answer has account bookkeeping (QXAccountBooking): the answer is still booked, and
// nobody is told. Every other request of a dying handler ends with it.
// Main thread only.
class QXAccountReplyKeeper final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    /// Adopts `request` of `handler` when its answer has something to book; false when
    /// it has not (or the keeper itself is going).
    static bool adopt(const QXBaseRequestHandler* handler, Request* request);
    /// The requests kept so far that have not answered yet.
    [[nodiscard]] static int keptCount();
    static void resetForTests();

private:
    explicit QXAccountReplyKeeper(QObject* parent);
    static QXAccountReplyKeeper* keeper();

    static inline QPointer<QXAccountReplyKeeper> s_keeper;
};
