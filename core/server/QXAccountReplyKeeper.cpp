#include "core/server/QXAccountReplyKeeper.h"

#include "core/server/QXAccountBooking.h"
#include "platform/base/SingletonResets.h"
#include "platform/net/Request.h"

#include <QCoreApplication>

QXAccountReplyKeeper::QXAccountReplyKeeper(QObject* parent)
    : QXBaseRequestHandler(parent)
{ }

QXAccountReplyKeeper* QXAccountReplyKeeper::keeper()
{
    SingletonResets::addOnce<&QXAccountReplyKeeper::resetForTests>();
    // It goes with the application; its requests end with it.
    if (!s_keeper)
        s_keeper = new QXAccountReplyKeeper(QCoreApplication::instance());
    return s_keeper;
}

// The keeper's side of the seam: every handler that goes offers its requests here.
bool QXAnswerHandOver::offer(const QXBaseRequestHandler& handler, Request* request)
{
    if (!request->isInFlight() || QXAccountBooking::of(request).isEmpty())
        return false;
    // The keeper's own requests end with it.
    if (&handler == QXAccountReplyKeeper::s_keeper.data())
        return false;
    QXAccountReplyKeeper* kept = QXAccountReplyKeeper::keeper();
    request->setParent(kept);
    request->setDelegate(kept);
    return true;
}

int QXAccountReplyKeeper::keptCount()
{
    if (!s_keeper)
        return 0;
    int count = 0;
    for (const Request* request : s_keeper->findChildren<Request*>(Qt::FindDirectChildrenOnly))
        count += request->isInFlight() ? 1 : 0;
    return count;
}

void QXAccountReplyKeeper::resetForTests()
{
    delete s_keeper.data();
}
