#pragma once

#include "content/events/QXActivityOperationDelegate.h"
#include "core/model/QXActivity.h"
#include "shell/friends/CachedFriendsViewController.h"

#include <QList>
#include <QPointer>
#include <memory>

class QXActivityDelegate;

// "邀请好友": the member marks friends and invites them to an event in one request.
// The friends come from the server 25 a page; a tap marks or unmarks one (marks
// survive reloads and further pages); "完成" sends the invitation. Sent, a note says
// so and the screen goes; refused, the screen's own note says so and the marks stay
// for another try.
class ActivityInviteFriendsViewController final : public CachedFriendsViewController,
                                                  public QXActivityOperationDelegate
{
    Q_OBJECT

public:
    static inline const QString kNoneChosenMessage = QStringLiteral("未选择好友");
    static inline const QString kSendingText = QStringLiteral("正在处理请求...");
    static inline const QString kSentTitle = QStringLiteral("成功");
    static inline const QString kSentMessage = QStringLiteral("活动邀请成功!");
    static inline const QString kFailedTitle = QStringLiteral("失败");
    static inline const QString kFailedMessage = QStringLiteral("活动请求失败，请重试!");

    /// `delegate` (the event's screen) is not owned.
    ActivityInviteFriendsViewController(
        QXActivityPtr activity, QObject* delegate = nullptr, QWidget* parent = nullptr);
    /// For an event known by its id alone (opened by class name): nobody is left out
    /// but the member.
    [[nodiscard]] static std::unique_ptr<ActivityInviteFriendsViewController> initWithActivityId(
        qint64 activityId);
    ~ActivityInviteFriendsViewController() override;

    [[nodiscard]] const QXActivityPtr& activity() const { return m_activity; }
    [[nodiscard]] QObject* delegate() const { return m_delegate; }
    /// The marked friends in the order they were marked.
    [[nodiscard]] const QList<QXUserPtr>& invitedFriendsList() const
    {
        return m_invitedFriendsList;
    }
    [[nodiscard]] bool isSelectedObject(const QXUserPtr& user) const;

    void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath) override;
    /// The "完成" button.
    void invite();

    void didFinishInvite() override;
    void didFailedOperateObject(const QXError& error) override;

protected:
    void createModel() override;

private:
    QXActivityPtr m_activity;
    QPointer<QObject> m_delegate;
    QList<QXUserPtr> m_invitedFriendsList;
    QPointer<QXActivityDelegate> m_activityDelegate;
};
