#include "content/eventdetail/ActivityDetailModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"

namespace {

void addEventSession(UrlQuery& query)
{
    const AppAccount& account = AppAccount::account();
    query.add(
        account.isAnonymous() ? QStringLiteral("anonymitySession") : QStringLiteral("session"),
        account.backendToken());
}

} // namespace

ActivityDetailModel::ActivityDetailModel(qint64 activityId, QObject* parent)
    : RequestModel(parent)
    , m_activityId(activityId)
    , m_activity(std::make_shared<QXActivity>())
{
    m_activity->setId(activityId);
}

ActivityDetailModel::~ActivityDetailModel()
{
    // Going with the screen: no reply may reach the model any more.
    if (m_request)
        m_request->abandon();
}

QXBaseRequestHandler::RequestSpec ActivityDetailModel::activityRequest(qint64 activityId)
{
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("events/%1.cn.json").arg(activityId);
    addEventSession(spec.query);
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

QXBaseRequestHandler::RequestSpec ActivityDetailModel::commentPageRequest(
    qint64 activityId, int pageNumber)
{
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("events/%1/comments.cn.json").arg(activityId);
    spec.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kPageSize);
    addEventSession(spec.query);
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

QXActivityPtr ActivityDetailModel::activityFromReply(const QJsonValue& reply)
{
    if (!reply.isObject())
        return nullptr;
    QXActivityPtr activity = QXActivity::objectWithDictionary(reply.toObject());
    if (activity->id() <= 0)
        return nullptr;
    return activity;
}

bool ActivityDetailModel::hasMore() const
{
    return m_activityLoaded && m_comments.hasMore();
}

void ActivityDetailModel::load(int cachePolicy, bool more)
{
    Q_UNUSED(cachePolicy);
    if (isLoading())
        return;
    if (more && m_activityLoaded) {
        didStartLoad(true);
        if (!m_comments.hasMore()) {
            didFinishLoad();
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
    m_askedPage = m_comments.nextPage();
    send(commentPageRequest(m_activityId, m_askedPage), Step::Comments);
}

void ActivityDetailModel::send(const QXBaseRequestHandler::RequestSpec& spec, Step step)
{
    stopRequest();
    m_step = step;
    Request* request = QXBaseRequestHandler::createRequest(spec, this);
    m_request = request;
    connect(request, &Request::finished, this, [this, request] { finished(request); });
    connect(request, &Request::failed, this, [this, request](const NetError& error) {
        if (m_request != request)
            return;
        m_request = nullptr;
        failed(QXError(error));
    });
    connect(request, &Request::cancelled, this, [this, request] {
        if (m_request != request)
            return;
        m_request = nullptr;
        m_step = Step::None;
        if (isLoading())
            didCancelLoad();
    });
    RequestQueue::shared().add(request);
}

void ActivityDetailModel::stopRequest()
{
    if (m_request)
        m_request->abandon();
    m_request = nullptr;
}

void ActivityDetailModel::cancel()
{
    if (!m_request) {
        RequestModel::cancel();
        return;
    }
    stopRequest();
    m_step = Step::None;
    if (isLoading())
        didCancelLoad();
}

void ActivityDetailModel::finished(Request* request)
{
    if (m_request != request)
        return;
    m_request = nullptr;
    const std::optional<QJsonValue> reply
        = QXBaseRequestHandler::parseReply(request->responseData(), false);
    if (!reply) {
        failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    if (m_step == Step::Activity)
        activityArrived(*reply);
    else
        commentsArrived(*reply);
}

void ActivityDetailModel::activityArrived(const QJsonValue& reply)
{
    const QXActivityPtr activity = activityFromReply(reply);
    if (!activity) {
        failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    m_activity = activity;
    m_activityLoaded = true;
    m_comments.clear();
    m_pageNumber = 1;
    syncComments();
    const QPointer<ActivityDetailModel> self(this);
    // Shown while its comments travel; the load goes on until they are in.
    didChange();
    if (self)
        sendCommentPage();
}

void ActivityDetailModel::commentsArrived(const QJsonValue& reply)
{
    if (!reply.isObject()) {
        failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    const QJsonObject object = reply.toObject();
    QList<QXCommentPtr> page;
    for (const QJsonObject& entry : QXJson::listItems(object, u"comment"))
        page.append(QXComment::objectWithDictionary(entry));
    m_comments.addPage(m_askedPage, QXJson::count(object), page);
    m_pageNumber = m_askedPage;
    m_step = Step::None;
    syncComments();
    didFinishLoad();
}

void ActivityDetailModel::failed(const QXError& error)
{
    m_error = error;
    m_step = Step::None;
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
    const qint64 before = m_comments.total();
    m_comments.commentWasAdded(comment);
    if (m_comments.total() != before)
        m_activity->setCommentsSize(m_activity->commentsSize() + 1);
    syncComments();
    didChange();
}

void ActivityDetailModel::removeComment(qint64 commentId)
{
    if (m_comments.commentWasRemoved(commentId) >= 0)
        m_activity->setCommentsSize(std::max(0, m_activity->commentsSize() - 1));
    syncComments();
    didChange();
}
