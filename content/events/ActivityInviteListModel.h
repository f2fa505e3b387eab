#pragma once

#include "people/friends/PagedUserListModel.h"

// The signed-in member's friends to choose from, 25 a page, with what a picker row
// shows of them.
class ActivityInviteListModel final : public PagedUserListModel
{
    Q_OBJECT

public:
    static inline const QString kFields = QStringLiteral("id,url,gender,location,nickname,tags");

    explicit ActivityInviteListModel(QObject* parent = nullptr);
    ~ActivityInviteListModel() override;

    [[nodiscard]] const QList<QXUserPtr>& inviteList() const { return users(); }
};
