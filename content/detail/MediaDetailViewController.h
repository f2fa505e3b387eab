#pragma once

#include "content/detail/MediaDetailRefresh.h"
#include "content/detail/MediaDetailScreen.h"
#include "core/binding/QXThirdpartBindDelegate.h"
#include "core/binding/QXThirdpartManager.h"
#include "core/model/QXComment.h"
#include "core/model/QXMedia.h"
#include "core/server/QXCommentRequestHandler.h"
#include "core/server/QXMediaRequestHandler.h"
#include "core/server/QXUserRequestHandler.h"
#include "shell/base/QXTableViewController.h"

#include <QPointer>
#include <functional>
#include <memory>

class MediaDetailComposeController;
class MediaDetailDataSource;
class MediaDetailModel;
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
// Deleting a comment takes its row away at once; a failed deletion puts it back where
// it was and says so. Deleting the medium pops the screen and reloads the one below.
class MediaDetailViewController : public QXTableViewController,
                                  public MediaDetailScreen,
                                  public MediaDetailRefresh,
                                  public QXMediaRequestDelegate,
                                  public QXCommentRequestDelegate,
                                  public QXUserRequestDelegate,
                                  public QXThirdpartBindDelegate
{
    Q_OBJECT

public:
    /// The medium kind the route gave; only the title and the deletion depend on it.
    enum Kind : int { NoKind = -1, Feeling = 0, Photo = 1, WallPost = 2 };

    static constexpr int kToolBarHeight = 44;

    static inline const QString kConfirmTitle = QStringLiteral("确认");
    static inline const QString kConfirmMessage = QStringLiteral("确定要删除吗？");
    static inline const QString kDeleteButton = QStringLiteral("删除");
    static inline const QString kCancelButton = QStringLiteral("取消");
    static inline const QString kDeletingMessage = QStringLiteral("正在删除...");
    static inline const QString kCommentDeletionBusy
        = QStringLiteral("上一条评论正在删除，请稍后再试!");
    static inline const QString kProcessingMessage = QStringLiteral("正在处理请求...");
    static inline const QString kMaintenance = QStringLiteral("服务器正在维护，请稍后重试!");
    static inline const QString kOwnReport = QStringLiteral("您不能举报自己, 可以选择删除！");
    static inline const QString kDeletedContent = QStringLiteral("你所查看的内容已被删除！");
    static inline const QString kBindFailed = QStringLiteral("绑定第三方帐户失败, 请重试!");

    // The share sheet's buttons, by index.
    enum ShareButton : int { ShareSina = 0, ShareTencent = 1, ShareMessage = 2, ShareCancel = 3 };

    MediaDetailViewController(qint64 mediaId, int mediaType, QWidget* parent = nullptr);
    ~MediaDetailViewController() override;

    [[nodiscard]] static MediaDetailViewController* initWithMediaId(qint64 mediaId);
    [[nodiscard]] static MediaDetailViewController* initWithPhotoId(qint64 mediaId);
    [[nodiscard]] static MediaDetailViewController* initWithFeelingId(qint64 mediaId);
    [[nodiscard]] static MediaDetailViewController* initWithWallPostId(qint64 mediaId);
    /// The title for a kind.
    [[nodiscard]] static QString titleForKind(int mediaType);

    [[nodiscard]] qint64 mediaId() const { return m_mediaId; }
    [[nodiscard]] int mediaType() const { return m_mediaType; }
    [[nodiscard]] qint64 commentId() const { return m_commentId; }
    [[nodiscard]] bool needRefresh() const { return m_needRefresh; }
    void setNeedRefresh(bool needRefresh) override { m_needRefresh = needRefresh; }
    [[nodiscard]] QXToolBar* bannerView() const { return m_bannerView; }
    [[nodiscard]] MediaDetailModel* mediaModel();
    [[nodiscard]] QXThirdpartManager* thirdpartyManager() const { return m_thirdpartyManager; }

    // The tool bar and the navigation bar.
    virtual void shareMedia();
    virtual void commentMedia();
    virtual void reportMedia();
    void removeMedia();
    void showAvatarDetail();
    /// The share sheet's answer.
    void actionSheetClickedButtonAtIndex(int index);
    /// Presents the text composer for a photo with its short address.
    void messageShare(const QString& shortUrl);

    /// The texts a text message shares a medium with.
    [[nodiscard]] static QString feelingMessage(const QString& body);
    [[nodiscard]] static QString wallPostMessage(const QString& body);
    [[nodiscard]] static QString photoMessage(const QString& body, const QString& shortUrl);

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
    void requestHandlerDidFinishMediaRequest(QXMediaRequestHandler* handler, qint64) override;
    void requestHandlerDidFailMediaRequest(
        QXMediaRequestHandler* handler, const QXError& error) override;
    void requestHandlerDidFinishCommentRequest(QXCommentRequestHandler* handler, qint64) override;
    void requestHandlerDidFailCommentRequest(
        QXCommentRequestHandler* handler, const QXError& error) override;
    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;
    void bindDidFinish(const QXThirdPartPtr& thirdpart) override;
    void bindDidFailWithError(const QXError& error, QXThirdPartType thirdpart) override;

    /// The failure alert's message for a medium request of `requestType`; empty: none.
    [[nodiscard]] static QString mediaFailureMessage(int requestType, const QXError& error);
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
    void confirmDeletion(std::function<void()> confirmed);
    void removeMediaConfirmed();
    void deleteCommentConfirmed(qint64 commentId);
    /// True (and says so) while a comment's deletion travels.
    bool refuseWhileDeletingComment();
    void shareTo(int thirdpartType);
    void presentComposer(const QString& message);
    void pushComposer(std::unique_ptr<MediaDetailComposeController> composer);
    void rebuildRows();
    /// Tells the lists the comment count shown here.
    void postCommentCount();
    void reloadIfAsked();
    void reloadScreenBelow();
    void detachRows();
    [[nodiscard]] QXMediaRequestHandler* mediaHandler();
    [[nodiscard]] QXCommentRequestHandler* commentHandler();

    qint64 m_mediaId;
    qint64 m_commentId = 0;
    int m_mediaType;
    QPointer<QXUserRequestHandler> m_userRelationDelegate;
    QPointer<QXMediaRequestHandler> m_mediaDelegate;
    QPointer<QXCommentRequestHandler> m_commentDelegate;
    QPointer<QXThirdpartManager> m_thirdpartyManager;
    QXToolBar* m_bannerView = nullptr;
    qint64 m_selectedCommentId = 0;
    bool m_needRefresh = false;
    float m_imageHeight = 0;
    bool m_deleting = false;
    bool m_reloadWhenLoaded = false;
    // A comment whose deletion travels, with where its row stood: put back on failure.
    QXCommentPtr m_removedComment;
    qsizetype m_removedIndex = -1;
    qint64 m_deletingCommentId = 0;
};
