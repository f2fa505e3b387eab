/*
 * Pages the member's friends; the account id is read once, at construction, into the request path.
 */
#include "content/events/ActivityInviteListModel.h"

#include "core/app/AppAccount.h"

ActivityInviteListModel::ActivityInviteListModel(QObject* parent)
    : PagedUserListModel(QStringLiteral("users/%1/friends.cn.json").arg(AppAccount::account().id()),
        kFields, QStringLiteral("user"), parent)
{ }

ActivityInviteListModel::~ActivityInviteListModel() = default;
