#pragma once

#include "content/detail/MediaDetailRefresh.h"
#include "content/detail/MediaDetailScreen.h"
#include "core/model/QXComment.h"
#include "core/model/QXMedia.h"
#include "core/server/QXUserRequestHandler.h"
#include "shell/base/QXTableViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class CommentDeletion;
class MediaDetailComposeController;
class MediaDetailDataSource;
class MediaDetailDeletion;
class MediaDetailModel;
class MediaDetailSharing;
class QXToolBar;

// One medium (a photo, a feeling or a wall post) with its creator, picture, text, time
// and place, and its comments page by page; the tool bar below shares, comments and
// reports, and the owner deletes from the navigation bar. The comment rows' strips
// answer here (reply, chat, report, delete, add friend).
//
// The medium is always the model's; the screen keeps no copy. Every operation has a
// handler made on first use and living with the screen; a loading indicator the screen
// puts up is its own and ends with the answer, or when the screen goes.
//
// Sharing is its MediaDetailSharing's, deleting the medium its MediaDetailDeletion's
// (which pops the screen and reloads the one below), deleting a comment its
// CommentDeletion's: the row stays until the comment is deleted, then the screen
// reloads; a refused deletion is said and changes nothing.
class MediaDetailViewController : public QXTableViewController,
                                  public MediaDetailScreen,
                                  public MediaDetailRefresh,
                                  public QXUserRequestDelegate
{
    Q_OBJECT

public:
    /// The medium kind the route gave; only the title and the deletion depend on it.
    enum Kind : int { NoKind = -1, Feeling = 0, Photo = 1, WallPost = 2 };

    static constexpr int kToolBarHeight = 44;

    static inline const QString kConfirmTitle = QStringLiteral("确认");
    static inline const QString kMaintenance = QStringLiteral("服务器正在维护，请稍后重试!");
    static inline const QString kOwnReport = QStringLiteral("您不能举报自己, 可以选择删除！");
    static inline const QString kDeletedContent = QStringLiteral("你所查看的内容已被删除！");

    MediaDetailViewController(qint64 mediaId, int mediaType, QWidget* parent = nullptr);
    ~MediaDetailViewController() override;

    [[nodiscard]] static std::unique_ptr<MediaDetailViewController> initWithMediaId(qint64 mediaId);
    [[nodiscard]] static std::unique_ptr<MediaDetailViewController> initWithPhotoId(qint64 mediaId);
    [[nodiscard]] static std::unique_ptr<MediaDetailViewController> initWithFeelingId(
        qint64 mediaId);
    [[nodiscard]] static std::unique_ptr<MediaDetailViewController> initWithWallPostId(
        qint64 mediaId);
    /// The title for a kind.
    [[nodiscard]] static QString titleForKind(int mediaType);

    [[nodiscard]] qint64 mediaId() const { return m_mediaId; }
    [[nodiscard]] int mediaType() const { return m_mediaType; }
    /// The comment whose deletion was asked about last.
    [[nodiscard]] qint64 commentId() const;
    [[nodiscard]] bool needRefresh() const { return m_needRefresh; }
    void setNeedRefresh(bool needRefresh) override { m_needRefresh = needRefresh; }
    [[nodiscard]] QXToolBar* bannerView() const { return m_bannerView; }
    [[nodiscard]] MediaDetailModel* mediaModel();
    [[nodiscard]] MediaDetailSharing* sharing() const { return m_sharing; }
    [[nodiscard]] MediaDetailDeletion* deletion() const { return m_deletion; }

    // The tool bar and the navigation bar.
    virtual void shareMedia();
    virtual void commentMedia();
    virtual void reportMedia();
    void removeMedia();
    void showAvatarDetail();

    // MediaDetailScreen
    void addDeleteButton() override;
    [[nodiscard]] float imageHeight() const override { return m_imageHeight; }
    void refreshImage(float height) override;
    [[nodiscard]] bool isOwnMediaDetail() const override;
    void chatUserId(qint64 userId) override;
    void addUserId(qint64 userId) override;
    void replyCommentId(qint64 commentId) override;
    void reportCommentId(qint64 commentId) override;
    void deleteCommentId(qint64 commentId) override;
    [[nodiscard]] qint64 selectedCommentId() const override { return m_selectedCommentId; }
    void setSelectedCommentId(qint64 commentId) override { m_selectedCommentId = commentId; }

    void reload() override;
    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;

    // Handlers
    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

    [[nodiscard]] static QString userFailureMessage(const QXError& error);
    [[nodiscard]] static QString commentFailureMessage(const QXError& error);

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    [[nodiscard]] QRect listArea() const override;
    void viewDidAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void modelDidCancelLoad(RequestModel* model) override;

    [[nodiscard]] QXMediaPtr media();

private:
    void setupToolbar();
    void layoutToolbar();
    void setupCommentDeletion();
    void pushComposer(std::unique_ptr<MediaDetailComposeController> composer);
    /// Tells the lists the comment count shown here.
    void postCommentCount();
    void reloadIfAsked();
    void detachRows();

    qint64 m_mediaId;
    int m_mediaType;
    QPointer<QXUserRequestHandler> m_userRelationDelegate;
    CommentDeletion* m_commentDeletion = nullptr;
    MediaDetailDeletion* m_deletion = nullptr;
    MediaDetailSharing* m_sharing = nullptr;
    QXToolBar* m_bannerView = nullptr;
    qint64 m_selectedCommentId = 0;
    bool m_needRefresh = false;
    float m_imageHeight = 0;
    bool m_reloadWhenLoaded = false;
};
