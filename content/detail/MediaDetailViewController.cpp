/*
 * Runs the detail screen of one medium. The constructor builds the tool bar, the comment deletion,
 * and the sharing and deletion helpers, and follows the medium's comment count as other screens
 * change it. createModel gives a MediaDetailDataSource this screen, and the rows call back through
 * addDeleteButton, refreshImage and the comment methods. A reload asked while the model is loading
 * is held in m_reloadWhenLoaded and replayed after the load finishes, fails or is cancelled. A
 * finished load posts the comment count to the lists. media() reads the medium from the model each
 * time, the helpers reach it through lambdas, and the destructor clears the rows' links back to
 * the screen.
 */
#include "content/detail/MediaDetailViewController.h"

#include "content/actions/CommentDeletion.h"
#include "content/detail/MediaDetailContentImageCell.h"
#include "content/detail/MediaDetailContentImageItem.h"
#include "content/detail/MediaDetailDataSource.h"
#include "content/detail/MediaDetailDeletion.h"
#include "content/detail/MediaDetailModel.h"
#include "content/detail/MediaDetailReplyComposeController.h"
#include "content/detail/MediaDetailReportComposeController.h"
#include "content/detail/MediaDetailSharing.h"
#include "content/rows/QXCommentCountFollower.h"
#include "content/rows/QXCommentTableViewItem.h"
#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/OwnUser.h"
#include "core/app/QXBroadcasts.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/profile/ProfileViewController.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/QXToolBar.h"
#include "shell/widgets/QXPhotoPreviewBrowser.h"
#include "shell/widgets/QXProgressImageView.h"

#include <QTimer>
#include <cmath>

namespace {

// The quality value passed to QXUtilities::imagePath when the photo preview opens.
constexpr QXImageQuality kPreviewQuality = 0;
// The picture's index path. refreshImage reloads only this path, and only when an image item is
// there.
const IndexPath kImageRow { 0, 1 };

} // namespace

// --- creation ------------------------------------------------------------------------

MediaDetailViewController::MediaDetailViewController(qint64 mediaId, int mediaType, QWidget* parent)
    : QXTableViewController(parent)
    , m_mediaId(mediaId)
    , m_mediaType(mediaType)
{
    // NoKind, or any kind not listed, falls back to the generic title.
    setTitle(titleForKind(mediaType));
    setupToolbar();
    setupCommentDeletion();
    // Both helpers get the medium through a lambda, so they always see the model's current one,
    // which is null before the first load.
    m_sharing = new MediaDetailSharing(this, mediaId, [this] { return media(); });
    m_deletion = new MediaDetailDeletion(this, mediaId, mediaType, [this] { return media(); });
    // Another detail of this medium changed its count: reload when the member is back here.
    QXCommentCountFollower::watch(
        this, mediaId, int(QXEntity::Kind::Media),
        [this] {
            // This gives -1 while no count is known: when there is no model, when it has not
            // loaded, or when the comment page is still pending.
            const MediaDetailModel* detail = mediaModel();
            return detail && detail->isLoaded() && !detail->isWaitingForComments()
                ? detail->maxCommentCount()
                : -1;
        },
        [this] { m_needRefresh = true; });
}

MediaDetailViewController::~MediaDetailViewController()
{
    // Runs before the members go, so no row, data source or late image calls back into a
    // half-destroyed screen.
    detachRows();
}

std::unique_ptr<MediaDetailViewController> MediaDetailViewController::initWithMediaId(
    qint64 mediaId)
{
    // NoKind gives the generic title and leaves the kind unknown.
    return std::make_unique<MediaDetailViewController>(mediaId, NoKind);
}

std::unique_ptr<MediaDetailViewController> MediaDetailViewController::initWithPhotoId(
    qint64 mediaId)
{
    return std::make_unique<MediaDetailViewController>(mediaId, Photo);
}

std::unique_ptr<MediaDetailViewController> MediaDetailViewController::initWithFeelingId(
    qint64 mediaId)
{
    return std::make_unique<MediaDetailViewController>(mediaId, Feeling);
}

std::unique_ptr<MediaDetailViewController> MediaDetailViewController::initWithWallPostId(
    qint64 mediaId)
{
    return std::make_unique<MediaDetailViewController>(mediaId, WallPost);
}

QString MediaDetailViewController::titleForKind(int mediaType)
{
    switch (mediaType) {
    case Photo:
        return QStringLiteral("照片详情");
    case Feeling:
        return QStringLiteral("心情详情");
    case WallPost:
        return QStringLiteral("涂鸦详情");
    default:
        return QStringLiteral("详情");
    }
}

void MediaDetailViewController::setupToolbar()
{
    // The bar sits below the table, 44 above the bottom of the 480-high screen.
    const QSize screen = AppContext::screenSize();
    // With a 480-high screen, the bar's y is 480 - 20 - 44 - 44 = 372. layoutToolbar later moves
    // it to the bottom of this view.
    m_bannerView = new QXToolBar(
        QRect(0, screen.height() - 20 - 44 - kToolBarHeight, screen.width(), kToolBarHeight), this);
    m_bannerView->setStyleName(QStringLiteral("toolsBar"));
    m_bannerView->setButtonStyle(QStringLiteral("toolbarButtonForState:"));
    m_bannerView->addButton(QStringLiteral("分享"), this, [this] { shareMedia(); });
    m_bannerView->addButton(QStringLiteral("评论"), this, [this] { commentMedia(); });
    m_bannerView->addButton(QStringLiteral("举报"), this, [this] { reportMedia(); });
    m_bannerView->show();
}

void MediaDetailViewController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    // Placed again once the view exists, so the bar follows the view's real size rather than the
    // screen estimate.
    layoutToolbar();
}

QRect MediaDetailViewController::listArea() const
{
    // The list and its loading and error views end where the bar begins.
    return rect().adjusted(0, 0, 0, -kToolBarHeight);
}

void MediaDetailViewController::resizeEvent(QResizeEvent* event)
{
    QXTableViewController::resizeEvent(event);
    layoutToolbar();
}

void MediaDetailViewController::layoutToolbar()
{
    if (!m_bannerView)
        return;
    // Pins the bar to the bottom kToolBarHeight of the view, the same strip listArea leaves out.
    // raise keeps the bar above the table.
    m_bannerView->setGeometry(0, height() - kToolBarHeight, width(), kToolBarHeight);
    m_bannerView->raise();
}

void MediaDetailViewController::createModel()
{
    // The data source gets this screen so its rows can ask for the image height and the delete
    // button.
    auto* source = new MediaDetailDataSource(m_mediaId);
    source->setScreen(this);
    setDataSource(source);
}

TableViewDelegate* MediaDetailViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

MediaDetailModel* MediaDetailViewController::mediaModel()
{
    // Null when there is no model yet or the model is not a MediaDetailModel.
    return qobject_cast<MediaDetailModel*>(model());
}

QXMediaPtr MediaDetailViewController::media()
{
    MediaDetailModel* model = mediaModel();
    return model ? model->media() : nullptr;
}

void MediaDetailViewController::detachRows()
{
    // Nothing reports to a screen that is going: not the data source, not a row, not an
    // image that arrives late.
    auto* source = qobject_cast<MediaDetailDataSource*>(dataSource());
    if (source) {
        source->setScreen(nullptr);
        for (const TableSection& section : source->sections()) {
            for (const TableItemPtr& item : section.items) {
                // Only image and comment items hold a delegate; other rows are left alone.
                if (auto* image = dynamic_cast<MediaDetailContentImageItem*>(item.get()))
                    image->setDelegate(nullptr);
                else if (auto* comment = dynamic_cast<QXCommentTableViewItem*>(item.get()))
                    comment->setDelegate(nullptr);
            }
        }
    }
    // A table that was never created has no cells to clear. Otherwise only the visible image
    // cells' photo views are reached.
    if (hasTableView()) {
        for (TableCell* cell : tableView()->visibleCells()) {
            auto* imageCell = qobject_cast<MediaDetailContentImageCell*>(cell);
            if (imageCell && imageCell->photoView())
                imageCell->photoView()->setImageDelegate(nullptr);
        }
    }
}

// --- appearing and loading -------------------------------------------------------------

void MediaDetailViewController::viewDidAppear(bool animated)
{
    QXTableViewController::viewDidAppear(animated);
    // Set by the count follower or by setNeedRefresh. It is cleared before reloading, so one
    // appearance triggers one reload.
    if (m_needRefresh) {
        m_needRefresh = false;
        reload();
    }
}

void MediaDetailViewController::reload()
{
    // A reload asked while a load (or its comment page) runs would be dropped and leave
    // the list pulled down: it runs once that load has ended.
    RequestModel* model = this->model();
    if (model && model->isLoading()) {
        m_reloadWhenLoaded = true;
        return;
    }
    // Cleared here so that a held reload, once it runs, is not run again by reloadIfAsked.
    m_reloadWhenLoaded = false;
    QXTableViewController::reload();
}

void MediaDetailViewController::reloadIfAsked()
{
    RequestModel* model = this->model();
    if (m_reloadWhenLoaded && model && !model->isLoading())
        QTimer::singleShot(0, this, [this] {
            if (m_reloadWhenLoaded)
                reload();
        });
}

void MediaDetailViewController::modelDidFinishLoad(RequestModel* model)
{
    QXTableViewController::modelDidFinishLoad(model);
    // The count is posted before any held reload restarts the model.
    postCommentCount();
    reloadIfAsked();
}

void MediaDetailViewController::postCommentCount()
{
    // Once the comments are in, the count shown here is the one the lists should show.
    const MediaDetailModel* detail = mediaModel();
    // Nothing is posted before the medium is there or while comments are pending, so the lists
    // never get a partial count.
    if (!detail || !detail->media() || detail->isWaitingForComments())
        return;
    QXBroadcasts::kCommentCountChange.post(
        { m_mediaId, int(QXEntity::Kind::Media), detail->maxCommentCount() });
}

void MediaDetailViewController::modelDidCancelLoad(RequestModel* model)
{
    // A cancelled load ends too: a reload held back for it must not be lost.
    QXTableViewController::modelDidCancelLoad(model);
    reloadIfAsked();
}

void MediaDetailViewController::modelDidFailLoadWithError(
    RequestModel* model, const ModelError& error)
{
    QXTableViewController::modelDidFailLoadWithError(model, error);
    // A held reload runs even after a failed load.
    reloadIfAsked();
    MediaDetailModel* detail = mediaModel();
    // Only error code 404 means the medium has gone; the alert's button then pops this screen.
    if (!detail || detail->error().code() != 404)
        return;
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    const QPointer<MediaDetailViewController> self(this);
    alerts->createAlertViewWithTitle(
        kConfirmTitle, kDeletedContent, QStringLiteral("确定"),
        [self](bool) {
            // The screen may have been destroyed before the button is pressed; the QPointer makes
            // that case a no-op.
            if (self && self->navigationStack())
                self->navigationStack()->pop(true);
        },
        this);
    alerts->show();
}

void MediaDetailViewController::addDeleteButton()
{
    // An anonymous account never gets the delete button.
    if (AppAccount::account().isAnonymous())
        return;
    auto* item = qobject_cast<QXBarButtonItem*>(rightBarItem());
    // The button is replaced only when the right item is not already a delete button, so repeated
    // calls still leave one button.
    if (!item || item->kind() != QXBarButtonKindDelete)
        setRightBarItem(new QXBarButtonItem(
            QXBarButtonKindDelete, this, &MediaDetailViewController::removeMedia));
}

void MediaDetailViewController::refreshImage(float height)
{
    // Only a real height counts: a picture without size keeps the row's first height.
    if (!std::isfinite(height) || height <= 0)
        return;
    // The height is stored even without a table, so imageHeight() can give it when the rows are
    // built.
    m_imageHeight = height;
    if (!hasTableView() || !dataSource())
        return;
    TableView* table = tableView();
    // Skipped when the section has too few rows, for example before the data is in. It is also
    // skipped when the item there is not the image item.
    if (kImageRow.row >= table->numberOfRowsInSection(kImageRow.section))
        return;
    const TableItemPtr item = dataSource()->objectForRowAtIndexPath(kImageRow);
    if (dynamic_cast<const MediaDetailContentImageItem*>(item.get()))
        table->reloadRowsAtIndexPaths({ kImageRow });
}

// --- rows ------------------------------------------------------------------------------

void MediaDetailViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    // A user row opens that user's profile, and the image row opens the photo preview.
    if (const auto user = TableObjectItem<QXUser>::objectOf(object)) {
        pushOnStack(std::make_unique<ProfileViewController>(user->id()));
        return;
    }
    if (dynamic_cast<const MediaDetailContentImageItem*>(object.get())) {
        showAvatarDetail();
        return;
    }
    // A comment row opens or closes its own strip; a linked row opens its address.
    QXTableViewController::didSelectObject(object, indexPath);
}

void MediaDetailViewController::showAvatarDetail()
{
    const QXMediaPtr medium = media();
    // There is nothing to preview before the medium loads or when it has no picture.
    if (!medium || !medium->hasThumbnailURL())
        return;
    QXPhotoPreviewBrowser preview(
        QXUtilities::imagePath(medium->thumbnail(), kPreviewQuality), medium->body());
    preview.showPhotoPreviewInViewController(this);
}

void MediaDetailViewController::pushComposer(std::unique_ptr<MediaDetailComposeController> composer)
{
    composer->setDelegate(this);
    pushOnStack(std::move(composer));
}

bool MediaDetailViewController::isOwnMediaDetail() const
{
    // media() is not const, hence the cast. The result is false before the medium loads.
    const QXMediaPtr medium = const_cast<MediaDetailViewController*>(this)->media();
    return medium && isOwnUser(medium->creator());
}

void MediaDetailViewController::chatUserId(qint64 userId)
{
    AppMap::map()->openUrl(QXRoutes::chat(userId));
}

void MediaDetailViewController::addUserId(qint64 userId)
{
    // The handler is made on the first friend request and reused. Its answers come to the two user
    // handler methods at the end.
    if (!m_userRelationDelegate)
        m_userRelationDelegate = new QXUserRequestHandler(this, this);
    m_userRelationDelegate->addFriend(userId);
}

void MediaDetailViewController::replyCommentId(qint64 commentId)
{
    pushComposer(std::unique_ptr<MediaDetailComposeController>(
        MediaDetailReplyComposeController::initWithCommentId(commentId)));
}

void MediaDetailViewController::reportCommentId(qint64 commentId)
{
    pushComposer(std::unique_ptr<MediaDetailComposeController>(
        MediaDetailReportComposeController::initWithCommentId(commentId)));
}

void MediaDetailViewController::deleteCommentId(qint64 commentId)
{
    // The comment deletion asks first and remembers the id that commentId() returns.
    m_commentDeletion->askToDelete(commentId);
}

qint64 MediaDetailViewController::commentId() const
{
    return m_commentDeletion->commentId();
}

void MediaDetailViewController::setupCommentDeletion()
{
    // The row stays until the server has let the comment go: then the screen reloads.
    m_commentDeletion = new CommentDeletion(this, MediaDetailDeletion::kConfirmMessage,
        { .finished = [this](qint64) { reload(); },
            .failed =
                [](qint64, const QXError& error) {
                    // A refused deletion only shows a message; the row and the list stay as they
                    // were.
                    QXAlertViewManager::sharedAlertViewManager()->showAlertView(
                        commentFailureMessage(error));
                } });
}

// --- the tool bar ----------------------------------------------------------------------

void MediaDetailViewController::commentMedia()
{
    pushComposer(std::unique_ptr<MediaDetailComposeController>(
        MediaDetailReplyComposeController::initWithMediaId(m_mediaId)));
}

void MediaDetailViewController::reportMedia()
{
    // This is false while the medium is unloaded, so the report composer can still open before
    // loading ends.
    if (isOwnMediaDetail()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(kOwnReport);
        return;
    }
    pushComposer(std::unique_ptr<MediaDetailComposeController>(
        MediaDetailReportComposeController::initWithMediaId(m_mediaId)));
}

void MediaDetailViewController::removeMedia()
{
    m_deletion->askToDelete();
}

void MediaDetailViewController::shareMedia()
{
    m_sharing->showSheet();
}

// --- handlers --------------------------------------------------------------------------

QString MediaDetailViewController::commentFailureMessage(const QXError& error)
{
    // Only code 304 is told apart; for example, code 500 gives the generic retry text.
    return error.code() == 304 ? kMaintenance : QStringLiteral("请求失败，请重试!");
}

void MediaDetailViewController::requestHandlerDidFinishUserRequest(
    QXUserRequestHandler* handler, qint64)
{
    Q_UNUSED(handler);
    // Any finished user request is taken as a sent invitation, since addFriend is the only request
    // this screen makes with its handler.
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(QStringLiteral("发送邀请成功！"));
}

QString MediaDetailViewController::userFailureMessage(const QXError& error)
{
    // The code is checked before the sub-code, so a 304 with sub-code 2013 still gives the
    // maintenance text.
    if (error.code() == 304)
        return kMaintenance;
    if (error.subCode() == 2013)
        return QStringLiteral("您已经发送过好友邀请！");
    return QStringLiteral("好友关系更新失败，请重试!");
}

void MediaDetailViewController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler* handler, const QXError& error)
{
    Q_UNUSED(handler);
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(userFailureMessage(error));
}
