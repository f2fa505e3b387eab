/*
 * Sends the five event operations as POST requests and passes each outcome to the operation
 * delegate. Each public method builds a JSON body and a path under events/<id>/, and sendOperation
 * adds the session token and the request type. When the answer comes back, requestType tells
 * handleResponse and handleError which callback to use. Comment and report failures have their own
 * callbacks, and every other failure shares didFailedOperateObject. With no delegate, outcomes are
 * dropped.
 */
#include "content/events/QXActivityDelegate.h"

#include "core/app/AppAccount.h"
#include "core/model/QXThirdPart.h"
#include "platform/net/NetError.h"
#include "publishing/compose/QXPhotoItem.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>

namespace {

// For id 42 and leaf "share" this gives "events/42/share.cn.json".
QString eventPath(qint64 activityId, const char* leaf)
{
    return QStringLiteral("events/%1/%2.cn.json").arg(activityId).arg(QLatin1String(leaf));
}

} // namespace

QXActivityDelegate::QXActivityDelegate(QXActivityOperationDelegate* delegate, QObject* parent)
    : QXBaseRequestHandler(parent)
{
    m_delegate.reset(delegate);
}

QXActivityDelegate::~QXActivityDelegate() = default;

void QXActivityDelegate::sendOperation(
    int type, qint64 activityId, const QString& path, const QJsonObject& body, ReplyUse reply)
{
    RequestSpec spec;
    spec.path = path;
    // Every operation names the session, a guest's token too.
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken());
    spec.method = HttpMethod::Post;
    spec.body = body;
    // The request type and the event id travel with the request, so that the answer can be matched
    // to its operation.
    spec.requestType = type;
    spec.objectId = activityId;
    // Only the comment asks for ReplyUse::Read; every other operation uses the default, Unread.
    spec.reply = reply;
    send(spec);
}

void QXActivityDelegate::apply(qint64 activityId)
{
    sendOperation(QXActivityRequestTypeApply, activityId, eventPath(activityId, "applicant"), {});
}

void QXActivityDelegate::invite(qint64 activityId, const QList<qint64>& ids)
{
    QJsonArray list;
    // The ids are sent as JSON numbers; for example, {7, 9} gives {"ids":[7,9]}.
    for (qint64 id : ids)
        list.append(QJsonValue(id));
    sendOperation(QXActivityRequestTypeInvite, activityId, eventPath(activityId, "invitation"),
        { { QStringLiteral("ids"), list } });
}

void QXActivityDelegate::share(qint64 activityId, int type)
{
    QString key;
    // Only Sina and Tencent map to a status key, which is sent with the value 1; for example, Sina
    // gives {"connect":{"sinaStatus":1}}.
    if (type == QXThirdPartSina)
        key = QStringLiteral("sinaStatus");
    else if (type == QXThirdPartTencent)
        key = QStringLiteral("tencentStatus");
    if (key.isEmpty()) {
        // No platform to share to: nothing goes out, and the caller hears so as it
        // would hear a refusal, after it has put up its indicator.
        QTimer::singleShot(0, this, [this] {
            setRequestType(QXActivityRequestTypeShare);
            handleError(QXError::withCode(NetErrorCode::kUnsupportedUrl));
        });
        return;
    }
    const QJsonObject connect { { key, 1 } };
    sendOperation(QXActivityRequestTypeShare, activityId, eventPath(activityId, "share"),
        { { QStringLiteral("connect"), connect } });
}

void QXActivityDelegate::comment(
    qint64 activityId, const QString& content, const std::shared_ptr<QXPhotoItem>& photo)
{
    QJsonObject comment;
    // A null content leaves out the "body" key, while an empty but non-null content sends an empty
    // body.
    if (!content.isNull())
        comment.insert(QStringLiteral("body"), content);
    if (photo)
        comment.insert(QStringLiteral("medium"), photo->medium());
    // The reply is the new comment: an empty one is no success.
    sendOperation(QXActivityRequestTypeComment, activityId, eventPath(activityId, "comments"),
        { { QStringLiteral("comment"), comment } }, ReplyUse::Read);
}

void QXActivityDelegate::report(qint64 activityId, const QString& content)
{
    sendOperation(QXActivityRequestTypeReport, activityId, eventPath(activityId, "reviews"),
        { { QStringLiteral("review"),
            QJsonObject { { QStringLiteral("description"), content } } } });
}

void QXActivityDelegate::handleResponse(const QJsonValue& response)
{
    QXActivityOperationDelegate* delegate = m_delegate.get();
    switch (requestType()) {
    case QXActivityRequestTypeApply:
        if (delegate)
            delegate->didFinishApply();
        break;
    case QXActivityRequestTypeComment:
        // A comment answer that is not an object is turned into a failure, so the delegate hears
        // didFailCommentUpdating rather than a success with nothing in it.
        if (!response.isObject()) {
            handleError(QXError::withCode(NetErrorCode::kBadServerResponse));
            return;
        }
        if (delegate)
            delegate->didFinishCommentUpdating(response.toObject());
        break;
    case QXActivityRequestTypeReport:
        if (delegate)
            delegate->didFinishReport();
        break;
    case QXActivityRequestTypeShare:
        if (delegate)
            delegate->didFinishShare();
        break;
    case QXActivityRequestTypeInvite:
        if (delegate)
            delegate->didFinishInvite();
        break;
    default:
        break;
    }
}

void QXActivityDelegate::handleError(const QXError& error)
{
    QXActivityOperationDelegate* delegate = m_delegate.get();
    // With no delegate, the failure is dropped.
    if (!delegate)
        return;
    switch (requestType()) {
    case QXActivityRequestTypeComment:
        delegate->didFailCommentUpdating(error);
        break;
    case QXActivityRequestTypeReport:
        delegate->didFailReportRequest(error);
        break;
    // Apply, invite, share and any unknown type end up here.
    default:
        delegate->didFailedOperateObject(error);
        break;
    }
}
