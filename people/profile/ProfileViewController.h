#pragma once

#include "core/server/QXUserRequestHandler.h"
#include "people/cropping/QXImageEditingDelegate.h"
#include "people/cropping/QXImageEditingType.h"
#include "people/profile/ProfileActions.h"
#include "publishing/publish/QXShowsActivitiesList.h"
#include "shell/base/QXReloadable.h"
#include "shell/base/QXTableViewController.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <memory>

class ImagePicker;
class ProfileRelationActions;
class ProfileViewModel;
struct QXCommentCount;
class QXImageEditingController;
class TourManager;

// One user's profile: the header, the relation buttons, the details, the tiles and the
// wall posts. The own profile changes its avatar and background here (picked, cropped,
// uploaded); another's profile sends, accepts or ignores friend requests, removes a
// friend and blocks (through its ProfileRelationActions), opens a chat and writes on
// the wall.
//
// Every server operation has its own handler, made for it and gone after its reply,
// and a loading indicator owned by that handler: a reply is told as the operation it
// belongs to, and ending it never takes down an entry somebody else put up. From its
// creation until another screen covers it, and again from when it comes back, it
// follows relation changes of its user and reloads.
class ProfileViewController final : public QXTableViewController,
                                    public ProfileActions,
                                    public QXReloadable,
                                    public QXShowsActivitiesList,
                                    public QXUserRequestDelegate,
                                    public QXImageEditingDelegate
{
    Q_OBJECT

public:
    static inline const QString kTitleOwn = QStringLiteral("我的资料");
    static inline const QString kTitleOther = QStringLiteral("个人资料");
    static inline const QString kProcessing = QStringLiteral("正在处理...");
    static inline const QString kDeleteFailed = QStringLiteral("删除图片失败，请重试!");

    // The sheets' pseudo-URLs.
    static inline const QString kFromAlbumUrl = QStringLiteral("qx://fromAlbum");
    static inline const QString kFromCameraUrl = QStringLiteral("qx://fromCamera");
    static inline const QString kDeleteUrl = QStringLiteral("qx://delete");
    static inline const QString kFromReportUrl = QStringLiteral("qx://fromReport");
    static inline const QString kFromBlockUrl = QStringLiteral("qx://fromBlock");
    static inline const QString kCancelUrl = QStringLiteral("qx://cancel");

    /// The signed-in member's own profile ("qx://user/me").
    [[nodiscard]] static std::unique_ptr<ProfileViewController> createWithMe();
    explicit ProfileViewController(qint64 userId, QWidget* parent = nullptr);
    ~ProfileViewController() override;

    [[nodiscard]] qint64 userId() const { return m_userId; }
    [[nodiscard]] bool isOwnProfile() const;
    /// The picture being changed (QXImageEditingType), 0 when none is.
    [[nodiscard]] int currentEditingType() const { return m_currentEditingType; }
    [[nodiscard]] QXImageEditingController* editingController() const;
    [[nodiscard]] bool needRefresh() const { return m_needRefresh; }
    void setNeedRefresh(bool needRefresh) { m_needRefresh = needRefresh; }
    /// The model's user, once the data source exists.
    [[nodiscard]] ProfileViewModel* profileModel();

    /// The alert for a failed operation of `requestType` (QXUserRequestType).
    [[nodiscard]] static QString failureMessage(int requestType, const QXError& error);

    void reload() override;
    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    // ProfileActions
    void selectAvatar() override;
    void selectBackground() override;
    void showAvatarDetail() override;
    void showProfileUpdate() override;
    void showChattingView() override;
    void showWallPostCompose() override;
    void showAlbumList() override;
    void showFeelingsList() override;
    void showActivitiesList() override;
    void showFriendsList() override;
    void showFootprints() override;
    void showVisitersList() override;
    void addFriend() override;
    void acceptFriend() override;
    void declineFriend() override;
    void removeFriend() override;
    void selectReportAndBlock() override;
    void reportUser() override;
    void blockUser() override;

    /// The sheets' answer, by the tapped button's URL; never opens it.
    void actionSheetDidDismissWithUrl(const QString& url);
    void selectFromAlbum();
    void selectFromCamera();
    void deleteImage();
    /// A photo chosen for the current editing type: scaled and handed to the cropper.
    void imagePickerDidFinishPicking(const QImage& image);

    // QXUserRequestDelegate
    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;
    // QXImageEditingDelegate
    using QXImageEditingDelegate::imageEditingControllerDidFinishEditingImage;
    void imageEditingControllerDidFinishEditingImage(
        QXImageEditingController* controller, const QByteArray& jpeg) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void didShowModel(bool firstTime) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void modelDidCancelLoad(RequestModel* model) override;

private:
    // A handler for one operation; it goes once its reply has been told.
    [[nodiscard]] QXUserRequestHandler* newRequestHandler();
    void checkRemoveFriendButton();
    void listenForRelationChanges(bool listen);
    void userRelationshipChange(qint64 userId);
    void wallPostCountChange(const QXCommentCount& count);
    void showTour();
    void showPictureSheet(int editingType);
    void openRoute(const QString& url);
    // Builds the rows again from the model: buttons disabled on a touch come back.
    void rebuildRows();
    void reloadIfAsked();

    qint64 m_userId;
    ProfileRelationActions* m_relations = nullptr;
    int m_currentEditingType = 0;
    bool m_needRefresh = false;
    bool m_reloadWhenLoaded = false;
    QPointer<QXImageEditingController> m_editingController;
    QPointer<ImagePicker> m_picker;
    std::unique_ptr<TourManager> m_tour;
};
