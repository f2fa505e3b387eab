/*
 * Shows one event over an ActivityDetailDataSource whose model is an ActivityDetailModel. It turns
 * the model's callbacks into navigation-bar and toolbar updates and into comment-count broadcasts.
 * Comment-row actions push composers, or go through CommentDeletion, whose sent, finished and
 * failed callbacks forward to the model so that a held comment page waits for the deletion
 * answers. Applying and sharing run through QXActivityDelegate behind a loading view, which the
 * delegate's finish and failure callbacks dismiss. A refresh drops any held page before reloading,
 * and a count changed elsewhere marks the screen to refresh when it next appears.
 */
#include "content/eventdetail/ActivityDetailViewController.h"

#include "account/authent/QXMailAuthentViewController.h"
#include "content/actions/CommentDeletion.h"
#include "content/actions/MicroBlogShareFlow.h"
#include "content/detail/SendMessageViewController.h"
#include "content/eventdetail/ActivityDetailDataSource.h"
#include "content/eventdetail/ActivityDetailModel.h"
#include "content/events/ActivityCommentViewController.h"
#include "content/events/ActivityInviteFriendsViewController.h"
#include "content/events/ActivityReportViewController.h"
#include "content/events/QXActivityDelegate.h"
#include "content/rows/QXCommentCountFollower.h"
#include "core/app/AppAccount.h"
#include "core/app/OwnUser.h"
#include "core/app/QXBroadcasts.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/addfriends/AddFriendFlow.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/QXToolBar.h"
#include "shell/widgets/QXPhotoPreviewBrowser.h"

namespace {

// The shared alert manager behind every prompt and loading view on this screen.
QXAlertViewManager* alerts()
{
    return QXAlertViewManager::sharedAlertViewManager();
}

} // namespace

ActivityDetailViewController::ActivityDetailViewController(qint64 activityId, QWidget* parent)
    : QXTableViewController(parent)
    , m_activityId(activityId)
{
    setTitle(kTitle);
    // Each callback looks the model up at call time and does nothing when there is none.
    m_commentDeletion = new CommentDeletion(this, kDeleteQuestion,
        { .sent =
                [this](qint64 commentId) {
                    if (ActivityDetailModel* detail = activityModel())
                        detail->commentRemovalSent(commentId);
                },
            .finished =
                [this](qint64 commentId) {
                    if (ActivityDetailModel* detail = activityModel())
                        detail->removeComment(commentId);
                },
            .failed =
                [this](qint64 commentId, const QXError&) {
                    // The failure is shown, then the model keeps the row and may send a page held
                    // for this deletion.
                    alerts()->dismissWithFailedTitle(kFailedTitle, kDeleteFailedMessage, this);
                    if (ActivityDetailModel* detail = activityModel())
                        detail->commentRemovalRefused(commentId);
                } });
    // Another detail of this event changed its count: reload when the member is back here.
    QXCommentCountFollower::watch(
        this, activityId, int(QXEntity::Kind::Activity), [this] { return shownCommentCount(); },
        [this] { m_needRefresh = true; });
}

std::unique_ptr<ActivityDetailViewController> ActivityDetailViewController::initWithActivityId(
    qint64 activityId)
{
    // Builds the screen with no parent.
    return std::make_unique<ActivityDetailViewController>(activityId);
}

ActivityDetailViewController::~ActivityDetailViewController()
{
    // The rows may outlive the screen by a turn of the event loop: they ask nobody.
    if (ActivityDetailDataSource* source = activityDataSource())
        source->setScreen(nullptr);
}

ActivityDetailDataSource* ActivityDetailViewController::activityDataSource() const
{
    // Null when no data source is set or it is of another type; callers check.
    return qobject_cast<ActivityDetailDataSource*>(dataSource());
}

ActivityDetailModel* ActivityDetailViewController::activityModel()
{
    return qobject_cast<ActivityDetailModel*>(model());
}

QXActivityPtr ActivityDetailViewController::activity()
{
    ActivityDetailModel* detail = activityModel();
    // Without a model a new empty event comes back, so callers can dereference it, but changes
    // made to it go nowhere.
    return detail ? detail->activity() : std::make_shared<QXActivity>();
}

void ActivityDetailViewController::createModel()
{
    auto* source = new ActivityDetailDataSource(m_activityId);
    // The screen is set before setDataSource, so it is in place from the moment the source is
    // installed.
    source->setScreen(this);
    setDataSource(source);
}

TableViewDelegate* ActivityDetailViewController::createDelegate()
{
    // Gives the list pull-to-refresh.
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void ActivityDetailViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    // The operation delegate reports back through this screen's QXActivityOperationDelegate
    // methods.
    m_activityDelegate = new QXActivityDelegate(this, this);
    // Leaving the authorization is the member's choice; anything else is said.
    m_shareFlow = new MicroBlogShareFlow(this,
        [this](QXThirdPartType type) {
            // The loading view is dismissed by didFinishShare or didFailedOperateObject.
            alerts()->showLoadingView(kWorkingText, this);
            m_activityDelegate->share(m_activityId, type);
        },
        { .bindFailedMessage = kBindFailedMessage, .quietWhenLeft = true });
    // The bar starts without "邀请"; didFinishLoadData or didFinishApply adds it.
    updateToolbarWithInvite(false);
}

void ActivityDetailViewController::viewDidAppear(bool animated)
{
    QXTableViewController::viewDidAppear(animated);
    if (m_needRefresh) {
        // The flag is cleared first, so one change elsewhere causes one refresh.
        m_needRefresh = false;
        refresh();
    }
}

QRect ActivityDetailViewController::listArea() const
{
    // The list stops above the toolbar: a 600-pixel-high screen leaves a 556-pixel list.
    return rect().adjusted(0, 0, 0, -kToolbarHeight);
}

void ActivityDetailViewController::resizeEvent(QResizeEvent* event)
{
    QXTableViewController::resizeEvent(event);
    if (m_toolbar) {
        // Keeps the bar on the bottom edge and above the list after every resize.
        m_toolbar->setGeometry(0, height() - kToolbarHeight, width(), kToolbarHeight);
        m_toolbar->raise();
    }
}

void ActivityDetailViewController::modelDidFailLoadWithError(
    RequestModel* model, const ModelError& error)
{
    QXTableViewController::modelDidFailLoadWithError(model, error);
    // Only the first 404 raises the deleted-event alert; every other failure gets the base
    // handling alone.
    if (error.code != 404 || m_goneShown)
        return;
    m_goneShown = true;
    alerts()->createAlertViewWithTitle(
        kConfirmTitle, kDeletedMessage, QStringLiteral("确定"),
        [this](bool) {
            // Confirming pops this screen, if it is on a navigation stack.
            if (NavigationStack* stack = navigationStack())
                stack->pop(true);
        },
        this);
    alerts()->show();
}

void ActivityDetailViewController::modelDidFinishLoad(RequestModel* model)
{
    QXTableViewController::modelDidFinishLoad(model);
    // The load ended with its comments in, so the count can go out.
    postCommentCount();
}

void ActivityDetailViewController::modelDidChange(RequestModel* model)
{
    // A comment written or deleted here moves the count without a load.
    QXTableViewController::modelDidChange(model);
    postCommentCount();
}

int ActivityDetailViewController::shownCommentCount()
{
    const ActivityDetailModel* detail = activityModel();
    // Returns -1 before the event arrives and while any load runs, for example during a refresh,
    // so a partial count is never posted.
    return detail && detail->isActivityLoaded() && !detail->isLoading() ? detail->maxCommentCount()
                                                                        : -1;
}

void ActivityDetailViewController::postCommentCount()
{
    // Only a count whose comments are in is the one the lists should show.
    const int count = shownCommentCount();
    // A negative count means not ready and is not broadcast.
    if (count >= 0)
        QXBroadcasts::kCommentCountChange.post(
            { m_activityId, int(QXEntity::Kind::Activity), count });
}

// Tool bar

void ActivityDetailViewController::updateToolbarWithInvite(bool invite)
{
    // Built on first use with the size at that moment; resizeEvent keeps its geometry afterwards.
    if (!m_toolbar) {
        m_toolbar
            = new QXToolBar(QRect(0, height() - kToolbarHeight, width(), kToolbarHeight), this);
        m_toolbar->setStyleName(QStringLiteral("toolsBar"));
        m_toolbar->setButtonStyle(QStringLiteral("toolbarButtonForState:"));
    }
    // No rebuild when the invite state is unchanged and buttons exist; the empty check lets the
    // first call, with false, still build them.
    if (m_hasInvite == invite && !m_toolbar->buttons().isEmpty())
        return;
    m_hasInvite = invite;
    m_toolbar->removeButtons();
    m_toolbar->addButton(kShareTitle, this, &ActivityDetailViewController::onShareItemTap);
    // Left to right: 分享, then 邀请 only with invite, then 评论 and 举报.
    if (invite)
        m_toolbar->addButton(kInviteTitle, this, &ActivityDetailViewController::onInviteItemTap);
    m_toolbar->addButton(kCommentTitle, this, &ActivityDetailViewController::onCommentItemTap);
    m_toolbar->addButton(kReportTitle, this, &ActivityDetailViewController::onReportItemTap);
    m_toolbar->layoutButtons();
    m_toolbar->show();
    m_toolbar->raise();
}

QStringList ActivityDetailViewController::toolbarTitles() const
{
    QStringList titles;
    if (m_toolbar) {
        for (StyledButton* button : m_toolbar->buttons())
            titles << button->title();
    }
    return titles;
}

bool ActivityDetailViewController::hasSignUpButton() const
{
    // Only a QXBarButtonItem of the sign-up kind counts as "报名".
    const auto* item = qobject_cast<QXBarButtonItem*>(rightBarItem());
    return item && item->kind() == QXBarButtonKindSignUp;
}

bool ActivityDetailViewController::maySignUp(const QXActivity& activity) const
{
    const AppAccount& account = AppAccount::account();
    // A guest who came by a link has nothing to sign up with.
    if (account.isAnonymous() || account.id() <= 0)
        return false;
    // Needs activityRelation 1, an event that has not ended, and a member who is neither signed up
    // nor among its applicants.
    return activity.activityRelation() == 1 && activity.activityStatus() != QXActivityEnded
        && !activity.isSignUp() && !activity.isApplyUser(account.id());
}

bool ActivityDetailViewController::mayInvite(const QXActivity& activity)
{
    if (activity.activityStatus() == QXActivityEnded || AppAccount::account().isAnonymous())
        return false;
    // Refused for an ended event or a guest; otherwise allowed for relation 0, or once the member
    // has signed up or applied.
    return activity.activityRelation() == 0 || activity.isSignUp()
        || activity.isApplyUser(AppAccount::account().id());
}

void ActivityDetailViewController::didFinishLoadData(const QXActivityPtr& activity)
{
    if (!activity)
        return;
    // "报名" is added only when absent, so repeated rebuilds do not replace the item.
    if (maySignUp(*activity)) {
        if (!hasSignUpButton()) {
            setRightBarItem(new QXBarButtonItem(
                QXBarButtonKindSignUp, this, &ActivityDetailViewController::signUpActivity));
        }
    } else if (rightBarItem()) {
        // Any right item is removed once signing up is no longer allowed.
        setRightBarItem(nullptr);
    }
    // Once there, "邀请" stays: a rebuild only adds it.
    if (mayInvite(*activity))
        updateToolbarWithInvite(true);
}

// Actions

void ActivityDetailViewController::onCommentItemTap()
{
    std::unique_ptr<ActivityCommentViewController> composer(
        ActivityCommentViewController::initWithActivityId(m_activityId));
    // This screen gets the comment result through didFinishCommentUpdating.
    composer->setDelegate(this);
    pushOnStack(std::move(composer));
}

void ActivityDetailViewController::onInviteItemTap()
{
    pushOnStack(std::make_unique<ActivityInviteFriendsViewController>(activity(), this));
}

void ActivityDetailViewController::onShareItemTap()
{
    const QPointer<ActivityDetailViewController> self(this);
    // choose builds one action per sheet index; each holds a QPointer, so a tap after the screen
    // is gone does nothing.
    const auto choose = [self](int index) {
        return [self, index] {
            if (self)
                self->actionSheetClickedButtonAtIndex(index);
        };
    };
    auto* sheet = new ActionSheet(this, QString(),
        { { kSinaShare, choose(0) }, { kTencentShare, choose(1) }, { kTextShare, choose(2) } },
        kCancel);
    sheet->showInView(this);
}

void ActivityDetailViewController::onReportItemTap()
{
    // Reporting one's own event is refused with a notice.
    if (isOwnMediaDetail()) {
        alerts()->showAlertView(kOwnReportMessage);
        return;
    }
    std::unique_ptr<ActivityReportViewController> composer(
        ActivityReportViewController::initWithActivityId(m_activityId));
    composer->setDelegate(this);
    pushOnStack(std::move(composer));
}

void ActivityDetailViewController::signUpActivity()
{
    const AppAccount& account = AppAccount::account();
    // A member with neither primary nor advanced authentication is offered the mail authentication
    // screen instead.
    if (!account.isPrimaryAuthenticate() && !account.isAdvanceAuthenticate()) {
        const QPointer<ActivityDetailViewController> self(this);
        alerts()->createAlertViewWithTitle(
            kAuthentTitle, kAuthentMessage, QStringLiteral("确定"), kCancel,
            [self](bool confirmed) {
                // Only a confirmation, while the screen still exists, opens authentication.
                if (self && confirmed)
                    self->pushOnStack(std::make_unique<QXMailAuthentViewController>());
            },
            this);
        alerts()->show();
        return;
    }
    // didFinishApply or didFailedOperateObject dismisses the loading view.
    alerts()->showLoadingView(kWorkingText, this);
    m_activityDelegate->apply(m_activityId);
}

void ActivityDetailViewController::actionSheetClickedButtonAtIndex(int index)
{
    switch (index) {
    case 0:
        m_shareFlow->shareTo(QXThirdPartSina);
        break;
    case 1:
        m_shareFlow->shareTo(QXThirdPartTencent);
        break;
    case 2:
        shareByText();
        break;
    default:
        break;
    }
}

QString ActivityDetailViewController::shareMessage(const QXActivity& activity)
{
    // A missing date or place leaves its part out rather than showing a placeholder.
    QStringList parts;
    const QString span
        = QXUtilities::formaterDayintervalStringFrom(activity.startTime(), activity.finishedTime());
    if (!span.isEmpty())
        parts << span;
    const QString remark = activity.location() ? activity.location()->remark() : QString();
    if (!remark.isEmpty())
        parts << remark;
    // With body "x", a place remark "y" and no date span, the result is "来自duv活动分享:x（y）", then "\n
    // 下载duv：" and the link.
    QString text = QStringLiteral("来自duv活动分享:") + activity.body();
    if (!parts.isEmpty())
        text += QStringLiteral("（") + parts.join(QStringLiteral("、")) + QStringLiteral("）");
    return text + QStringLiteral("\n 下载duv：") + SendMessageViewController::kDownloadLink;
}

void ActivityDetailViewController::shareByText()
{
    SendMessageViewController::presentWithMessage(this, shareMessage(*activity()));
}

// Event operations

void ActivityDetailViewController::didFinishApply()
{
    // The loading view is replaced by a success notice, and "报名" goes away.
    alerts()->dismissWithFailedTitle(kSucceededTitle, kAppliedMessage, this);
    if (rightBarItem())
        setRightBarItem(nullptr);
    AppAccount& account = AppAccount::account();
    const QString id = QString::number(m_activityId);
    // The event id is stored as text and appended only once.
    if (!account.applyEventsId().contains(id)) {
        QStringList ids = account.applyEventsId();
        ids.append(id);
        account.setApplyEventsId(ids);
    }
    const QXActivityPtr event = activity();
    // The member is added to the participants locally, with only id, avatar and gender, so the
    // rows can show them without a reload.
    if (!event->isApplyUser(account.id())) {
        auto me = std::make_shared<QXUser>();
        me->setId(account.id());
        me->setAvatar(account.avatar());
        me->setGender(account.gender());
        QList<QXUserPtr> people = event->participators();
        people.append(me);
        event->setParticipators(people);
    }
    if (ActivityDetailModel* detail = activityModel())
        detail->activityDidChange();
    // Joining allows inviting, so "邀请" appears at once.
    updateToolbarWithInvite(true);
}

void ActivityDetailViewController::didFinishShare()
{
    alerts()->dismissWithFailedTitle(kSucceededTitle, kSharedMessage, this);
}

void ActivityDetailViewController::didFailedOperateObject(const QXError&)
{
    alerts()->dismissWithFailedTitle(kFailedTitle, kOperationFailedMessage, this);
}

void ActivityDetailViewController::didFinishCommentUpdating(const QJsonObject& comment)
{
    // A comment the list cannot hold (no id) is read back from the server with the rest.
    ActivityDetailModel* detail = activityModel();
    // An empty object yields no comment, which leads to a refresh.
    const QXCommentPtr posted
        = comment.isEmpty() ? nullptr : QXComment::objectWithDictionary(comment);
    // Only a comment with a positive id goes into the list locally.
    if (detail && posted && posted->id() > 0) {
        detail->fetchComment(posted);
        return;
    }
    refresh();
}

void ActivityDetailViewController::refresh()
{
    // A page held back for a deletion would keep the list loading and the refresh out.
    if (ActivityDetailModel* detail = activityModel())
        detail->dropHeldPage();
    reload();
}

// Comment rows

bool ActivityDetailViewController::isOwnMediaDetail() const
{
    const ActivityDetailDataSource* source = activityDataSource();
    const ActivityDetailModel* detail = source ? source->activityModel() : nullptr;
    // False without a model or when the event's creator is not the member.
    return detail && isOwnUser(detail->activity()->creator());
}

void ActivityDetailViewController::chatUserId(qint64 userId)
{
    AppMap::map()->openUrl(QXRoutes::chat(userId));
}

void ActivityDetailViewController::addUserId(qint64 userId)
{
    // Created on first use and reused for later requests.
    if (!m_userRelationDelegate)
        m_userRelationDelegate = new QXUserRequestHandler(this, this);
    alerts()->showLoadingView(kWorkingText, this);
    // The loading view ends in requestHandlerDidFinishUserRequest or
    // requestHandlerDidFailUserRequest.
    m_userRelationDelegate->addFriend(userId);
}

void ActivityDetailViewController::requestHandlerDidFinishUserRequest(QXUserRequestHandler*, qint64)
{
    alerts()->dismiss(this);
}

void ActivityDetailViewController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler*, const QXError& error)
{
    // AddFriendFlow picks the title and message to show for the error.
    const AddFriendFlow::Failure failure = AddFriendFlow::failureFor(error);
    alerts()->dismissWithFailedTitle(failure.title, failure.message, this);
}

void ActivityDetailViewController::tappedcommentImage(const QString& imagePath, const QString& body)
{
    QXPhotoPreviewBrowser preview(QXUtilities::imagePath(imagePath, 0), body);
    preview.showPhotoPreviewInViewController(this);
}

void ActivityDetailViewController::replyCommentId(qint64 commentId)
{
    std::unique_ptr<ActivityCommentViewController> composer(
        ActivityCommentViewController::initWithCommentId(commentId));
    // Replies come back through didFinishCommentUpdating, like new comments.
    composer->setDelegate(this);
    pushOnStack(std::move(composer));
}

void ActivityDetailViewController::reportCommentId(qint64 commentId)
{
    std::unique_ptr<ActivityReportViewController> composer(
        ActivityReportViewController::initWithCommentId(commentId));
    composer->setDelegate(this);
    pushOnStack(std::move(composer));
}

void ActivityDetailViewController::deleteCommentId(qint64 commentId)
{
    // The question, the request and its result are handled by CommentDeletion, whose callbacks are
    // set in the constructor.
    m_commentDeletion->askToDelete(commentId);
}
