/*
 * Pages through the signed-in account's friends. The request path is built from the account id
 * once, at construction, with the shared row fields.
 */
#include "messaging/newchat/SelectFriendsModel.h"

#include "core/app/AppAccount.h"
#include "people/friends/UserListFields.h"

SelectFriendsModel::SelectFriendsModel(QObject* parent)
    : PagedUserListModel(QStringLiteral("users/%1/friends.cn.json").arg(AppAccount::account().id()),
        UserListFields::kRowFields, QStringLiteral("user"), parent)
{ }

SelectFriendsModel::~SelectFriendsModel() = default;
