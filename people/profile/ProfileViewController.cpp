/*
 * Runs one user's profile screen: its data source builds the rows from the model, and row touches
 * arrive through the ProfileActions methods. Friend operations go through m_relations, whose
 * callbacks rebuild the rows. Picture changes go from a sheet through the picker and the cropper
 * to a new request handler, whose reply comes back to requestHandlerDidFinishUserRequest or
 * requestHandlerDidFailUserRequest. A reload asked for during a load waits in m_reloadWhenLoaded
 * and runs from each load-end callback. A relation change heard before the screen has appeared
 * waits in m_needRefresh until viewDidAppear.
 */
#include "people/profile/ProfileViewController.h"

#include "core/app/AppAccount.h"
#include "core/app/OwnUser.h"
#include "core/app/QXBroadcasts.h"
#include "core/model/QXMedia.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/cropping/CropSourceImage.h"
#include "people/cropping/QXImageEditingController.h"
#include "people/editing/ProfileUpdateViewController.h"
#include "people/profile/ProfileRelationActions.h"
#include "people/profile/ProfileSectionedDataSource.h"
#include "platform/framework/UrlActionSheet.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/services/ImagePicker.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXBaseTableViewDragRefreshDelegate.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/TourManager.h"
#include "shell/widgets/QXPhotoPreviewBrowser.h"

namespace {

constexpr QXImageQuality kPreviewQuality = 0;

const QString kMaintenance = QStringLiteral("服务器正在维护，请稍后重试!");

bool isPictureOperation(int type)
{
    // This relies on QXUserRequestType numbering every picture operation in one block between
    // these two values.
    return type >= QXUserRequestTypeUpdateAvatar && type <= QXUserRequestTypeDeleteBackground;
}

bool isUpload(int type)
{
    // Only the two updates count as uploads, so a failed delete gets the delete message and
    // rebuilds the rows instead of reopening the cropper.
    return type == QXUserRequestTypeUpdateAvatar || type == QXUserRequestTypeUpdateBackground;
}

} // namespace

std::unique_ptr<ProfileViewController> ProfileViewController::createWithMe()
{
    return std::make_unique<ProfileViewController>(AppAccount::account().id());
}

ProfileViewController::ProfileViewController(qint64 userId, QWidget* parent)
    : QXTableViewController(parent)
    , m_userId(userId)
{
    // The title is fixed here and is not changed by later loads.
    setTitle(isOwnProfile() ? kTitleOwn : kTitleOther);
    // A failed operation brings back the relation button its touch disabled.
    m_relations = new ProfileRelationActions(this, userId,
        { .relationChanged =
                [this] {
                    rebuildRows();
                    checkRemoveFriendButton();
                },
            .failed = [this] { rebuildRows(); } });
    // Heard from the start: a change while the profile loads and slides in must not be
    // lost (see userRelationshipChange).
    listenForRelationChanges(true);
    // Comment counts are followed for the controller's whole life, unlike relation changes, which
    // stop while another screen covers this one.
    QXBroadcasts::kCommentCountChange.observe(
        this, [this](const QXCommentCount& count) { wallPostCountChange(count); });
}

ProfileViewController::~ProfileViewController()
{
    // The cropper is the window's; it must not outlive the screen it reports to.
    if (m_editingController)
        m_editingController->dismiss();
    // The picker is closed without animation.
    if (m_picker)
        ModalPresenter::dismissModal(m_picker, false);
}

bool ProfileViewController::isOwnProfile() const
{
    return isOwnUser(m_userId);
}

QXImageEditingController* ProfileViewController::editingController() const
{
    return m_editingController;
}

ProfileViewModel* ProfileViewController::profileModel()
{
    // This is null until createModel has set a data source, or when the model is of another type.
    return dynamic_cast<ProfileViewModel*>(model());
}

// --- the list ----------------------------------------------------------------------

void ProfileViewController::createModel()
{
    setDataSource(new ProfileSectionedDataSource(m_userId));
}

TableViewDelegate* ProfileViewController::createDelegate()
{
    return new QXBaseTableViewDragRefreshDelegate(this);
}

void ProfileViewController::didShowModel(bool firstTime)
{
    QXTableViewController::didShowModel(firstTime);
    // Only the first show sets the right bar item here; after that the relation callbacks keep it
    // current.
    if (firstTime)
        checkRemoveFriendButton();
}

void ProfileViewController::reload()
{
    // A pull while a load runs would leave the list pulled down with nothing loading:
    // reload once the running load has ended instead.
    RequestModel* model = this->model();
    // Example: a pull during a load only sets the flag. When that load ends, modelDidFinishLoad
    // calls reloadIfAsked, which finds isLoading false and calls reload again, and that call
    // clears the flag and reloads.
    if (model && model->isLoading()) {
        m_reloadWhenLoaded = true;
        return;
    }
    m_reloadWhenLoaded = false;
    QXTableViewController::reload();
}

void ProfileViewController::modelDidFinishLoad(RequestModel* model)
{
    // The base class handles the load end first, so the check in reloadIfAsked sees the model's
    // final loading state.
    QXTableViewController::modelDidFinishLoad(model);
    reloadIfAsked();
}

void ProfileViewController::modelDidFailLoadWithError(RequestModel* model, const ModelError& error)
{
    QXTableViewController::modelDidFailLoadWithError(model, error);
    reloadIfAsked();
}

void ProfileViewController::modelDidCancelLoad(RequestModel* model)
{
    QXTableViewController::modelDidCancelLoad(model);
    reloadIfAsked();
}

void ProfileViewController::reloadIfAsked()
{
    RequestModel* model = this->model();
    // If another load is already running, the flag stays set and the next load-end callback tries
    // again.
    if (m_reloadWhenLoaded && model && !model->isLoading())
        reload();
}

void ProfileViewController::rebuildRows()
{
    // Rows are built only from a loaded model shown in a table; otherwise this does nothing.
    if (!dataSource() || !hasTableView() || !model() || !model()->isLoaded())
        return;
    // The data source makes its items again, and reloadData lets the cells pick them up.
    dataSource()->tableViewDidLoadModel(tableView());
    tableView()->reloadData();
}

void ProfileViewController::didSelectObject(const TableItemPtr& object, const IndexPath& indexPath)
{
    // Wall-post rows are linked items: the table opens their own URL (unless a link of
    // their text took the touch). A bare wall post opens its detail.
    if (const auto medium = TableObjectItem<QXMedia>::objectOf(object)) {
        openRoute(QXRoutes::wallPost(medium->id()));
        return;
    }
    QXTableViewController::didSelectObject(object, indexPath);
}

// --- appearing ---------------------------------------------------------------------

void ProfileViewController::viewWillAppear(bool animated)
{
    QXTableViewController::viewWillAppear(animated);
    listenForRelationChanges(true);
}

void ProfileViewController::viewWillDisappear(bool animated)
{
    QXTableViewController::viewWillDisappear(animated);
    // Covered by another screen it follows no change: back on top, its wall pages and
    // its place in them are as the member left them.
    listenForRelationChanges(false);
}

void ProfileViewController::listenForRelationChanges(bool listen)
{
    // Removing first means the constructor and a later viewWillAppear together still leave a
    // single observer.
    QXBroadcasts::kFriendsRelationChange.remove(this);
    if (listen)
        QXBroadcasts::kFriendsRelationChange.observe(
            this, [this](qint64 userId) { userRelationshipChange(userId); });
}

void ProfileViewController::viewDidAppear(bool animated)
{
    QXTableViewController::viewDidAppear(animated);
    // Only the own profile shows the tour; the TourManager is made on first use and reused after
    // that.
    if (isOwnProfile())
        showTour();
    // The flag is set by userRelationshipChange while the screen was not shown; it is cleared
    // before the reload so the reload runs once.
    if (m_needRefresh) {
        m_needRefresh = false;
        reload();
    }
}

void ProfileViewController::userRelationshipChange(qint64 userId)
{
    // The broadcast carries the id of whichever user changed; only this profile's user matters
    // here.
    if (userId != m_userId)
        return;
    // The relation is the account's: the buttons show it at once, whatever is loading;
    // the reload brings the counts that go with it, now on the screen in view, else as
    // soon as it has appeared (a push still sliding in).
    rebuildRows();
    if (isAppeared())
        reload();
    else
        m_needRefresh = true;
}

void ProfileViewController::wallPostCountChange(const QXCommentCount& count)
{
    // A wall post's detail tells the count it showed: its row here shows the same.
    ProfileViewModel* model = profileModel();
    // Counts for other entity kinds, and negative counts, are ignored.
    if (!model || count.kind != int(QXEntity::Kind::Media) || count.commentsSize < 0)
        return;
    for (const QXMediaPtr& post : model->wallMessageList()) {
        // Only the first post with a different count is updated, so a matching broadcast costs at
        // most one rebuild.
        if (post && post->id() == count.entityId && post->commentsSize() != count.commentsSize) {
            post->setCommentsSize(count.commentsSize);
            rebuildRows();
            return;
        }
    }
}

void ProfileViewController::showTour()
{
    if (!m_tour)
        m_tour = std::make_unique<TourManager>(QXTourTypeProfile);
    m_tour->showTour();
}

void ProfileViewController::checkRemoveFriendButton()
{
    // The bar item follows the account's friend ids, not the loaded model.
    if (AppAccount::account().friendsId().contains(m_userId)) {
        auto* item = qobject_cast<QXBarButtonItem*>(rightBarItem());
        // An existing remove-friend item is kept, so repeated relation callbacks do not replace
        // it.
        if (!item || item->kind() != QXBarButtonKindRemoveFriend)
            setRightBarItem(new QXBarButtonItem(
                QXBarButtonKindRemoveFriend, this, &ProfileViewController::removeFriend));
    } else {
        setRightBarItem(nullptr);
    }
}

// --- routes and screens --------------------------------------------------------------

void ProfileViewController::openRoute(const QString& url)
{
    AppMap::map()->openUrl(url);
}

void ProfileViewController::showAvatarDetail()
{
    ProfileViewModel* model = profileModel();
    const auto user = model ? model->user() : nullptr;
    // Without a loaded user or an avatar there is nothing to preview.
    if (!user || user->avatar().isEmpty())
        return;
    QXPhotoPreviewBrowser preview(
        QXUtilities::imagePath(user->avatar(), kPreviewQuality), user->signature());
    preview.showPhotoPreviewInViewController(this);
}

void ProfileViewController::showProfileUpdate()
{
    if (NavigationStack* stack = navigationStack())
        stack->push(std::make_unique<ProfileUpdateViewController>(this), true);
}

void ProfileViewController::showChattingView()
{
    openRoute(QXRoutes::chat(m_userId));
}

void ProfileViewController::showWallPostCompose()
{
    // Both compose screens are created by name through AppMap with this user's id; nothing happens
    // without a navigation stack.
    if (navigationStack())
        pushOnStack(AppMap::map()->createScreen(QStringLiteral("WallPostComposeController"),
            QStringLiteral("initWithUserId:"), m_userId));
}

void ProfileViewController::reportUser()
{
    if (navigationStack())
        pushOnStack(AppMap::map()->createScreen(QStringLiteral("ProfileReportComposeController"),
            QStringLiteral("initWithUserId:"), m_userId));
}

void ProfileViewController::showAlbumList()
{
    openRoute(QStringLiteral("qx://user/%1/album/switch").arg(m_userId));
}

void ProfileViewController::showFeelingsList()
{
    openRoute(QStringLiteral("qx://user/%1/feelings/switch").arg(m_userId));
}

void ProfileViewController::showActivitiesList()
{
    openRoute(QStringLiteral("qx://user/%1/activities/list").arg(m_userId));
}

void ProfileViewController::showFriendsList()
{
    openRoute(QStringLiteral("qx://user/%1/friends/list").arg(m_userId));
}

void ProfileViewController::showFootprints()
{
    openRoute(QStringLiteral("qx://user/%1/footprints/map").arg(m_userId));
}

void ProfileViewController::showVisitersList()
{
    openRoute(QStringLiteral("qx://user/%1/visiters/list").arg(m_userId));
}

// --- friend operations -------------------------------------------------------------

QXUserRequestHandler* ProfileViewController::newRequestHandler()
{
    return new QXUserRequestHandler(this, this);
}

void ProfileViewController::addFriend()
{
    m_relations->addFriend();
}

void ProfileViewController::acceptFriend()
{
    m_relations->acceptFriend();
}

void ProfileViewController::declineFriend()
{
    m_relations->declineFriend();
}

void ProfileViewController::removeFriend()
{
    m_relations->removeFriend();
}

void ProfileViewController::blockUser()
{
    m_relations->blockUser();
}

void ProfileViewController::selectReportAndBlock()
{
    using UrlActionSheet::Role;
    // The callback receives the tapped button's URL; Cancel matches no branch in
    // actionSheetDidDismissWithUrl.
    UrlActionSheet::show(
        this, QStringLiteral("拉黑/举报"),
        { { QStringLiteral("加入黑名单"), kFromBlockUrl },
            { QStringLiteral("举报此用户"), kFromReportUrl },
            { QStringLiteral("取消"), kCancelUrl, Role::Cancel } },
        [this](const QString& url) { actionSheetDidDismissWithUrl(url); }, this);
}

// --- pictures ------------------------------------------------------------------------

void ProfileViewController::selectAvatar()
{
    // On another member's profile, tapping the avatar previews it instead of editing it.
    if (!isOwnProfile()) {
        showAvatarDetail();
        return;
    }
    showPictureSheet(QXImageEditingTypeAvatar);
}

void ProfileViewController::selectBackground()
{
    // Backgrounds can be edited only on the own profile; elsewhere the tap does nothing.
    if (isOwnProfile())
        showPictureSheet(QXImageEditingTypeBackground);
}

void ProfileViewController::showPictureSheet(int editingType)
{
    using UrlActionSheet::Role;
    // The type is remembered for the steps that follow: picking, cropping, uploading or deleting.
    m_currentEditingType = editingType;
    const bool avatar = editingType == QXImageEditingTypeAvatar;
    const AppAccount& account = AppAccount::account();
    QList<UrlActionSheet::Button> buttons { { QStringLiteral("从相册选择照片"), kFromAlbumUrl } };
    if (ImagePicker::isCameraAvailable())
        buttons.append({ QStringLiteral("拍摄照片"), kFromCameraUrl });
    // Delete is offered only when the account already has that picture. Example: with a camera and
    // an avatar set, the avatar sheet shows album, camera, delete and cancel.
    if (avatar ? !account.avatar().isEmpty() : !account.background().isEmpty())
        buttons.append({ avatar ? QStringLiteral("删除头像") : QStringLiteral("删除背景"),
            kDeleteUrl, Role::Destructive });
    buttons.append({ QStringLiteral("取消"), kCancelUrl, Role::Cancel });
    UrlActionSheet::show(
        this, avatar ? QStringLiteral("修改头像") : QStringLiteral("修改背景"), buttons,
        [this](const QString& url) { actionSheetDidDismissWithUrl(url); }, this);
}

void ProfileViewController::actionSheetDidDismissWithUrl(const QString& url)
{
    // The cancel URL and any unknown URL fall through and do nothing.
    if (url == kFromAlbumUrl)
        selectFromAlbum();
    else if (url == kFromCameraUrl)
        selectFromCamera();
    else if (url == kDeleteUrl)
        deleteImage();
    else if (url == kFromReportUrl)
        reportUser();
    else if (url == kFromBlockUrl)
        blockUser();
}

void ProfileViewController::selectFromAlbum()
{
    // Only one picker runs at a time; the QPointer clears when the picker goes, which allows the
    // next one.
    if (m_picker)
        return;
    // Read no larger than the cropper draws it (CropSourceImage), not at the camera's size.
    m_picker = ImagePicker::presentFrom(this, &CropSourceImage::croppingSize,
        [this](const QImage& image) { imagePickerDidFinishPicking(image); });
}

void ProfileViewController::selectFromCamera()
{
    // No camera can be driven here; the sheet offers none.
    if (ImagePicker::isCameraAvailable())
        selectFromAlbum();
}

void ProfileViewController::imagePickerDidFinishPicking(const QImage& image)
{
    // A null image, or no editing type set, ends the step without showing a cropper.
    if (image.isNull()
        || (m_currentEditingType != QXImageEditingTypeAvatar
            && m_currentEditingType != QXImageEditingTypeBackground))
        return;
    ModalPresenter* presenter = ModalPresenter::forWidget(this);
    if (!presenter)
        return;
    // An open cropper is closed before the new one takes its place in the pointer.
    if (m_editingController)
        m_editingController->dismiss();
    auto cropper = std::make_unique<QXImageEditingController>(
        scaledForCropping(image), this, m_currentEditingType);
    // The QPointer is taken before ownership moves to the presenter, and it clears when the
    // cropper is destroyed.
    m_editingController = cropper.get();
    presenter->present(std::move(cropper), { true, {} });
}

void ProfileViewController::imageEditingControllerDidFinishEditingImage(
    QXImageEditingController* controller, const QByteArray& jpeg)
{
    Q_UNUSED(controller);
    // The cropper shows its own busy bar: no loading indicator here.
    if (m_currentEditingType == QXImageEditingTypeAvatar)
        newRequestHandler()->updateAvatar(jpeg);
    else if (m_currentEditingType == QXImageEditingTypeBackground)
        newRequestHandler()->updateBackground(jpeg);
}

void ProfileViewController::deleteImage()
{
    if (m_currentEditingType != QXImageEditingTypeAvatar
        && m_currentEditingType != QXImageEditingTypeBackground)
        return;
    QXUserRequestHandler* handler = newRequestHandler();
    // The loading view is tied to the handler of this operation.
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kProcessing, handler);
    if (m_currentEditingType == QXImageEditingTypeBackground)
        handler->deleteBackground();
    else
        handler->deleteAvatar();
}

// --- replies -------------------------------------------------------------------------

void ProfileViewController::requestHandlerDidFinishUserRequest(
    QXUserRequestHandler* handler, qint64 userId)
{
    Q_UNUSED(userId);
    const int type = handler->requestType();
    // The request type is read before endOperation, since the handler is not used again after it.
    ProfileRelationActions::endOperation(handler);
    if (isPictureOperation(type)) {
        // A finished picture change reloads the profile to show the new picture, and closes the
        // cropper if it is still open after an upload.
        reload();
        if (m_editingController)
            m_editingController->dismiss();
    }
}

void ProfileViewController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler* handler, const QXError& error)
{
    const int type = handler->requestType();
    ProfileRelationActions::endOperation(handler, failureMessage(type, error));
    // A failed upload leaves the cropper open so the user can try again.
    if (isUpload(type)) {
        // Crop again, retry with "完成" or leave with "取消".
        if (m_editingController)
            m_editingController->showToolbarActionButton(true);
    } else {
        // The relation button disabled by the touch, or the picture put back.
        rebuildRows();
    }
}

QString ProfileViewController::failureMessage(int requestType, const QXError& error)
{
    // Relation request types get their message from ProfileRelationActions; an empty result means
    // the type is not a relation operation.
    const QString relation = ProfileRelationActions::failureMessage(requestType, error);
    if (!relation.isEmpty())
        return relation;
    // Error code 304 selects kMaintenance for both uploads and deletes.
    const bool maintenance = error.code() == 304;
    if (isUpload(requestType))
        return maintenance ? kMaintenance : QStringLiteral("上传照片失败，请重试!");
    if (isPictureOperation(requestType))
        return maintenance ? kMaintenance : kDeleteFailed;
    // Other request types get no message.
    return {};
}
