/*
 * Paged user list loaded from the signed-in account's block-list path; the account id is read
 * once, when the model is made.
 */
#include "people/friends/BlockListModel.h"

#include "core/app/AppAccount.h"
#include "people/friends/UserListFields.h"

BlockListModel::BlockListModel(QObject* parent)
    : PagedUserListModel(
        QStringLiteral("users/%1/blocklist.cn.json").arg(AppAccount::account().id()),
        UserListFields::kRowFields, QStringLiteral("user"), parent)
{ }

BlockListModel::~BlockListModel() = default;
