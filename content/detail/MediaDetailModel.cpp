/*
 * Reads a medium and then its comments through one request slot. Its arrived, failed and cancelled
 * callbacks act on m_step, the kind of request in flight. load sends the medium request.
 * mediumArrived stores the medium, reports the load finished and starts a comment load.
 * commentsArrived merges a page into the comment list and may send more pages in the same load, up
 * to four requests. failed and cancelled both release a pending comment page, so the next load
 * asks for it again. Each notification is followed by a QPointer check in case its listeners
 * destroyed the model.
 */
#include "content/detail/MediaDetailModel.h"

#include "core/app/AppAccount.h"
#include "platform/net/CachePolicy.h"
#include "platform/net/NetError.h"

#include <QPointer>

namespace {

// A load of more reads on past pages read again that add nothing, but never without end.
constexpr int kMaxRequestsPerLoad = 4;

} // namespace

MediaDetailModel::MediaDetailModel(qint64 mediaId, QObject* parent)
    : RequestModel(parent)
    , m_mediaId(mediaId)
    , m_slot(this,
          { .arrived = [this](const QJsonValue& reply) { arrived(reply); },
              .failed = [this](const QXError& error) { failed(error); },
              .cancelled = [this] { cancelled(); } })
{ }

MediaDetailModel::~MediaDetailModel() = default;

QXBaseRequestHandler::RequestSpec MediaDetailModel::mediumRequest(qint64 mediaId, int cachePolicy)
{
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("media/%1.cn.json").arg(mediaId);
    // The account's session key and backend token go in as one query pair.
    spec.query.add(AppAccount::account().sessionKey(), AppAccount::account().backendToken());
    spec.cachePolicy = cachePolicy;
    return spec;
}

QXBaseRequestHandler::RequestSpec MediaDetailModel::commentPageRequest(
    qint64 mediaId, int pageNumber)
{
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("media/%1/comments.cn.json").arg(mediaId);
    spec.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), kPageSize);
    spec.query.add(AppAccount::account().sessionKey(), AppAccount::account().backendToken());
    // Comment pages skip the cache and go to the network.
    spec.cachePolicy = CachePolicy::kNetwork;
    return spec;
}

QXMediaPtr MediaDetailModel::mediumFromReply(const QJsonValue& reply)
{
    if (!reply.isObject())
        return nullptr;
    QXMediaPtr medium = QXMedia::objectWithDictionary(reply.toObject());
    // A medium without a creator, or with a creator id of 0 or less, yields null, and
    // mediumArrived then fails the load.
    if (!medium->creator() || medium->creator()->id() <= 0)
        return nullptr;
    return medium;
}

bool MediaDetailModel::hasMore() const
{
    // There is nothing more before the medium is in, or while its first comment page is still
    // pending.
    return m_media && !m_waitingForComments && m_comments.hasMore();
}

void MediaDetailModel::load(int cachePolicy, bool more)
{
    // One load runs at a time; a call during a load is dropped.
    if (isLoading())
        return;
    // A load of more with no medium yet falls through to a full load.
    if (more && m_media) {
        loadComments(true);
        return;
    }
    didStartLoad(false);
    send(mediumRequest(m_mediaId, cachePolicy), Step::Medium);
}

void MediaDetailModel::loadComments(bool more)
{
    if (isLoading())
        return;
    didStartLoad(true);
    // The load is started and then finished at once, so listeners still see a complete load of
    // more that found nothing.
    if (more && !m_comments.hasMore()) {
        didFinishLoad();
        return;
    }
    // The counter resets for each load and counts every page request, repeat reads included.
    m_loadRequests = 0;
    sendCommentPage();
}

void MediaDetailModel::sendCommentPage()
{
    m_askedPage = int(m_comments.nextPage());
    // The page is marked as asked before sending; pageArrived or pageFailed later settles it.
    m_comments.pageAsked(unsigned(m_askedPage));
    ++m_loadRequests;
    send(commentPageRequest(m_mediaId, m_askedPage), Step::Comments);
}

void MediaDetailModel::send(const QXBaseRequestHandler::RequestSpec& spec, Step step)
{
    m_step = step;
    m_slot.send(spec);
}

void MediaDetailModel::cancel()
{
    // With no request running, the base class handles the cancel.
    if (!m_slot.isRunning()) {
        RequestModel::cancel();
        return;
    }
    m_slot.stop();
    cancelled();
}

void MediaDetailModel::cancelled()
{
    if (m_step == Step::Comments)
        m_comments.pageFailed();
    // Whether the first page was pending is read before the flag is cleared, because the didChange
    // below depends on it.
    const bool firstPage = m_waitingForComments;
    m_step = Step::None;
    m_waitingForComments = false;
    const QPointer<MediaDetailModel> self(this);
    if (isLoading())
        didCancelLoad();
    // No loading row may stay for comments nobody fetches.
    if (self && firstPage)
        didChange();
}

void MediaDetailModel::arrived(const QJsonValue& reply)
{
    if (m_step == Step::Medium)
        mediumArrived(reply);
    else
        commentsArrived(reply);
}

void MediaDetailModel::mediumArrived(const QJsonValue& reply)
{
    const QXMediaPtr medium = mediumFromReply(reply);
    if (!medium) {
        failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    m_step = Step::None;
    m_media = medium;
    // A refresh clears the comments and starts again at page 1.
    m_comments.clear();
    m_pageNumber = 1;
    m_waitingForComments = true;
    const QPointer<MediaDetailModel> self(this);
    // Shown with a loading row while the comments travel.
    didFinishLoad();
    // Comments load only if no listener started another load or cleared the waiting flag during
    // didFinishLoad.
    if (self && !isLoading() && m_waitingForComments)
        loadComments(false);
}

void MediaDetailModel::commentsArrived(const QJsonValue& reply)
{
    const qsizetype before = m_comments.size();
    if (!m_comments.pageArrived(reply)) {
        failed(QXError::withCode(NetErrorCode::kBadServerResponse));
        return;
    }
    m_pageNumber = m_askedPage;
    m_waitingForComments = false;
    // When page 2 is read again after deletions and adds 0, a load with more pages and fewer than
    // 4 requests sends page 3 in the same load.
    if (shouldReadOn(m_comments.size() - before)) {
        sendCommentPage();
        return;
    }
    m_step = Step::None;
    didFinishLoad();
}

bool MediaDetailModel::shouldReadOn(qsizetype added) const
{
    if (m_loadRequests >= kMaxRequestsPerLoad || !m_comments.hasMore())
        return false;
    // One page a load; a page read again after deletions may hold only comments read,
    // and a tap on "more" should bring some.
    return added <= 0;
}

void MediaDetailModel::failed(const QXError& error)
{
    if (m_step == Step::Comments)
        m_comments.pageFailed();
    m_error = error;
    const bool firstPage = m_waitingForComments;
    m_step = Step::None;
    m_waitingForComments = false;
    const QPointer<MediaDetailModel> self(this);
    // No loading row may stay after its page failed.
    if (firstPage)
        didChange();
    if (self)
        didFailLoadWithError({ error.code(), error.subCode(), error.text() });
}

void MediaDetailModel::commentWasAdded(const QXCommentPtr& comment)
{
    m_comments.commentWasAdded(comment);
}

qsizetype MediaDetailModel::commentWasRemoved(qint64 commentId)
{
    return m_comments.commentWasRemoved(commentId);
}
