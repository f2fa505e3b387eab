#pragma once

#include "content/eventdetail/ActivityDetailScreen.h"
#include "content/events/QXActivityOperationDelegate.h"
#include "core/server/QXUserRequestHandler.h"
#include "shell/base/QXTableViewController.h"

#include <QPointer>
#include <memory>

class ActivityDetailDataSource;
class CommentDeletion;
class MicroBlogShareFlow;
class ActivityDetailModel;
class QXActivityDelegate;
class QXToolBar;

// "活动详情": one event with its comments (ActivityDetailDataSource), a bar below the
// list with "分享", "邀请", "评论" and "举报", and "报名" in the navigation bar while the
// member may still join. It answers the comment rows' operations and hears how the
// event operations ended.
//
// "报名" shows for another member's event that has not ended, which the member has not
// joined yet; never for a guest. "邀请" shows once the event, not ended, is the
// member's own or one the member joined. After every rebuild of the rows "报名" is
// decided again and "邀请" added when it is due; once shown, "邀请" stays. An event
// the server no longer has (404) is said to be deleted, and the screen closes.
//
// The comment count it shows goes out to the lists (QXBroadcasts::kCommentCountChange);
// a count of this event that another detail shows differently makes it reload once it
// is back on top.
class ActivityDetailViewController final : public QXTableViewController,
                                           public ActivityDetailScreen,
                                           public QXActivityOperationDelegate,
                                           public QXUserRequestDelegate
{
    Q_OBJECT

public:
    static constexpr int kToolbarHeight = 44;

    static inline const QString kTitle = QStringLiteral("活动详情");
    static inline const QString kShareTitle = QStringLiteral("分享");
    static inline const QString kInviteTitle = QStringLiteral("邀请");
    static inline const QString kCommentTitle = QStringLiteral("评论");
    static inline const QString kReportTitle = QStringLiteral("举报");
    static inline const QString kSinaShare = QStringLiteral("新浪微博分享");
    static inline const QString kTencentShare = QStringLiteral("腾讯微博分享");
    static inline const QString kTextShare = QStringLiteral("短信分享");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kWorkingText = QStringLiteral("正在处理请求...");
    static inline const QString kSucceededTitle = QStringLiteral("成功");
    static inline const QString kFailedTitle = QStringLiteral("失败");
    static inline const QString kAppliedMessage = QStringLiteral("活动报名成功!");
    static inline const QString kSharedMessage = QStringLiteral("活动分享成功!");
    static inline const QString kOperationFailedMessage = QStringLiteral("活动请求失败，请重试!");
    static inline const QString kDeleteFailedMessage = QStringLiteral("评论删除失败，请重试!");
    static inline const QString kBindFailedMessage = QStringLiteral("绑定第三方帐户失败");
    static inline const QString kOwnReportMessage = QStringLiteral("你不能举报自己！");
    static inline const QString kConfirmTitle = QStringLiteral("确认");
    static inline const QString kDeletedMessage = QStringLiteral("你所查看的活动已被删除！");
    static inline const QString kDeleteQuestion = QStringLiteral("确定要删除评论吗？");
    static inline const QString kAuthentTitle = QStringLiteral("认证");
    static inline const QString kAuthentMessage = QStringLiteral("需要邮箱认证才能报名活动");

    explicit ActivityDetailViewController(qint64 activityId, QWidget* parent = nullptr);
    [[nodiscard]] static std::unique_ptr<ActivityDetailViewController> initWithActivityId(
        qint64 activityId);
    ~ActivityDetailViewController() override;

    [[nodiscard]] qint64 activityId() const { return m_activityId; }
    [[nodiscard]] ActivityDetailModel* activityModel();
    /// The event as the model holds it now (never null).
    [[nodiscard]] QXActivityPtr activity();
    [[nodiscard]] QXToolBar* toolbar() const { return m_toolbar; }
    /// The titles of the bar's buttons, left to right.
    [[nodiscard]] QStringList toolbarTitles() const;
    /// "报名" is in the navigation bar.
    [[nodiscard]] bool hasSignUpButton() const;
    [[nodiscard]] MicroBlogShareFlow* shareFlow() const { return m_shareFlow; }

    /// The text a text-message share sends for `activity`.
    [[nodiscard]] static QString shareMessage(const QXActivity& activity);

    void updateToolbarWithInvite(bool invite);

    // Bar and navigation-bar buttons.
    void onShareItemTap();
    void onInviteItemTap();
    void onCommentItemTap();
    void onReportItemTap();
    void signUpActivity();
    /// The share sheet's answer: 0 Sina, 1 Tencent, 2 text message, else nothing.
    void actionSheetClickedButtonAtIndex(int index);

    // ActivityDetailScreen
    void didFinishLoadData(const QXActivityPtr& activity) override;
    [[nodiscard]] bool isOwnMediaDetail() const override;
    void chatUserId(qint64 userId) override;
    void addUserId(qint64 userId) override;
    void replyCommentId(qint64 commentId) override;
    void reportCommentId(qint64 commentId) override;
    void deleteCommentId(qint64 commentId) override;
    [[nodiscard]] qint64 selectedCommentId() const override { return m_selectedCommentId; }
    void setSelectedCommentId(qint64 commentId) override { m_selectedCommentId = commentId; }
    void tappedcommentImage(const QString& imagePath, const QString& body) override;

    // QXActivityOperationDelegate
    void didFinishApply() override;
    void didFinishShare() override;
    void didFailedOperateObject(const QXError& error) override;
    void didFinishCommentUpdating(const QJsonObject& comment) override;

    // QXUserRequestDelegate
    void requestHandlerDidFinishUserRequest(QXUserRequestHandler* handler, qint64 userId) override;
    void requestHandlerDidFailUserRequest(
        QXUserRequestHandler* handler, const QXError& error) override;

protected:
    void createModel() override;
    [[nodiscard]] TableViewDelegate* createDelegate() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    [[nodiscard]] QRect listArea() const override;
    void resizeEvent(QResizeEvent* event) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidChange(RequestModel* model) override;

private:
    [[nodiscard]] ActivityDetailDataSource* activityDataSource() const;
    [[nodiscard]] bool maySignUp(const QXActivity& activity) const;
    [[nodiscard]] static bool mayInvite(const QXActivity& activity);
    void shareByText();
    /// Reads the event and its comments again from the first page.
    void refresh();
    /// The count shown now, once the event and its comments are in; -1 before.
    [[nodiscard]] int shownCommentCount();
    void postCommentCount();

    qint64 m_activityId;
    qint64 m_selectedCommentId = 0;
    QXActivityDelegate* m_activityDelegate = nullptr;
    QXUserRequestHandler* m_userRelationDelegate = nullptr;
    CommentDeletion* m_commentDeletion = nullptr;
    MicroBlogShareFlow* m_shareFlow = nullptr;
    QXToolBar* m_toolbar = nullptr;
    bool m_hasInvite = false;
    bool m_goneShown = false;
    bool m_needRefresh = false;
};
