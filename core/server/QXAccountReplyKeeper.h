#pragma once

#include "core/server/QXAnswerHandOver.h"
#include "core/server/QXBaseRequestHandler.h"

#include <QPointer>

class Request;

// Answers the hand-over of a handler that goes while its requests travel
// (QXAnswerHandOver): it takes over a request whose answer has account bookkeeping
// (QXAccountBooking), and the answer is still booked with nobody told. Every other
// request of a dying handler ends with it, as do the keeper's own when it goes.
// Main thread only.
class QXAccountReplyKeeper final : public QXBaseRequestHandler
{
    Q_OBJECT

public:
    /// The requests kept so far that have not answered yet.
    [[nodiscard]] static int keptCount();
    static void resetForTests();

private:
    friend bool QXAnswerHandOver::offer(const QXBaseRequestHandler& handler, Request* request);

    explicit QXAccountReplyKeeper(QObject* parent);
    static QXAccountReplyKeeper* keeper();

    static inline QPointer<QXAccountReplyKeeper> s_keeper;
};
