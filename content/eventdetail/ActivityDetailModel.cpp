/*
 * Runs each full load in two steps, the event request and then the first comment page, on a single
 * request slot; m_step records which reply is awaited so arrived, failed and cancelled can route
 * it. Comment paging goes through MediaDetailCommentList, which tracks the next page, the page
 * asked and the deletions still unanswered. When a "more" load finds a deletion waiting, it sets
 * m_pageHeld, and sendHeldPage resumes it after removeComment or commentRemovalRefused. Comments
 * posted or deleted here edit the list and the event's count directly, then call didChange without
 * a load. syncComments copies the list into the event after each change.
 */
#include "content/eventdetail/ActivityDetailModel.h"

#include "core/app/AppAccount.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/NetError.h"

#include <QPointer>

ActivityDetailModel::ActivityDetailModel(qint64 activityId, QObject* parent)
    : RequestModel(parent)
    , m_activityId(activityId)
    , m_activity(std::make_shared<QXActivity>())
    , m_slot(this,
          { .arrived = [this](const QJsonValue& reply) { arrived(reply); },
              .failed = [this](const QXError& error) { failed(error); },
              .cancelled = [this] { cancelled(); } })
{
    // isActivityLoaded stays false until activityArrived replaces this event with the server's.
    m_activity->setId(activityId);
}

ActivityDetailModel::~ActivityDetailModel() = default;

QXBaseRequestHandler::RequestSpec ActivityDetailModel::activityRequest(qint64 activityId)
{
    QXBaseRequestHandler::RequestSpec spec;
    // For event 42 the path is "events/42.cn.json"; kNoCache makes every load read from the
    // server, whatever policy load() was given.
    spec.path = QStringLiteral("events/%1.cn.json").arg(activityId);
    spec.query.add(AppAccount::account().sessionKey(), AppAccount::account().backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

QXBaseRequestHandler::RequestSpec ActivityDetailModel::commentPageRequest(
    qint64 activityId, int pageNumber)
{
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("events/%1/comments.cn.json").arg(activityId);
    // Page 2 of event 42 asks "events/42/comments.cn.json" with pageNumber 2 and pageSize
    // kPageSize.
    spec.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kPageSize);
    spec.query.add(AppAccount::account().sessionKey(), AppAccount::account().backendToken());
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

QXActivityPtr ActivityDetailModel::activityFromReply(const QJsonValue& reply)
{
    // activityArrived turns the null returned here into a kBadServerResponse failure.
    if (!reply.isObject())
        return nullptr;
    QXActivityPtr activity = QXActivity::objectWithDictionary(reply.toObject());
    if (activity->id() <= 0)
        return nullptr;
    return activity;
}

bool ActivityDetailModel::hasMore() const
{
    // False until the event has arrived, whatever the comment list reports.
    return m_activityLoaded && m_comments.hasMore();
}

void ActivityDetailModel::load(int cachePolicy, bool more)
{
    // Every request sets kNoCache itself.
    Q_UNUSED(cachePolicy);
    // A refresh takes the place of a page held back.
    if (!more)
        dropHeldPage();
    // Any load in progress makes this call do nothing; a held page counts as loading until
    // dropped.
    if (isLoading())
        return;
    // A "more" load asked before the event has loaded falls through to a full load.
    if (more && m_activityLoaded) {
        // The start is reported before the hasMore check, so the no-more case still starts and
        // then finishes at once.
        didStartLoad(true);
        if (!m_comments.hasMore()) {
            didFinishLoad();
            return;
        }
        // The server makes the page once it has answered every deletion sent from here,
        // so the page numbers it and the comments read agree.
        if (m_comments.isDeletionWaiting()) {
            // The load stays started; sendHeldPage or dropHeldPage ends it.
            m_pageHeld = true;
            return;
        }
        sendCommentPage();
        return;
    }
    didStartLoad(false);
    send(activityRequest(m_activityId), Step::Activity);
}

void ActivityDetailModel::sendCommentPage()
{
    // The page asked is kept apart from m_pageNumber so that pageNumber moves only once the page
    // has arrived.
    m_askedPage = int(m_comments.nextPage());
    m_comments.pageAsked(unsigned(m_askedPage));
    send(commentPageRequest(m_activityId, m_askedPage), Step::Comments);
}

void ActivityDetailModel::send(const QXBaseRequestHandler::RequestSpec& spec, Step step)
{
    // The step is set before sending so that any callback from the slot is routed to the right
    // handler.
    m_step = step;
    m_slot.send(spec);
}

void ActivityDetailModel::dropHeldPage()
{
    if (!m_pageHeld)
        return;
    m_pageHeld = false;
    // Ends the loading that the held "more" load started.
    didCancelLoad();
}

void ActivityDetailModel::cancel()
{
    // A held page has no request on the slot, so cancelling only ends its load.
    if (m_pageHeld) {
        dropHeldPage();
        return;
    }
    if (!m_slot.isRunning()) {
        RequestModel::cancel();
        return;
    }
    m_slot.stop();
    // Called directly so the step is cleared and the load ends.
    cancelled();
}

void ActivityDetailModel::cancelled()
{
    // An abandoned comment page is reported to the list as failed.
    if (m_step == Step::Comments)
        m_comments.pageFailed();
    m_step = Step::None;
    // The guard keeps a cancel outside any load from reporting a cancelled load.
    if (isLoading())
        didCancelLoad();
}

void ActivityDetailModel::arrived(const QJsonValue& reply)
{
    // Every step other than Activity is treated as a comment page.
    if (m_step == Step::Activity)
        activityArrived(reply);
    else
        commentsArrived(reply);
}

void ActivityDetailModel::activityArrived(const QJsonValue& reply)
{
    const QXActivityPtr activity = activityFromReply(reply);
    // The previous event and comments stay in place; m_step is still Activity, so the comment list
    // is not told of a failed page.
    if (!activity) {
        failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    m_activity = activity;
    m_activityLoaded = true;
    // The list and page number reset only after a valid event, so a failed refresh keeps what was
    // shown.
    m_comments.clear();
    m_pageNumber = 1;
    syncComments();
    // didChange notifies observers that may destroy the model; the QPointer keeps the comment
    // request from being sent after that.
    const QPointer<ActivityDetailModel> self(this);
    // Shown while its comments travel; the load goes on until they are in.
    didChange();
    if (self)
        sendCommentPage();
}

void ActivityDetailModel::commentsArrived(const QJsonValue& reply)
{
    // failed() sees m_step still at Comments and reports the page to the list as failed.
    if (!m_comments.pageArrived(reply)) {
        failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    // Asked page 3 and it arrived: pageNumber becomes 3.
    m_pageNumber = m_askedPage;
    m_step = Step::None;
    syncComments();
    didFinishLoad();
}

void ActivityDetailModel::failed(const QXError& error)
{
    if (m_step == Step::Comments)
        m_comments.pageFailed();
    m_error = error;
    m_step = Step::None;
    // The error is kept even when no load is in progress.
    if (isLoading())
        didFailLoadWithError({ error.code(), error.subCode(), error.text() });
}

void ActivityDetailModel::syncComments()
{
    m_activity->setComments(m_comments.comments());
}

void ActivityDetailModel::fetchComment(const QXCommentPtr& comment)
{
    if (!comment)
        return;
    // The count rises only when the list really added the comment; a duplicate id leaves it
    // unchanged.
    if (m_comments.commentWasAdded(comment))
        m_activity->setCommentsSize(m_activity->commentsSize() + 1);
    syncComments();
    didChange();
}

void ActivityDetailModel::commentRemovalSent(qint64 commentId)
{
    m_comments.removalSent(commentId);
}

void ActivityDetailModel::removeComment(qint64 commentId)
{
    if (m_comments.commentWasRemoved(commentId) >= 0)
        m_activity->setCommentsSize(std::max(0, m_activity->commentsSize() - 1));
    syncComments();
    // The same guard as in activityArrived, since didChange may destroy the model.
    const QPointer<ActivityDetailModel> self(this);
    didChange();
    if (self)
        sendHeldPage();
}

void ActivityDetailModel::commentRemovalRefused(qint64 commentId)
{
    m_comments.removalRefused(commentId);
    sendHeldPage();
}

void ActivityDetailModel::sendHeldPage()
{
    // With two deletions sent, the page goes only after both have been answered.
    if (!m_pageHeld || m_comments.isDeletionWaiting())
        return;
    m_pageHeld = false;
    // If the comments already reach the count, the held load simply finishes.
    if (m_comments.hasMore())
        sendCommentPage();
    else
        didFinishLoad();
}
