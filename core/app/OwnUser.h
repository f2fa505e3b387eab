#pragma once

#include "core/app/AppAccount.h"
#include "core/model/QXUser.h"

// Whether `userId` is the signed-in member: never for a guest, never for an account
// without an id yet. What "mine" means on every screen that asks.
[[nodiscard]] inline bool isOwnUser(qint64 userId)
{
    return AppAccount::account().isMemberId(userId);
}

[[nodiscard]] inline bool isOwnUser(const QXUserPtr& user)
{
    return user && isOwnUser(user->id());
}
