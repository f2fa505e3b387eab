/*
 * Sends a feedback to the server and reports how it went. commitFeedBack builds a POST request and
 * shows a loading view tied to this handler. The base handler's send then answers through
 * handleResponse or handleError, and each of them replaces the loading view with an alert. Only a
 * success tells the screen to close.
 */
#include "account/about/FeedbackDelegate.h"

#include "account/about/QXFeedBackViewController.h"
#include "core/app/AppAccount.h"
#include "shell/alert/QXAlertViewManager.h"

FeedbackDelegate::FeedbackDelegate(QXFeedBackViewController* controller)
    : QXBaseRequestHandler(controller)
    , m_controller(controller)
{ }

// Its loading indicator ends with it; the alert telling the result stays.
FeedbackDelegate::~FeedbackDelegate() = default;

void FeedbackDelegate::commitFeedBack(const QString& text, const QXPhotoItemPtr& photo)
{
    // While a request is still travelling the call does nothing, so tapping twice sends one
    // feedback, not two.
    if (hasRequestsInFlight())
        return;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kSendingMessage, this);

    const AppAccount& account = AppAccount::account();
    QJsonObject comment { { QStringLiteral("body"), text } };
    if (photo)
        comment.insert(QStringLiteral("medium"), photo->medium());
    RequestSpec spec;
    spec.path = kPath;
    // The query's key and token are read from the account at send time, so a guest and a member
    // each send their own session.
    spec.query.add(account.sessionKey(), account.backendToken());
    spec.method = HttpMethod::Post;
    spec.body = QJsonObject { { QStringLiteral("comment"), comment } };
    spec.cachePolicy = CachePolicy::kNoCache;
    // The server answers a stored feedback with nothing to read.
    spec.reply = ReplyUse::Unread;
    send(spec);
}

void FeedbackDelegate::handleResponse(const QJsonValue&)
{
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kSentTitle, kSentMessage, this);
    // The screen may be gone before the answer comes; the QPointer then reads null and only the
    // alert is shown.
    if (m_controller)
        m_controller->didFinishWallPosting();
}

void FeedbackDelegate::handleError(const QXError&)
{
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, kFailedMessage, this);
}
