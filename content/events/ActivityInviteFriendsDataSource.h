#pragma once

#include "core/model/QXActivity.h"
#include "shell/base/QXSectionDataSource.h"

#include <QPointer>

class ActivityInviteFriendsViewController;
class ActivityInviteListModel;

// The rows of the invitation picker: the member's friends under "N个好友" (N the
// server's count of them all), leaving out the event's organiser and those who signed
// up, each marked as the screen remembers; then "更多" while the server has more.
class ActivityInviteFriendsDataSource final : public QXSectionDataSource
{
    Q_OBJECT

public:
    /// `screen` is not owned: it says which friends are marked.
    ActivityInviteFriendsDataSource(QXActivityPtr activity,
        ActivityInviteFriendsViewController* screen, QObject* parent = nullptr);
    ~ActivityInviteFriendsDataSource() override;

    [[nodiscard]] ActivityInviteListModel* inviteModel() const;
    [[nodiscard]] const QXActivityPtr& activity() const { return m_activity; }

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override;
    void tableViewDidLoadModel(TableView* tableView) override;

private:
    QXActivityPtr m_activity;
    QPointer<ActivityInviteFriendsViewController> m_screen;
};
