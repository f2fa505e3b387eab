#pragma once

#include "core/model/QXUser.h"
#include "people/addfriends/QXThirdPartyUser.h"

class QWidget;

// What the rows and section headers of the friend-finding screens ask of the screen
// showing them: add one user or all listed users as friends, invite one contact or
// all of them. Each screen answers what it offers; the rest does nothing.
class FriendFinder
{
public:
    virtual ~FriendFinder() = default;

    virtual void addUser(const QXUserPtr& user) { }
    virtual void addAllUsers() { }
    virtual void inviteUser(const QXThirdPartyUserPtr& contact) { }
    virtual void inviteAllUsers() { }

    /// The first screen up `widget`'s parents, when it is a friend finder; else null.
    [[nodiscard]] static FriendFinder* of(const QWidget* widget);
};
